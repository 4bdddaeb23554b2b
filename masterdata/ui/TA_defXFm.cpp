/*
 * Edits the value list of one item in a single-column grid headed by the item's name. Insert adds
 * a row and Ctrl+Delete removes one, both through the table of ItemValueList, after which the
 * model is reloaded. Closing the dialog also closes the list.
 */
#include "masterdata/ui/TA_defXFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/DataSource.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/AccountItems.h"
#include "masterdata/ui/TA_defFm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

TA_defXFm::TA_defXFm(int itemNo, const QString& itemName, int width, QWidget* parent)
    : QDialog(parent), m_values(std::make_unique<ItemValueList>(itemNo, itemName, width))
{
    setWindowTitle(m_values->caption());
    auto* layout = new QVBoxLayout(this);
    std::tie(m_ds, m_model, m_cells, DBGrid1) = MakeItemGrid(this, m_values->rows());
    m_model->setColumns({a_def01::kIName}, {itemName});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Narrow items still get room for 8 characters: width 5 gives 8 * 9 + 16 = 88 pixels, width 20
    // gives 196.
    DBGrid1->setColumnWidth(0, std::max(width, 8) * 9 + 16);
    layout->addWidget(DBGrid1, 1);
    auto* exit = new QPushButton(QStringLiteral("离开"), this);
    AddItemButtons(this, layout, {}, {exit});
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 360);
}

TA_defXFm::~TA_defXFm() = default;

void TA_defXFm::AddValue()
{
    RunGuarded([this] {
        Table& t = m_values->rows();
        // A row still being edited is posted before the new one is started.
        if (t.isEditing())
            t.post();
        t.append();
    });
    // The reload must come first so that the model counts the appended row; the last row is then
    // selected and opened for typing.
    m_model->reload();
    DBGrid1->setCurrentIndex(m_cells->index(m_cells->rowCount() - 1, 0));
    DBGrid1->edit(DBGrid1->currentIndex());
}

void TA_defXFm::RemoveValue()
{
    RunGuarded([this] {
        Table& t = m_values->rows();
        // Pending typing is dropped, not posted, before the deletion is asked about.
        if (t.isEditing())
            t.cancel();
        if (!t.hasRecord())
            return;
        // Only answer 1 to the question deletes the row.
        if (ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(m_values->title()), 3) == 1)
            t.remove();
    });
    m_model->reload();
}

void TA_defXFm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Insert) {
        AddValue();
        return;
    }
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
        RemoveValue();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TA_defXFm::done(int r)
{
    // Accept and reject both end in done(), so the list is closed whichever way the window is
    // left.
    RunGuarded([this] { m_values->Close(); });
    QDialog::done(r);
}

} // namespace qw
