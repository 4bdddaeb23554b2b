/*
 * Declares the shared base of the two tax invoice windows and the windows themselves. The base
 * holds a TaxEntryController, handed out by tax(), plus the transfer actions and partner button
 * common to both. Either window can be built from a parent alone, or around a given controller
 * with the modal flag set, which is how a voucher's tax line opens it.
 */
#pragma once
// 销项税额申报档, 进项税额申报档 · functions 31, 32 · engine: tax/TaxEntry.h
// The invoice windows 销项税额申报档 (TTAXOUFm) and 进项税额申报档 (TTAXINFm).
#include "masterdata/ui/TPickingEntryFm.h"
#include "tax/TaxEntry.h"

class QPushButton;

namespace qw {

class QwDBComboBox;
class QwDBCheckBox;

class TTaxEntryFm : public TPickingEntryFm {
    Q_OBJECT
public:
    TTaxEntryFm(TaxEntryController* controller, bool modal, QWidget* parent);
    TaxEntryController* tax() const { return m_tax; }

    QAction* TransferAc = nullptr;   // 传输 (F7)
    QAction* TranBAc = nullptr;      // 传B
    QPushButton* PartnerBtn = nullptr;

protected:
    bool FindAcExecute() override;
    void OnStateChanged(int state) override;
    QwDBComboBox* addList(const QString& label, const QString& field, const QStringList& texts, int row, int col);
    QwDBCheckBox* addBox(const QString& text, const QString& field, int row, int col);

    TaxEntryController* m_tax;
};

class TTAXOUFm : public TTaxEntryFm {
    Q_OBJECT
public:
    explicit TTAXOUFm(QWidget* parent = nullptr, TaxEntryController* controller = nullptr, bool modal = false);
    QAction* Tax00Ac = nullptr;   // 零税 (F8)

protected:
    // Overrides the base's handler again, since Tax00Ac exists in this window and not in the base.
    void OnStateChanged(int state) override;
};

class TTAXINFm : public TTaxEntryFm {
    Q_OBJECT
public:
    explicit TTAXINFm(QWidget* parent = nullptr, TaxEntryController* controller = nullptr, bool modal = false);
};

} // namespace qw
