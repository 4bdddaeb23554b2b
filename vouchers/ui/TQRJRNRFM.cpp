#include "vouchers/ui/TQRJRNRFM.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "vouchers/VoucherQueries.h"

#include <QApplication>

namespace qw {

TQRJRNRFM::TQRJRNRFM(std::unique_ptr<Table> work, const QString& caption, QWidget* parent)
    : TLineResultDlg(std::move(work),
                     {{"JRN_NO", QStringLiteral("凭证号码"), 77},
                      {"MON_NO", QStringLiteral("当月序号"), 65},
                      {"SBJ_NAME", QStringLiteral("会计科目"), 165},
                      {"DSP_NAME", QStringLiteral("凭证摘要"), 326},
                      {"JRAMT", QStringLiteral("金额"), 102, Qt::AlignRight | Qt::AlignVCenter},
                      {"JRN_DA", QStringLiteral("凭证日期"), 83},
                      {"PRJ_NO", QStringLiteral("专案代号")},
                      {"DEP_NO", QStringLiteral("部门"), 32},
                      {"SBJ_NO", QStringLiteral("会计科目"), 78},
                      {"PRJ_NAME", QStringLiteral("专案名称"), 166}},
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
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        rows = RunVoucherQuery(*work, build);
    } catch (const ESilentAbort&) {
        throw;
    } catch (const std::exception&) {
        ShowMsg(QStringLiteral("查询语句有误,请重新设置!"), 2);
        return;
    }
    if (rows == 0) {
        ShowMsg(QStringLiteral("无任何相关凭证存在  "), 2);
        return;
    }
    TQRJRNRFM dlg(std::move(work), caption, parent);
    dlg.exec();
}

} // namespace qw
