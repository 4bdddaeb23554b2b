/*
 * Gives the shared account grid one tick column for each user item. flagFields() supplies both the
 * editable set handed to the base and the columns laid out, so the two agree.
 */
#include "masterdata/ui/TAcsbjAFm.h"

#include "masterdata/ui/TA_defFm.h"

#include <QHeaderView>
#include <QTableView>

namespace qw {

namespace {
// Builds A_ON01, A_ON02 and so on, up to kUserItemCount.
QStringList flagFields()
{
    QStringList l;
    for (int n = 1; n <= kUserItemCount; ++n)
        l << QStringLiteral("A_ON%1").arg(n, 2, 10, QLatin1Char('0'));
    return l;
}
} // namespace

TAcsbjAFm::TAcsbjAFm(QWidget* parent)
    : TAccountSwitchesFm(AccountSwitchesEditor::Items, QStringLiteral("定义自定义项"), flagFields(), parent)
{
    for (const QString& f : flagFields())
        m_cells->checkFields.insert(f);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setColumns();
    resize(900, 480);
}

TAccountSwitchesFm::Columns TAcsbjAFm::editColumns() const
{
    // Titles and fields are paired by position, so itemTitles() has to follow the numbering of
    // flagFields().
    return {flagFields(), editor().itemTitles(), 10};
}

void OpenAccountItems(QWidget* parent)
{
    TAcsbjAFm dlg(parent);
    dlg.exec();
}

} // namespace qw
