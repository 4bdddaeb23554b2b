#pragma once
// The accounting parameters of a year (ACCPAR) and their window (TACCPARFm):
// decimals, print and entry options, stock, cost and depreciation methods,
// and the role accounts through which the modules find their fixed
// accounts. And the estimated income tax of the year (ACTAX, TPreTaxFm).
#include "frame/shell/EntryController.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qw {

// The role-account fields in the order of the window, with their captions.
const QList<QPair<QString, QString>>& RoleAccountFields();
// "SBJ4_" fields hold a main account, "SBJ_" fields a full account.
bool IsMainAccountRole(const QString& field);
// The choices of the lists and radio groups.
QList<int> DecimalChoices(const QString& field);   // QTY_POS, DEC_POS, AMT_POS, MDEC_POS
QList<int> ReportLineChoices();                    // REPLINE
QStringList StockMethodTexts();                    // UPDTYPE 1, 2
QStringList DepreciationMethodTexts();             // DISC_TYPE 1, 2
QStringList CostMethodTexts();                     // COST_CAL 1 .. 4

class AccountingParamsWindow : public EntryController {
    Q_OBJECT
public:
    explicit AccountingParamsWindow(QObject* parent = nullptr);

    // With the regional switch on the two tax accounts stay as stored, and
    // the invoice options are hidden.
    static bool RoleFieldLocked(const QString& field);
    static bool InvoiceOptionsShown();
    static QString RoleCaption(const QString& field);
    // The button of a role field: the account picker; false when cancelled.
    bool PickRoleAccount(const QString& field);

protected:
    bool CanDoAction(int action) override;
    void SetFieldText(Field& field, const QString& text) override;
    void PostBuffers() override;
    void FinishWrite(int kind) override;
};

// The estimated income tax of the open year.
QString EstimatedTaxLabel();   // "请输入 %d 年度预计所得税" in the company's calendar
QString EstimatedTaxText();    // PRE_TAX with the amount decimals, no separators
// Stores the typed amount (rounded) when it differs; false when nothing changed.
bool SaveEstimatedTax(const QString& text);

} // namespace qw
