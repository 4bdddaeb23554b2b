#pragma once
// 进销存凭证编修 · function 8 · engine: vouchers/StagedVoucherEntry.h
// Every staged voucher line in one grid, with departments, projects and
// amounts typed in place and the actions on a whole staged voucher or a line.
// The base's tool bar, New, Delete and Find stay hidden.
#include "frame/ui/windows/TOTOMTFm.h"
#include "vouchers/StagedVoucherEntry.h"

class QLabel;
class QPushButton;

namespace qw {

class TableGridView;

class TTACJRMFm : public TOTOMTFm {
    Q_OBJECT
public:
    // Null (after the message) while a posting holds the staged tables.
    static TTACJRMFm* create(QWidget* parent = nullptr);
    TTACJRMFm(std::unique_ptr<TableUseLock> use, QWidget* parent = nullptr);

    StagedVoucherEntry* entry() const;
    TableGridView* DBGrid1 = nullptr;
    QLabel* lbCount = nullptr;   // beside "共几笔分录："
    QAction* EdJrnDaAc = nullptr;
    QAction* EdSbjAc = nullptr;
    QAction* DelJrnAc = nullptr;
    QAction* ChkJrnAc = nullptr;
    QAction* EdDspAc = nullptr;
    QAction* AddAcjrmAc = nullptr;
    QAction* ForceAc = nullptr;

protected:
    void OnStateChanged(int state) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QAction* addButton(QLayout* row, const QString& text, const QString& hint, const QKeySequence& key,
                       const std::function<void()>& run);
    void refreshCount();
    quint64 m_countedVersion = 0;   // the data version the count was read at
    void EdJrnDaAcExecute();
    void EdSbjAcExecute();
    void DelJrnAcExecute();
    void ChkJrnAcExecute();
    void EdDspAcExecute();
    void AddAcjrmAcExecute();
};

} // namespace qw
