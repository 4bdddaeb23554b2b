#pragma once
// 资料库整档 · function 40 · engine: periodend/Reindex.h
// The progress of the re-indexing, table by table.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace qw {

class TDbIdxFm : public QDialog {
    Q_OBJECT
public:
    explicit TDbIdxFm(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;   // "整档中:"
    QLabel* Label3 = nullptr;   // the table
    QLabel* Label6 = nullptr;   // "0"
    QLabel* Label2 = nullptr;   // "100%"
    QProgressBar* ProgressBar1 = nullptr;

    void showTable(int counter, int total, const QString& table);
};

// The command: the company alone, the rebuild with this window, the end message.
void ReindexDatabase();

} // namespace qw
