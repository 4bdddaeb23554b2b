/*
 * Runs a built voucher query into a work table of the temporary database and shows the lines found
 * in a modal grid. ShowVoucherQueryResult opens the window only when there are rows; an empty
 * result or a failed query ends in a message instead.
 */
#include "vouchers/ui/TQRJRNRFM.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "vouchers/VoucherQueries.h"

#include <QApplication>

namespace qw {

// Takes ownership of the filled work table. A column without a width in this list leaves it to the
// base class.
TQRJRNRFM::TQRJRNRFM(std::unique_ptr<Table> work, const QString& caption, QWidget* parent)
    : TLineResultDlg(std::move(work),
                     {{voucherqueryrows::kJrnNo, QStringLiteral("凭证号码"), 77},
                      {voucherqueryrows::kMonNo, QStringLiteral("当月序号"), 65},
                      {voucherqueryrows::kSbjName, QStringLiteral("会计科目"), 165},
                      {voucherqueryrows::kDspName, QStringLiteral("凭证摘要"), 326},
                      {voucherqueryrows::kJramt, QStringLiteral("金额"), 120, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight},
                      {voucherqueryrows::kJrnDa, QStringLiteral("凭证日期"), 83},
                      {voucherqueryrows::kPrjNo, QStringLiteral("专案代号")},
                      {voucherqueryrows::kDepNo, QStringLiteral("部门"), 32},
                      {voucherqueryrows::kSbjNo, QStringLiteral("会计科目"), 78},
                      {voucherqueryrows::kPrjName, QStringLiteral("专案名称"), 166}},
                     caption.trimmed().isEmpty() ? QStringLiteral("凭证综合查询") : caption, parent)
{
    setObjectName(QStringLiteral("QRJRNRFM"));
}

void ShowVoucherQueryResult(const QueryBuild& build, const QString& caption, QWidget* parent)
{
    auto work = std::make_unique<Table>(TempDatabase().get(), VoucherQueryWorkTable);
    int rows = 0;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Leaving the try block by any path destroys this guard, so the wait cursor is gone before
        // a message or the result window appears.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        rows = RunVoucherQuery(*work, build);
    } catch (const ESilentAbort&) {
        // Caught ahead of the general handler, so a silent abort reaches the caller without the
        // query error message.
        throw;
    } catch (const std::exception&) {
        ShowMsg(QStringLiteral("查询语句有误,请重新设置!"), 2);
        return;
    }
    if (rows == 0) {
        ShowMsg(QStringLiteral("无任何相关凭证存在  "), 2);
        return;
    }
    // The table moves into the dialog, so work is empty from here on.
    TQRJRNRFM dlg(std::move(work), caption, parent);
    dlg.exec();
}

} // namespace qw
