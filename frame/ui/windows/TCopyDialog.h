#pragma once
// The progress of copying a set of table files (company creation, the
// year-end close). Callers create and free it and report each step with
// ShowCopyProgress.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace qw {

class TCopyDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCopyDialog(QWidget* parent = nullptr);

    QLabel* SrcLabel = nullptr;
    QLabel* DestLabel = nullptr;
    QLabel* CountLabel = nullptr;
    QLabel* CopiedLabel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};

// Shows the dialog (in front), the file names, the counts and the share
// copied (truncated to whole percent; 0 when the total is not above 0), and
// lets the windows repaint.
void ShowCopyProgress(TCopyDialog* dialog, const QString& source, const QString& destination, int total,
                      int copied);

} // namespace qw
