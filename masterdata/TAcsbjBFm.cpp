/*
 * Edits three amount limits per account in a grid whose other column, the account's name or
 * number, is locked. The editor object, created in its limits mode, owns the rows; a data source
 * and two stacked models carry them to the view and edits back. Save and quit both ask the editor
 * first, and the window closes only on its consent.
 */
#include "masterdata/TAcsbjBFm.h"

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
// One list serves as edit permission, colour rule and column order. Its order, debit, credit,
// balance, must stay in step with the headings in setColumns().
const QStringList kLimitFields = {QStringLiteral("D_AMT"), QStringLiteral("C_AMT"), QStringLiteral("B_AMT")};
} // namespace

TAcsbjBFm::TAcsbjBFm(QWidget* parent)
    : QDialog(parent), m_editor(std::make_unique<AccountSwitchesEditor>(AccountSwitchesEditor::Limits))
{
    setWindowTitle(QStringLiteral("科目金额限制"));
    auto* layout = new QVBoxLayout(this);
    m_ds = new DataSource(this);
    // The data source keeps a pointer to rows owned by the editor, which therefore has to exist
    // before this body runs.
    m_ds->setTable(&m_editor->rows());
    m_model = new TableGridModel(this);
    m_model->setDataSource(m_ds);
    m_model->setEditable(true);
    m_cells = new PostingGridModel(m_model, this);
    m_cells->readOnly = [](const QString& field, int) { return !kLimitFields.contains(field); };
    m_cells->look = [](const QString& field, int, int role) -> QVariant {
        // The first column gets an empty value and so no colour of its own; yellow marks the cells
        // that can be typed in.
        if (!kLimitFields.contains(field))
            return {};
        return role == Qt::BackgroundRole ? QVariant(QColor(Qt::yellow)) : QVariant(QColor(Qt::black));
    };
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_cells);
    DBGrid1->verticalHeader()->hide();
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
    addAction(quit);
    connect(quit, &QAction::triggered, this, &TAcsbjBFm::reject);
    connect(QuitBtn, &QPushButton::clicked, this, &TAcsbjBFm::reject);
    connect(SwitchBtn, &QPushButton::clicked, this, &TAcsbjBFm::SwitchFirstColumn);
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        // accept() skips the leave question in reject(), which is why it is called only after a
        // save that went through.
        if (RunGuarded([this] { m_editor->Save(); }))
            accept();
    });
    setColumns();
    resize(720, 480);
}

// Defined here because the header only forward-declares the editor, and unique_ptr needs the
// complete type to delete it.
TAcsbjBFm::~TAcsbjBFm() = default;

void TAcsbjBFm::setColumns()
{
    // Called again after each switch, since both the field and the heading of column 0 come from
    // the editor. Widths are set by position afterwards: 208 pixels for column 0 and 152 for each
    // limit.
    m_model->setColumns({m_editor->FirstColumnField(), kLimitFields[0], kLimitFields[1], kLimitFields[2]},
                        {m_editor->FirstColumnTitle(), QStringLiteral("借方最大值"), QStringLiteral("贷方最大值"),
                         QStringLiteral("余额最大值")});
    DBGrid1->setColumnWidth(0, 24 * 8 + 16);
    for (int c = 1; c <= 3; ++c)
        DBGrid1->setColumnWidth(c, 17 * 8 + 16);
}

void TAcsbjBFm::SwitchFirstColumn()
{
    m_editor->ToggleFirstColumn();
    setColumns();
}

void TAcsbjBFm::reject()
{
    bool leave = false;
    // The editor may refuse to leave; the base reject() that really closes the window is reached
    // only when it agrees.
    RunGuarded([this, &leave] { leave = m_editor->Leave(); });
    if (leave)
        QDialog::reject();
}

void OpenAccountLimits(QWidget* parent)
{
    TAcsbjBFm dlg(parent);
    // The result is not needed, because saving has already happened inside the window by the time
    // exec() returns.
    dlg.exec();
}

} // namespace qw
