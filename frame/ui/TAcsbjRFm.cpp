/*
 * Maintains the accounts one user may use, and separately offers a picker over the chart of
 * accounts. The table passed in serves both the AllowedAccountsWindow, which handles the edits,
 * and the grid, which reaches it through a DataSource. OnStateChanged decides from the state
 * whether the account number, its pick button or the grid can be used, and where the focus goes.
 * OpenAllowedAccounts sets the opening mode before it runs the window.
 */
#include "frame/ui/TAcsbjRFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/data/DataSource.h"
#include "frame/data/TableAccess.h"
#include "frame/session/UserRights.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/TableGridView.h"
#include "frame/ui/windows/QwApplication.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TAcsbjRFm::TAcsbjRFm(Table* allowed, const QString& user, QWidget* parent)
    : TOTOMTFm(new AllowedAccountsWindow(allowed, user),
               QStringLiteral("%1 --- %2").arg(user, QStringLiteral("管制用户可用科目")), true, parent)
{
    SBJ_NO = addFieldEdit(QStringLiteral("科目代号"), acsbjr::kSbjNo, true);
    bbtnSbjNo = new QPushButton(QStringLiteral("..."), formArea());
    bbtnSbjNo->setAutoDefault(false);
    addFieldEdit(QStringLiteral("科目名称"), acsbjr::kSbjName);
    addFieldEdit(QStringLiteral("英文名称"), acsbjr::kSbjEname);
    addFieldEdit(QStringLiteral("原建档者"), acsbjr::kUsername)->alwaysReadOnly = true;
    formArea()->layout()->addWidget(bbtnSbjNo);
    auto* ds = new DataSource(this);
    ds->setTable(allowed);
    DBGrid1 = new TableGridView(ds, {acsbjr::kSbjNo, acsbjr::kSbjName, acsbjr::kSbjEname, acsbjr::kUsername},
                                {QStringLiteral("科目代号"), QStringLiteral("科目名称"), QStringLiteral("英文名称"),
                                 QStringLiteral("原建档者")},
                                this);
    m_layout->addWidget(DBGrid1, 1);
    connect(bbtnSbjNo, &QPushButton::clicked, this, [this] {
        runAction([this] { accounts()->PickAccountForEdit(SBJ_NO->text()); });
    });
    // Brings the controls in line with the starting state; it must follow their creation, since
    // the handler uses the number edit, the button and the grid without checking for null.
    OnStateChanged(accounts()->State());
}

AllowedAccountsWindow* TAcsbjRFm::accounts() const { return static_cast<AllowedAccountsWindow*>(controller()); }

void TAcsbjRFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    // The account number can be entered only on a new row, by typing or through the picker. The
    // grid is closed outside browsing, so it cannot be used to move to another row in the middle
    // of an edit.
    SBJ_NO->setEditable(state == StNew);
    bbtnSbjNo->setEnabled(state == StNew);
    DBGrid1->setEnabled(state == StBrowse);
    if (state == StNew)
        SBJ_NO->setFocus();
    else if (state == StEdit)
        focusDataEdit(acsbjr::kSbjName);
    else if (state == StBrowse)
        DBGrid1->setFocus();
}

void TAcsbjRFm::resizeEvent(QResizeEvent* e)
{
    TOTOMTFm::resizeEvent(e);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

void OpenAllowedAccounts(Table* allowed, const QString& user, int mode, QWidget* parent)
{
    TAcsbjRFm fm(allowed, user, parent);
    // Only 2 and 3 pass through; a mode of 1, for example, becomes 0.
    fm.accounts()->OpenMode = (mode == 3 || mode == 2) ? mode : 0;
    fm.execModal();
}

std::optional<QString> PickChartAccount(const QString& start, bool leafOnly, const QString& title)
{
    TablePtr t = OpenTable(acsbj::kTable);
    // The filter is set before the picker opens, so accounts with sub-accounts are not offered.
    // The cast is needed to call field() on a const row, which is only read here.
    if (leafOnly)
        t->setFilterFunction([](const Table& row) {
            return !HasChildAccounts(const_cast<Table&>(row).field(acsbj::kSbjNo).asString());
        });
    QString picked;
    const bool ok = PickRecord(t.get(), start, acsbj::kSbjNo + QLatin1Char(';') + acsbj::kSbjName, QStringLiteral("科目代号;科目名称"),
                               title, QStringLiteral("科目代号"),
                               [&](Table& row) { picked = row.field(acsbj::kSbjNo).asString(); },
                               acsbj::kSbjNo, PickTarget(), 501, DialogOwner());
    // Nothing is returned on cancel, so the caller can tell it from a chosen number.
    if (!ok)
        return std::nullopt;
    return picked;
}

} // namespace qw
