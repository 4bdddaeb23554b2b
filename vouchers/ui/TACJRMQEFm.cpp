/*
 * Lists the voucher lines a ledger query found and lets the user rewrite a line's description or
 * see totals. A new description goes to the stored line first and only then to the work table
 * behind the list, so a refused text isn't entered there. When the stored line is gone or was
 * changed meanwhile, the voucher is shown again as stored and the error passes on to the caller.
 * The query is kept for the window's lifetime, because both that refresh and the totals are worked
 * out from it.
 */
#include "vouchers/ui/TACJRMQEFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "vouchers/ui/TEdDspFm.h"

#include <QPushButton>

namespace qw {

namespace {

QList<WorkColumn> columnsOf(int kind)
{
    const WorkColumn date{ledgerqueryrows::kJrnDa, QStringLiteral("凭证日期"), 83};
    const WorkColumn name{ledgerqueryrows::kSbjName, QStringLiteral("会计科目"), 140};
    const WorkColumn dsp{ledgerqueryrows::kDspName, QStringLiteral("凭证摘要"), 280};
    const WorkColumn amt{ledgerqueryrows::kJramt, QStringLiteral("金额"), 110, Qt::AlignRight | Qt::AlignVCenter};
    const WorkColumn prj{ledgerqueryrows::kPrjNo, QStringLiteral("专案代号"), 70};
    const WorkColumn dep{ledgerqueryrows::kDepNo, QStringLiteral("部"), 32};
    const WorkColumn no{ledgerqueryrows::kJrnNo, QStringLiteral("凭证号码"), 80};
    const WorkColumn sbj{ledgerqueryrows::kSbjNo, QStringLiteral("会计科目"), 90};
    const WorkColumn prjName{ledgerqueryrows::kPrjName, QStringLiteral("专案名称"), 140};
    // The kind changes only the order: both lists hold the same nine columns, so values can be
    // read by field name in either.
    if (kind == BookGeneral)
        return {no, dsp, amt, name, prj, dep, date, sbj, prjName};
    return {date, name, dsp, amt, prj, dep, no, sbj, prjName};
}

} // namespace

TACJRMQEFm::TACJRMQEFm(std::unique_ptr<Table> work, const LedgerQuery& query, QWidget* parent)
    : TLineResultDlg(std::move(work), columnsOf(query.kind), LedgerQueryCaption(query), parent), m_query(query)
{
    setObjectName(QStringLiteral("ACJRMQEFm"));
    if (query.kind == BookDetail) {
        hideColumn(ledgerqueryrows::kSbjName);
        hideColumn(ledgerqueryrows::kSbjNo);
    }
    DspBtn = addButton(QStringLiteral("改摘要"), Qt::Key_F8, [this] { ChangeDspExecute(); });
    DspBtn->setObjectName(QStringLiteral("DspBtn"));
    if (query.kind == BookDetail || query.kind == BookGeneral) {
        SumBtn = addButton(QStringLiteral("金额合计"), Qt::Key_F9, [this] { SumExecute(); });
        SumBtn->setObjectName(QStringLiteral("SumBtn"));
    }
    CloseBtn->setText(QStringLiteral("关闭视窗"));
}

void TACJRMQEFm::ChangeDspExecute()
{
    if (RestrictedUser)
        return;
    const QString no = currentValue(ledgerqueryrows::kJrnNo).toString();
    // Without a voucher number there is no stored line to look for, so the action ends before a
    // table is opened.
    if (no.isEmpty())
        return;
    const double item = currentValue(ledgerqueryrows::kItem).toDouble();
    TablePtr line = OpenTable(acjrm::kTable);
    // A line is found by voucher number and item together. The number goes in untrimmed; only the
    // message below trims it.
    const bool found = line->findKey({no, item});
    if (!found) {
        CloseTable(line);
        showStoredVoucher(no);
        throw ERecordGone(QStringLiteral("凭证 %1 分录 %2").arg(no.trimmed(), QString::number(item)), acjrm::kTable);
    }
    // The editor starts from the description the list shows, which the save compares with.
    QString dsp = currentValue(ledgerqueryrows::kDspName).toString();
    const bool accepted = EditStoredLineDsp(*line, dsp, this);
    CloseTable(line);
    if (accepted)
        storeDescription(dsp);
}

void TACJRMQEFm::storeDescription(const QString& description)
{
    const QString no = currentValue(ledgerqueryrows::kJrnNo).toString();
    const double item = currentValue(ledgerqueryrows::kItem).toDouble();
    const QString shown = currentValue(ledgerqueryrows::kDspName).toString();
    try {
        // The key and the shown text were read into locals beforehand, so the handlers and the
        // locate below still mean the same line even if the list is reloaded.
        ChangeLineDescription(no, item, shown, description);
    } catch (const ERecordGone&) {
        showStoredVoucher(no);
        throw;
    } catch (const EEditConflict&) {
        showStoredVoucher(no);
        throw;
    }
    Table& w = work();
    // If the work table has no such row, the stored change still stands and the list is merely
    // reloaded.
    if (w.locate({ledgerqueryrows::kJrnNo, ledgerqueryrows::kItem}, {no, item})) {
        w.edit();
        w.field(ledgerqueryrows::kDspName).setValue(description);
        w.post();
    }
    reloadKeepingRow();
}

void TACJRMQEFm::showStoredVoucher(const QString& no)
{
    // The refusal concerned the voucher as stored: all its lines are shown
    // as stored, a voucher gone leaves the list whole.
    ShowLedgerVoucherAsStored(work(), m_query, no);
    reloadKeepingRow();
}

void TACJRMQEFm::SumExecute()
{
    // The button exists for these two kinds only, but the method is public and so tests the kind
    // itself.
    if (m_query.kind != BookDetail && m_query.kind != BookGeneral)
        return;
    ShowMsg(LedgerTotalsText(LedgerQueryTotals(m_query)), 2);
}

} // namespace qw
