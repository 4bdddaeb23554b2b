/*
 * Shows accounts as grid rows with one yellow flag column per user-defined item, and lets the user
 * edit the flags. The rows belong to the editor object and reach the view through a data source, a
 * table model and a cell model that adds check fields, colours and edit locks. Saving, leaving and
 * the choice of the first column are all decided by the editor; the window only forwards the
 * buttons and rebuilds its columns.
 */
#include "masterdata/TAcsbjAFm.h"

#include "frame/DataSource.h"
#include "frame/windows/ActionGuard.h"
#include "frame/windows/TableGridModel.h"
#include "masterdata/AccountItems.h"
#include "masterdata/TA_defFm.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

namespace {
// The number is padded to two digits, so 1 gives A_ON01 and 10 gives A_ON10; the result must match
// the field names of the editor's rows.
QString flagField(int n) { return QStringLiteral("A_ON%1").arg(n, 2, 10, QLatin1Char('0')); }
} // namespace

TAcsbjAFm::TAcsbjAFm(QWidget* parent)
    : QDialog(parent), m_editor(std::make_unique<AccountSwitchesEditor>(AccountSwitchesEditor::Items))
{
    setWindowTitle(QStringLiteral("定义自定义项"));
    auto* layout = new QVBoxLayout(this);
    m_ds = new DataSource(this);
    m_ds->setTable(&m_editor->rows());
    m_model = new TableGridModel(this);
    m_model->setDataSource(m_ds);
    m_model->setEditable(true);
    m_cells = new PostingGridModel(m_model, this);
    for (int n = 1; n <= kUserItemCount; ++n)
        m_cells->checkFields.insert(flagField(n));
    // The table model is editable as a whole; this narrows editing to the flag columns, so the
    // account name or number cannot be typed over.
    m_cells->readOnly = [](const QString& field, int) { return !field.startsWith(QLatin1String("A_ON")); };
    m_cells->look = [](const QString& field, int, int role) -> QVariant {
        if (!field.startsWith(QLatin1String("A_ON")))
            return {};
        // Every role other than the background gets black, so this function suits colour roles
        // only.
        return role == Qt::BackgroundRole ? QVariant(QColor(Qt::yellow)) : QVariant(QColor(Qt::black));
    };
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_cells);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    SwitchBtn = new QPushButton(QStringLiteral("切换"), this);
    SaveBtn = new QPushButton(QStringLiteral("存档"), this);
    QuitBtn = new QPushButton(QStringLiteral("放弃"), this);
    buttons->addWidget(SwitchBtn);
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(QuitBtn);
    layout->addLayout(buttons);
    auto* quit = new QAction(QStringLiteral("放弃"), this);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // No menu or button shows this action, so it must be added to the window itself for Ctrl+Q to
    // work.
    addAction(quit);
    connect(quit, &QAction::triggered, this, &TAcsbjAFm::reject);
    connect(QuitBtn, &QPushButton::clicked, this, &TAcsbjAFm::reject);
    connect(SwitchBtn, &QPushButton::clicked, this, &TAcsbjAFm::SwitchFirstColumn);
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        // The window closes only when the guarded save reports success; otherwise it stays open
        // with the rows still in the editor.
        if (RunGuarded([this] { m_editor->Save(); }))
            accept();
    });
    setColumns();
    resize(900, 480);
}

TAcsbjAFm::~TAcsbjAFm() = default;

void TAcsbjAFm::setColumns()
{
    QStringList fields{m_editor->FirstColumnField()};
    QStringList titles{m_editor->FirstColumnTitle()};
    for (int n = 1; n <= kUserItemCount; ++n) {
        fields << flagField(n);
        // Titles count from 0 while the flag fields count from 1. value() gives an empty heading
        // when a title is missing, where plain indexing would run out of range.
        titles << m_editor->itemTitles().value(n - 1);
    }
    m_model->setColumns(fields, titles);
    DBGrid1->setColumnWidth(0, 24 * 8 + 16);
    for (int c = 1; c <= kUserItemCount; ++c)
        DBGrid1->setColumnWidth(c, 10 * 8 + 16);
}

void TAcsbjAFm::SwitchFirstColumn()
{
    m_editor->ToggleFirstColumn();
    setColumns();
}

void TAcsbjAFm::reject()
{
    // This stays false when the guarded call ends before Leave() has answered, so a failure keeps
    // the window open. The quit button, Ctrl+Q and the Esc key of QDialog all come through here.
    bool leave = false;
    RunGuarded([this, &leave] { leave = m_editor->Leave(); });
    if (leave)
        QDialog::reject();
}

void OpenAccountItems(QWidget* parent)
{
    TAcsbjAFm dlg(parent);
    dlg.exec();
}

} // namespace qw
