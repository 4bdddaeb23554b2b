#pragma once
// What the small description dialogs of a voucher line do, without their
// windows: the three-part editor and its partner, stock and control-account
// forms, and the tax-line editor. The dialogs (TDspNameFm, TJrDsp2Fm,
// TJrDsp3Fm, TJrdspDlgFm) show these editors' texts and hand them the
// user's input and picks.
#include "frame/data/TableAccess.h"
#include "vouchers/ControlDescription.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

// ---- the three-part editor ("凭证摘要")

class DspNameEditor {
public:
    // The initial description is split at the widths, each part right-trimmed.
    // A third width of 0 hides the third part.
    DspNameEditor(const QString& initial, const QStringList& captions, const QList<int>& widths);
    virtual ~DspNameEditor() = default;

    const QString& initial() const { return m_initial; }
    QString caption(int part) const { return m_captions.value(part); }
    int width(int part) const { return m_widths.value(part); }
    int partCount() const { return width(2) > 0 ? 3 : 2; }
    bool partVisible(int part) const { return part < 2 || width(2) > 0; }

    QString text(int part) const { return m_texts.value(part); }
    // A typed or picked text, cut to the part's width.
    void setText(int part, const QString& text);
    QStringList texts() const { return m_texts; }

    // The edit that last had the focus (for "标准摘要").
    int lastFocused = 0;
    // A standard description picked for the edit that last had the focus.
    void takeStandardDsp(const QString& picked);

    // The description of OK: each part left-aligned in its width.
    virtual QString ComposeDescription() const;

protected:
    void setWidths(const QList<int>& widths) { m_widths = widths; }

private:
    QString m_initial;
    QStringList m_captions;
    QList<int> m_widths;
    QStringList m_texts;
};

// ---- receivable, payable, product and material lines (TJrDsp2Fm)

class PartnerStockDspEditor : public DspNameEditor {
public:
    enum Mode { Customer = 0, Vendor = 1, Product = 2, Material = 3 };

    // account: the line's account (the main account of the open bills);
    // amount: the line's amount (stock modes: the basis of the unit price).
    PartnerStockDspEditor(int mode, const QString& initial, const QString& account = QString(), double amount = 0,
                          bool purchase = false);

    int mode() const { return m_mode; }
    bool isPartnerMode() const { return m_mode == Customer || m_mode == Vendor; }
    bool isPurchase() const { return m_purchase; }
    double lineAmount() const { return m_amount; }
    const QString& account() const { return m_account; }

    static QStringList captionsOf(int mode);
    static QList<int> widthsOf(int mode);
    // The table, its index and the key field the pick ("挑选") fills edit 1 from.
    QString pickTable() const;
    QString pickIndex() const;
    QString pickKeyField() const;
    // The pick button's caption: "客户" / "厂商" in the partner modes; empty
    // leaves it as it is.
    QString pickButtonText() const;

    // Edit 1 was filled from the pick table's row: in the purchase mode an
    // assembled product (IS_ASM) is warned about; the choice stays.
    void itemPicked(Table& row);
    // Leaving the quantity: the unit price := line amount / quantity rounded
    // to the unit-price decimals, 0 for a quantity of 0.
    void quantityLeft();

    // "立冲帐": the partner's open bills on the account's main account; an
    // empty result tells "%s 无任何未冲帐帐单!" and gives nothing.
    TablePtr openBills() const;
    // The bill chosen in the single-choice pick: its CSH_NO into edit 2.
    void billPicked(Table& bills);
    // After a multiple offset: edits 2 and 3 from the bill the table stands on.
    void billsApplied(Table& bills);

    // The pick dialog of the single choice.
    static QString billColumns();
    static QString billCaptions() { return QStringLiteral("凭证编号;帐单号码;对帐金额;预兑现日"); }
    static QString billTitle() { return QStringLiteral("选择帐单号码"); }

    // Partner modes: the three parts; stock modes: item, quantity, unit price.
    QString ComposeDescription() const override;

private:
    int m_mode;
    QString m_account;
    double m_amount;
    bool m_purchase;
};

// ---- control-account lines (TJrDsp3Fm)

// The list code 1 of a control account is picked from, by its ACC12
// ID2_FLAG: 2 customers, 3 vendors, 4 employees; all empty otherwise.
struct ControlCodePick {
    QString table;
    QString index;
    QString keyField;
    QString caption;   // "挑选客户", "挑选厂商", "挑选员工"
};
ControlCodePick ControlCode1Pick(int id2Flag);

class ControlDspEditor : public DspNameEditor {
public:
    ControlDspEditor(const ControlAccountDef& account, const QString& initial);

    const ControlAccountDef& account() const { return m_def; }
    // Code 1 is picked from a partner or employee list (ID2_FLAG 2, 3, 4).
    bool code1Picks() const { return m_def.id2Flag >= 2 && m_def.id2Flag <= 4; }
    QString code1PickTable() const { return ControlCode1Pick(m_def.id2Flag).table; }
    QString code1PickIndex() const { return ControlCode1Pick(m_def.id2Flag).index; }
    QString code1KeyField() const { return ControlCode1Pick(m_def.id2Flag).keyField; }
    // "挑选客户", "挑选厂商", "挑选员工", else "标准摘要".
    QString pickButtonText() const;

    // "立冲帐": the account's open items (BuildOpenItems) for the code typed
    // in edit 1; none tells "%s 无任何未冲帐帐单!" and gives nothing.
    TablePtr openItems() const;
    int openItemKeyWidth() const;
    // The picker's column captions, cut at the code widths.
    QString columnCaptions() const;
    // An item chosen (or the last one of a multiple offset): its DSP_NAME
    // split into the three edits.
    void itemTaken(Table& items);

    static QString itemColumns();
    static QString itemTitle() { return QStringLiteral("选择管制对帐"); }

private:
    ControlAccountDef m_def;
};

// ---- tax lines (TJrdspDlgFm)

class TaxDspEditor {
public:
    // mainAccount: "2264" (or an output-tax role account) shows customers,
    // anything else vendors.
    TaxDspEditor(const QString& dsp, const QString& mainAccount);

    QString invoiceNo;
    int kind = -1;              // index into TaxKindNames; -1 none chosen
    QString format;             // default "1"
    QString partner;
    QString businessNo;
    QString deduction;          // default "Y"

    bool isOutputTax() const { return m_output; }
    QString partnerCaption() const;   // "客户简称" / "厂商简称"
    QString pickTable() const;
    QString pickIndex() const;
    QString pickKeyField() const;

    // "%10s%2s%s%8s%8s%s"; a missing kind refuses ("税别 必须输入!").
    QString compose() const;

private:
    bool m_output;
};

} // namespace qw
