#pragma once
// What the customer (客户主档) and vendor (厂商主档) windows do, without
// their widgets: one design over two twin tables. Numbers are generated from
// a two-character prefix, short names are unique, a partner needs payment
// terms, the business number must pass its check, the trading figures are
// kept on edit and guard a delete, and a new number taken meanwhile by
// another workstation is replaced at the save.
#include "masterdata/PickingEntry.h"

#include <functional>

namespace qw {

// Action codes of the windows beyond the base's (labels use the base's 6).
enum PartnerAction : int {
    ActPartnerLabels = ActPreview,
    ActPartnerOrder = 12,   // 改序 (F8)
};

// The names that differ between the twin tables.
struct PartnerKind {
    bool customers = true;
    QString table;        // IVCUS / IVVDR
    QString noField;      // CUS_NO / VDR_NO
    QString abField;      // CUS_AB / VDR_AB
    QString nameField;    // CUS_NAME / VDR_NAME
    QString totField;     // CUS_TOT / VDR_TOT
    QString accField;     // ACC_RCV / ACC_PAY
    QString caption;      // "客户主档 " / "厂商主档 "
    QString noLabel;      // "客户代号" / "厂商代号"
    QString abCaption;    // "客户简称" / "厂商简称"
    QString pickTitle;    // "挑选客户" / "挑选厂商"
    QString findCaptions;
    QString rightCode;    // "017" / "018"
    int firstRight = 0;   // New; then Edit, Delete, Find, Order, Labels
    QString excluded;     // the trading figures

    static const PartnerKind& Customers();
    static const PartnerKind& Vendors();
};

class PartnerEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit PartnerEntryController(const PartnerKind& kind, QObject* parent = nullptr);

    const PartnerKind& Kind() const { return m_kind; }

    // The payment-term picker of the window's button: the term text in and
    // out; false when left. Without one an empty term cannot be filled.
    std::function<bool(QString& term)> PaymentTermPicker;
    // The button: picks the terms of the record being edited into PAY.
    bool PickPaymentTerms();

    // 改序: primary key, then by short name, then by telephone, then the key again.
    bool ChangeOrder();
    int OrderIndex() const { return m_order; }
    // The label of the current order's field ("简  称", "电话一", or the number's).
    QString OrderLabel() const;

    // 标签: the rights check; the window then opens the label dialog with
    // the current number and short name.
    bool Labels() { return State() == StBrowse && CanDoAction(ActPartnerLabels); }

    // A number replaced at the last save: old and new; empty otherwise.
    const QString& ReplacedNumber() const { return m_replacedOld; }

    static bool NumberEditable(int state) { return state == StNew; }
    static bool DataEditable(int state) { return state == StNew || state == StEdit; }

Q_SIGNALS:
    void orderChanged(const QString& label);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void FinishWrite(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    bool hasTradingFigures();
    bool shortNameTaken(const QString& shortName);

    PartnerKind m_kind;
    int m_order = 0;
    QString m_replacedOld;
    QString m_replacedNew;
};

} // namespace qw
