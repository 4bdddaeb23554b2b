#pragma once
// The control items of one voucher line ("管制项") without their window: the
// line's department and project, its user-defined items, and the control
// data its account role asks for (item, quantity and amount of a stock line;
// partner and bill of a receivable or payable line; invoice, note or asset
// behind a tax, note or asset line; the codes of a control account; free
// text otherwise). Confirming writes DEP_NO, PRJ_NO and DSP_NAME into the
// line and gives an amount back. TAcjrmBFm shows it.
#include "frame/data/TableAccess.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/LineDspLayouts.h"

#include <QString>
#include <array>
#include <memory>

namespace qw {

class ControlItemsEditor {
public:
    struct UserItem {
        bool on = false;
        QString caption;   // I_NAME of the item's A_DEF row
        int width = 0;     // I_WIDTH: the edit's maximum length
        bool hasPick = false;
        int top = 0;       // pixels from the top of the items panel
    };

    // line: the voucher window's current line (its edit buffer: SBJ_NO,
    // JRN_NO, JRN_DA, DEP_NO, PRJ_NO, JRAMT, DSP_NAME). items: the line's
    // user-item record (only with hasItems), copied into the buffer "_AcjrmBE".
    ControlItemsEditor(Table* items, Table& line, bool hasItems, const OffsetCallback& addLine, bool editable);
    ~ControlItemsEditor();

    int role() const { return m_role; }
    bool editable() const { return m_editable; }
    QString caption() const;   // account, " - ", "管制项"
    Table& line() { return m_line; }

    // Panels shown.
    bool userItemsShown() const { return m_hasItems; }
    bool stockShown() const;
    bool partnerShown() const;
    bool controlShown() const { return m_role == RoleControl; }
    bool documentShown() const;
    bool freeTextShown() const { return m_role == RoleOrdinary; }

    // ---- line panel
    QString depNo, depName, prjNo, prjName, freeText;
    // A department or project typed (after its pick): the name beside it.
    // False when the code is not in its table.
    bool takeDepartment(const QString& code);
    bool takeProject(const QString& code);

    // ---- user items (rows 1 to 10 of A_DEF)
    std::array<UserItem, 10> userItems;
    int userItemsHeight = 0;
    // The dialog's copy of the user-item record (nullptr without items).
    Table* itemBuffer() const { return m_buffer.get(); }
    static QString itemValueTable(int item);   // "A_DEF%.2d", 1-based

    // ---- stock panel
    bool material() const;
    QString itemCaption() const;   // "单品代号" / "料品代号"
    QString itemPickTable() const; // ACPRD / ACMAT
    QString itemNo, quantity, amountText;
    void itemChosen(Table& row);   // the item number; an assembled product on a purchases line is warned about
    void quantityLeft();
    void amountLeft();

    // ---- partner panel
    QString partnerPickText() const;   // "挑选客户" / "挑选厂商"
    QString billCaption() const;       // "出货单号" / "进货单号"
    QString partnerTable() const;      // IVCUS / IVVDR
    QString partnerCode, partner, bill, remark;
    // A partner picked from the table: code and abbreviation.
    void partnerChosen(Table& row);
    // The partner pick runs when the code is filled and the abbreviation blank.
    bool partnerNeedsPick() const { return !partnerCode.trimmed().isEmpty() && partner.trimmed().isEmpty(); }

    // ---- control-account panel
    ControlAccountDef control;
    QString code1, code2, code3;
    bool code3Shown() const { return control.width3 > 0; }
    QString codePickText() const;      // "挑选客户" ... ; empty without a partner list
    QString codePickTable() const;
    QString codePickIndex() const;
    QString codePickKeyField() const;
    void codePicked(Table& row);
    // A standard description picked for code 2 or 3: cut to its width, trimmed.
    void takeStandardDsp(int code, const QString& picked);

    // ---- document panel
    QString docCaption, docButton, docNumber, docFormat;
    bool formatShown = false;
    int docMaxLength = 10;
    // Leaving the number or the format: "修改" or "新增" and what the button opens.
    void documentLeft();
    // "Other" (F3): the register of the line's role, by number; its key and
    // amount come back into the dialog.
    void runDocumentEditor();

    // ---- the amount handed back
    double amount = 0;

    // ---- offsets ("立冲帐")
    // The open bills of the partner, or the control account's open items;
    // nothing (after the message) when none is open.
    TablePtr openBills() const;
    TablePtr openItems() const;
    // The choice of the multiple picker given to the offset callback; the
    // bill or item the table then stands on fills the edits. True when more
    // than one row was chosen: the dialog then closes as confirmed.
    bool applyBills(Table& bills, const QStringList& chosen);
    bool applyItems(Table& items, const QStringList& chosen);

    // F7: the previous line's description into the line and the free text.
    void copyPreviousDsp();

    // "确认": checks (silent abort when the department is blank, or a role
    // line has none of abbreviation, code 1, number and item number), writes
    // the user items, DEP_NO, PRJ_NO and DSP_NAME; gives true and, for every
    // role but the ordinary one, the dialog's amount in `amountOut`.
    bool confirm(double& amountOut);
    // The description confirm writes.
    QString composedDsp() const;

private:
    void loadUserItems(Table* items);
    QString lineText(const QString& field) const;

    Table* m_items;
    Table& m_line;
    bool m_hasItems;
    OffsetCallback m_addLine;
    bool m_editable;
    int m_role = RoleOrdinary;
    QString m_account;
    std::unique_ptr<Table> m_buffer;
    bool m_editorRan = false;
    QString m_editorDsp;
};

} // namespace qw
