#include "reports/general/ui/TF3JRDNFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/WindowColors.h"
#include "reports/general/LedgerReports.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

namespace {

QList<WorkColumn> categoryYearColumns(bool withOpening, bool printed)
{
    QList<WorkColumn> c{{yeartotalrows::kSbjName, QStringLiteral("会计科目"), 200}};
    if (withOpening)
        c.append({MonthColumn(yeartotalrows::kNAmt, 0), QStringLiteral("期初"), 100});
    for (int m = 1; m <= 12; ++m) {
        // The grid has always titled November without a blank.
        const QString title = m == 11 && !printed ? QStringLiteral("11月") : QStringLiteral("%1 月").arg(m, 2, 10, QLatin1Char('0'));
        c.append({MonthColumn(yeartotalrows::kNAmt, m), title, 100});
    }
    c.append({MonthColumn(yeartotalrows::kNAmt, 13), QStringLiteral("合计"), 110});
    return c;
}

void setBase(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

} // namespace

TF3JRDNFm::TF3JRDNFm(QWidget* parent) : TCategoryBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF3JRDNFm"));
    setWindowTitle(QStringLiteral("会计类别年度合计表"));
    // The year is the open one: no period; the title panel shows the category.
    for (QWidget* w : std::initializer_list<QWidget*>{lbPeriod, DTPicker1, lbPeriodTo, DTPicker2})
        w->hide();
    Label2->setObjectName(QStringLiteral("Label2"));
    Label5 = nullptr;
    DepLb->hide();

    const int row = nextPanelRow();
    panelLayout()->addWidget(new QLabel(QStringLiteral("类别编号"), Panel1), row, 0);
    mkedMidNo = new QLineEdit(Panel1);
    mkedMidNo->setObjectName(QStringLiteral("mkedMidNo"));
    SetDbcsMaxLength(mkedMidNo, 2);
    mkedMidNo->setMaximumWidth(60);
    bbtnMidNo = makePanelPicker(QStringLiteral("bbtnMidNo"));
    lbMidName = new QLabel(Panel1);
    lbMidName->setObjectName(QStringLiteral("lbMidName"));
    auto* line = new QHBoxLayout();
    line->addWidget(mkedMidNo);
    line->addWidget(bbtnMidNo);
    line->addWidget(new QLabel(QStringLiteral("类别名称"), Panel1));
    line->addWidget(lbMidName, 1);
    panelLayout()->addLayout(line, row, 1, 1, 3);
    addDepartmentCode(row + 1, QStringLiteral("核算部门"));
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("按部门分类"), row + 2, 1);
    setTabOrder(mkedMidNo, Edit2);
    setTabOrder(Edit2, CB1);
    setTabOrder(CB1, bbtnOK);
    setExitCheck(mkedMidNo, [this] { mkedMidNoExit(); });
    connect(bbtnMidNo, &QPushButton::clicked, this, [this] { guarded([this] { bbtnMidNoClick(); }); });
    enableDepartment(false);
    CB1->setEnabled(false);
}

void TF3JRDNFm::FormShow()
{
    TCategoryBaseRDNFm::FormShow();
    mkedMidNo->setFocus();
}

void TF3JRDNFm::FindBtnExecute()
{
    TCategoryBaseRDNFm::FindBtnExecute();
    if (panelShown())
        mkedMidNo->setFocus();
}

void TF3JRDNFm::enableDepartment(bool on)
{
    Edit2->setEnabled(on);
    bbtnDepNo->setEnabled(on);
    setBase(Edit2, on ? EnabledColor() : QApplication::palette().color(QPalette::Light));
}

void TF3JRDNFm::mkedMidNoExit()
{
    const QString code = mkedMidNo->text().trimmed();
    if (code.isEmpty())
        return;
    const ResultSet rs = Query(DataDatabase().get(), acmid::kTable)
                             .select({acmid::kMidName, acmid::kBigNo})
                             .where(Cond::eq(acmid::kMidNo, code))
                             .limit(1)
                             .exec();
    if (rs.isEmpty()) {
        m_class = 0;
        lbMidName->clear();
        // A choice in the picker comes back here with the chosen category.
        if (panelShown()) {
            bbtnMidNoClick();
            return;
        }
    } else {
        lbMidName->setText(rs.value(0, 0).toString().trimmed());
        bool ok = false;
        m_class = rs.value(0, 1).toString().trimmed().toInt(&ok);
        if (!ok)
            m_class = 0;
    }
    if (m_class >= 4 && m_class <= 8) {
        enableDepartment(true);
        if (Edit2->text().trimmed().isEmpty()) {
            CB1->setChecked(false);
            CB1->setEnabled(false);
        }
    } else {
        Edit2->clear();
        lbDepName->clear();
        enableDepartment(false);
        CB1->setChecked(false);
        CB1->setEnabled(false);
    }
}

void TF3JRDNFm::bbtnMidNoClick()
{
    if (!panelShown())
        return;
    const bool chosen = PickByField(mkedMidNo, acmid::kTable, true, [this](Table& t) {
        mkedMidNo->setText(t.field(acmid::kMidNo).asString().trimmed());
    });
    if (!chosen)
        return;
    mkedMidNoExit();
    (Edit2->isEnabled() ? static_cast<QWidget*>(Edit2) : bbtnOK)->setFocus();
}

void TF3JRDNFm::departmentCleared()
{
    CB1->setChecked(false);
    CB1->setEnabled(false);
    if (panelShown())
        bbtnOK->setFocus();
}

void TF3JRDNFm::departmentFound()
{
    CB1->setEnabled(true);
    CB1->setFocus();
}

void TF3JRDNFm::checkPanel()
{
    if (mkedMidNo->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral(" 【 类别编号 】 不能为空!"), 2);
        mkedMidNo->setFocus();
        Abort();
    }
}

void TF3JRDNFm::storePanel()
{
    m_confirmed.category = mkedMidNo->text().trimmed();
    m_confirmed.department = Edit2->isEnabled() ? Edit2->text().trimmed() : QString();
    // The check box counts only while it can be used.
    m_confirmed.byDepartment = CB1->isEnabled() && CB1->isChecked();
    m_keptMidName = lbMidName->text();
    m_keptDepName = lbDepName->text();
    m_keptByDepartment = CB1->isChecked();
    m_class = CategoryYearTotalsBuilder::categoryClass(m_confirmed.category);
}

void TF3JRDNFm::restorePanel()
{
    mkedMidNo->setText(m_confirmed.category);
    lbMidName->setText(m_keptMidName);
    Edit2->setText(m_confirmed.department);
    lbDepName->setText(m_keptDepName);
    m_class = CategoryYearTotalsBuilder::categoryClass(m_confirmed.category);
    const bool departments = m_class >= 4 && m_class <= 8;
    enableDepartment(departments);
    CB1->setEnabled(departments && !m_confirmed.department.isEmpty());
    CB1->setChecked(CB1->isEnabled() && m_keptByDepartment);
}

void TF3JRDNFm::build()
{
    Label2->setText(QStringLiteral("类别名称:(%1)%2").arg(m_confirmed.category, m_keptMidName));
    RepLabel->setText(QStringLiteral("%1 %2").arg(m_keptMidName, QStringLiteral("年度合计表")));
    releaseTables();
    CategoryYearTotalsBuilder b(*m_work);
    b.build(m_confirmed);
    m_layout = b.layout();
    showWork(categoryYearColumns(m_layout == CategoryYearTotalsBuilder::Balance, false));
}

void TF3JRDNFm::prepareReport()
{
    setReportVariables();
    // The department layouts have no opening column.
    const bool balance = m_layout == CategoryYearTotalsBuilder::Balance;
    FrBaseRep->setLayout(ledgerLayout(true, {12, 22, 46, 12}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(categoryYearColumns(balance, true));
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setBoldCell({});
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text().trimmed());
}

} // namespace qw
