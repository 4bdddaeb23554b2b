#pragma once
// 客户主档 · function 17 · engine: masterdata/PartnerEntry.h
// The customers of the company year; the vendor window TIvvdrFm is the same
// design over the vendor table.
#include "masterdata/PartnerEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QLabel;
class QPushButton;

namespace qw {

class TIvcusFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TIvcusFm(QWidget* parent = nullptr) : TIvcusFm(PartnerKind::Customers(), parent) {}
    PartnerEntryController* entry() const { return m_entry; }

    QAction* ChgIdxAc = nullptr;     // 改序 (F8)
    QPushButton* BitBtn1 = nullptr;  // the payment-term button
    QLabel* Label27 = nullptr;       // "目前索引"
    QLabel* Label28 = nullptr;       // the label of the current order's field

protected:
    TIvcusFm(const PartnerKind& kind, QWidget* parent);
    bool PreviewAcExecute() override;   // 标签: the label dialog
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;

private:
    PartnerEntryController* m_entry;
};

} // namespace qw
