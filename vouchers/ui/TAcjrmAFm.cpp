/*
 * Edits the user-defined items of one voucher line in a private copy of its row, so that leaving
 * the dialog needs no undo. The constructor fills the copy, binds one edit to each item and places
 * the rows by the computed layout. Picking a value writes to the copy only; confirming posts the
 * copy and then carries the changes into the caller's row. That row must outlive the dialog, which
 * holds it by reference, and is left in edit state for the caller to post.
 */
#include "vouchers/ui/TAcjrmAFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/DataSource.h"
#include "frame/shell/EntryController.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace qw {

TAcjrmAFm::TAcjrmAFm(Table& row, bool editable, QWidget* parent) : QDialog(parent), m_row(row), m_editable(editable)
{
    setObjectName(QStringLiteral("AcjrmAFm"));
    const QString account = row.field(acjrma::kSbjNo).asString().trimmed();
    setWindowTitle(account + QStringLiteral(" - ") + QStringLiteral("自定义项"));
    m_buffer = std::make_unique<Table>(nullptr, QString());
    // Added before the copy is opened, since a handler added later would miss that opening.
    m_buffer->afterOpen.add([](Table& t) { SetupFieldFormats(t, true); });
    // The row handed in may be one being added: its values are copied as they stand.
    CopyToWorkTable(row, *m_buffer, 0, QStringLiteral("_AcjrmAE"));
    m_buffer->append();
    // Values are taken field by field from the row in its present state, posted or not; a field
    // the copy doesn't have is skipped.
    for (const FieldDef& f : row.def().fields)
        if (m_buffer->hasField(f.name))
            m_buffer->setValue(f.name, row.value(f.name));
    m_buffer->post();
    SetupFieldFormats(*m_buffer, true);
    SetAmountFieldFormat(m_buffer->field(acjrma::kIName[4]), 2);
    if (editable)
        m_buffer->edit();
    m_ds = new DataSource(this);
    m_ds->setTable(m_buffer.get());

    m_items = LineItemDefinitions(account);
    const LineItemsLayout layout = LayoutLineItems(m_items);
    for (int i = 0; i < 10; ++i) {
        const LineItemDef& d = m_items[i];
        Labels[i] = new QLabel(d.caption, this);
        Edits[i] = new QwDBEdit(this);
        Edits[i]->setObjectName(acjrma::kIName[d.number]);
        Edits[i]->bind(m_ds, acjrma::kIName[d.number]);
        // Items 4, 5 and 6 get no length limit here, nor does an item whose width is zero.
        if (d.width > 0 && d.number != 4 && d.number != 5 && d.number != 6)
            SetDbcsMaxLength(Edits[i], d.width);
        Edits[i]->setEditable(editable);
        PickButtons[i] = new QPushButton(QStringLiteral("..."), this);
        PickButtons[i]->setFocusPolicy(Qt::NoFocus);
        PickButtons[i]->setEnabled(editable);
        // A negative top marks an item that isn't shown. Its controls are still created, only
        // hidden, so all ten array places stay filled.
        const int y = layout.rowTop[i];
        const bool shown = y >= 0;
        Labels[i]->setGeometry(8, y + 2, 110, 19);
        Edits[i]->setGeometry(120, y, 220, 21);
        PickButtons[i]->setGeometry(344, y, 24, 21);
        Labels[i]->setVisible(shown);
        Edits[i]->setVisible(shown);
        PickButtons[i]->setVisible(shown && d.hasPicker());
        // Copied so that the click handler holds the number itself and not a reference into the
        // loop.
        const int n = d.number;
        connect(PickButtons[i], &QPushButton::clicked, this, [this, n] { RunGuarded([this, n] { PickItemValue(n); }); });
    }
    BitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    BitBtn2 = new QPushButton(QStringLiteral("离开"), this);
    BitBtn1->setGeometry(120, layout.buttonsTop, 90, 27);
    BitBtn2->setGeometry(230, layout.buttonsTop, 90, 27);
    BitBtn1->setVisible(editable);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(380, layout.height);
}

TAcjrmAFm::~TAcjrmAFm()
{
    // An exception that left a destructor would end the program, so failures while dropping the
    // copy are swallowed.
    try {
        if (m_buffer->isOpen()) {
            m_buffer->cancel();
            m_buffer->close();
        }
    } catch (...) {
    }
}

void TAcjrmAFm::PickItemValue(int n)
{
    // Items count from 1 and the arrays from 0: item 3 uses m_items[2] and Edits[2]. The range
    // test keeps n - 1 within 0 to 9.
    if (!m_editable || n < 1 || n > 10)
        return;
    const LineItemDef& d = m_items[n - 1];
    Table values(DataDatabase().get(), LineItemValueTable(n));
    values.open();
    QwDBEdit* edit = Edits[n - 1];
    const QString columns = QStringList{a_def01::kIName, a_def01::kUsername}.join(QLatin1Char(';'));
    const bool picked = PickRecord(&values, edit->text(), columns, LineItemPickCaptions(d), LineItemPickTitle(d),
                                   d.caption, {}, a_def01::kIName, PickTarget(), 501, this);
    if (picked && values.hasRecord()) {
        if (!m_buffer->isEditing())
            m_buffer->edit();
        m_buffer->field(acjrma::kIName[n]).setText(values.field(a_def01::kIName).asString());
        // The value was set on the field, not typed, so the edit is told to show it.
        edit->refresh();
    }
}

void TAcjrmAFm::confirm()
{
    // Text still in an edit is brought into the copy before the post. Hidden edits are passed
    // over, so their items keep the values they came with.
    for (QwDBEdit* e : Edits)
        if (e->isVisible())
            e->commit();
    if (m_buffer->isEditing())
        m_buffer->post();
    if (!m_row.isEditing())
        m_row.edit();
    CopyChangedFields(m_row, *m_buffer, QStringLiteral(";JRN_NO;ITEM;SBJ_NO;STATE;"));
    // Accepting comes last: if a commit, the post or the copying throws, the dialog isn't closed
    // as confirmed.
    accept();
}

void TAcjrmAFm::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::AltModifier)) {
        QWidget* w = QApplication::focusWidget();
        // On the two bottom buttons Enter is left to QDialog. Elsewhere it must not get there,
        // because QDialog would press its default button.
        if (w != BitBtn1 && w != BitBtn2) {
            focusNextChild();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

bool ShowLineItemsDlg(Table& row, bool editable, QWidget* parent)
{
    TAcjrmAFm dlg(row, editable, parent);
    // A read-only dialog gives false however it was closed, so the caller has nothing to post.
    return dlg.exec() == QDialog::Accepted && editable;
}

} // namespace qw
