/*
 * Adds to the ledger window base what the chart statements need on their panel, and runs their
 * display. A descendant calls the add functions for the rows it wants; a department comes either
 * from the list or from a typed code with lookup and picker. A known typed code and a picked one
 * end in the same hook, departmentFound(). showWork() puts the single work table in the grid and
 * has the descendant prepare its printout, and the preview hands the same preparation on.
 */
#include "reports/general/ui/TCategoryBaseRDNFm.h"

#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qw {

namespace {

// Needs a box made by group(), because the button is added to the box's layout. Buttons in one box
// exclude each other, as Qt does this for radio buttons of the same parent.
QRadioButton* radio(QGroupBox* box, const char* name, const QString& caption)
{
    auto* r = new QRadioButton(caption, box);
    r->setObjectName(QString::fromLatin1(name));
    box->layout()->addWidget(r);
    return r;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& caption)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    new QHBoxLayout(g);
    return g;
}

} // namespace

TCategoryBaseRDNFm::TCategoryBaseRDNFm(QWidget* parent)
    : TLedgerBaseRDNFm(parent), m_work(std::make_unique<Table>(nullptr, QString()))
{
    // The base's period line serves as Label5.
    Label5 = Label2;
    // Label2 and Label5 now point to one label, which is found only under the new object name.
    Label5->setObjectName(QStringLiteral("Label5"));
    DepLb = addConditionLabel(QStringLiteral("DepLb"));
}

// Runs here while m_work and this class's builtTables() still exist; a virtual call from the base
// destructor would no longer reach this override.
TCategoryBaseRDNFm::~TCategoryBaseRDNFm() { releaseTables(); }

void TCategoryBaseRDNFm::addFormatGroups(int row)
{
    Panel2 = group(Panel1, "Panel2", QStringLiteral("报表格式"));
    rbChinese = radio(Panel2, "rbChinese", QStringLiteral("中文"));
    rbEnglish = radio(Panel2, "rbEnglish", QStringLiteral("英文"));
    Panel3 = group(Panel1, "Panel3", QStringLiteral("科目种类"));
    rbSbj7 = radio(Panel3, "rbSbj7", QStringLiteral("明细"));
    rbSbj4 = radio(Panel3, "rbSbj4", QStringLiteral("总帐"));
    rbChinese->setChecked(true);
    rbSbj4->setChecked(true);
    panelLayout()->addWidget(Panel2, row, 0, 1, 2);
    panelLayout()->addWidget(Panel3, row, 2, 1, 2);
}

void TCategoryBaseRDNFm::addDepartmentList(int row)
{
    panelLayout()->addWidget(new QLabel(QStringLiteral("部门"), Panel1), row, 0);
    DEP_CB = new QComboBox(Panel1);
    DEP_CB->setObjectName(QStringLiteral("DEP_CB"));
    panelLayout()->addWidget(DEP_CB, row, 1, 1, 3);
    HoldDepartmentCombo(this, DEP_CB);
}

void TCategoryBaseRDNFm::addDepartmentCode(int row, const QString& caption)
{
    panelLayout()->addWidget(new QLabel(caption, Panel1), row, 0);
    Edit2 = new QLineEdit(Panel1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SetDbcsMaxLength(Edit2, 2);
    Edit2->setMaximumWidth(60);
    bbtnDepNo = makePanelPicker(QStringLiteral("bbtnDepNo"));
    lbDepName = new QLabel(Panel1);
    lbDepName->setObjectName(QStringLiteral("lbDepName"));
    auto* line = new QHBoxLayout();
    line->addWidget(Edit2);
    line->addWidget(bbtnDepNo);
    line->addWidget(lbDepName, 1);
    panelLayout()->addLayout(line, row, 1, 1, 3);
    setExitCheck(Edit2, [this] { Edit2Exit(); });
    connect(bbtnDepNo, &QPushButton::clicked, this, [this] { guarded([this] { bbtnDepNoClick(); }); });
}

QString TCategoryBaseRDNFm::listedDepartment() const
{
    // Index -1 means no entry is chosen and 0 is the entry for all departments; a window without
    // the list also gets an empty result. An entry that starts with "01 " gives "01".
    if (!DEP_CB || DEP_CB->currentIndex() <= 0)
        return {};
    return DbcsLeft(DEP_CB->currentText(), 2).trimmed();
}

void TCategoryBaseRDNFm::Edit2Exit()
{
    const QString code = Edit2->text().trimmed();
    if (code.isEmpty()) {
        lbDepName->clear();
        departmentCleared();
        return;
    }
    const ResultSet rs = Query(DataDatabase().get(), depart::kTable)
                             .select({depart::kDepName})
                             .where(Cond::eq(depart::kDepNo, code))
                             .limit(1)
                             .exec();
    if (!rs.isEmpty()) {
        lbDepName->setText(rs.value(0, 0).toString().trimmed());
        departmentFound();
        return;
    }
    // click() takes the button's own route, so errors from the picker pass through guarded().
    if (panelShown())
        bbtnDepNo->click();
}

void TCategoryBaseRDNFm::bbtnDepNoClick()
{
    const bool chosen = PickByField(Edit2, depart::kTable, true, [this](Table& t) {
        Edit2->setText(t.field(depart::kDepNo).asString().trimmed());
        lbDepName->setText(t.field(depart::kDepName).asString().trimmed());
    });
    // A pick that is not completed leaves the hook uncalled, so the descendant hears only of real
    // choices.
    if (chosen)
        departmentFound();
}

void TCategoryBaseRDNFm::showWork(const QList<WorkColumn>& columns)
{
    setWorkTable(m_work.get(), columns);
    FitDBGridLastColumn(DBGrid1, false);
    prepareReport();
}

void TCategoryBaseRDNFm::PreviewBtnExecute()
{
    TLedgerBaseRDNFm::PreviewBtnExecute();
    // prepareReport() goes in as a callback, so previewRows() decides when the printout is
    // prepared.
    previewRows(m_work.get(), DBGrid1, [this] { prepareReport(); });
}

} // namespace qw
