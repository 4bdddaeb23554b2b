/*
 * Runs the dialog that copies tax invoices into another company's data, in an output or an input
 * form chosen at construction. Picking a company resolves it into m_target, which the confirm
 * button checks and hands to the copy along with the invoice range or department. During the copy
 * a callback shows the invoice being handled, and a message gives the count at the end. Shown
 * modally, the dialog waits in an event loop that its close event ends.
 */
#include "tax/ui/TTransBFrm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

// The flag decides which inputs exist: EndEd is made for output alone, DeptBtn and DeptName for
// input alone, and the others stay null. Code shared by both forms must test these pointers or
// m_output first.
TTransBFrm::TTransBFrm(bool output, QWidget* parent) : TFbaseFrm(parent), m_output(output)
{
    setObjectName(output ? QStringLiteral("TransBFrm") : QStringLiteral("TransIFrm"));
    setWindowTitle(output ? QStringLiteral("销项税额申报档传输至其它公司") : QStringLiteral("进项税额申报档传输至其它公司"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    BegEd = new QLineEdit(this);
    BegEd->setObjectName(QStringLiteral("BegEd"));
    if (output) {
        SetDbcsMaxLength(BegEd, 10);
        BegEd->setToolTip(QStringLiteral("起始发票号码"));
        SetWidgetTag(BegEd, 8);
        EndEd = new QLineEdit(this);
        EndEd->setObjectName(QStringLiteral("EndEd"));
        SetDbcsMaxLength(EndEd, 10);
        EndEd->setToolTip(QStringLiteral("结束发票号码"));
        SetWidgetTag(EndEd, 8);
        g->addWidget(new QLabel(QStringLiteral("发票号码"), this), 0, 0);
        g->addWidget(BegEd, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("至"), this), 0, 2);
        g->addWidget(EndEd, 0, 3);
    } else {
        SetDbcsMaxLength(BegEd, 2);
        BegEd->setToolTip(QStringLiteral("部门代号"));
        DeptBtn = new QPushButton(QStringLiteral("..."), this);
        DeptBtn->setFixedWidth(28);
        DeptName = new QLabel(this);
        g->addWidget(new QLabel(QStringLiteral("部门代号"), this), 0, 0);
        g->addWidget(BegEd, 0, 1);
        g->addWidget(DeptBtn, 0, 2);
        g->addWidget(DeptName, 0, 3);
        connect(DeptBtn, &QPushButton::clicked, this, [this] {
            RunGuarded([this] {
                if (PickByField(BegEd, depart::kTable, true))
                    showDepartment();
            });
        });
        // A typed department code refreshes the name as a picked one does.
        connect(BegEd, &QLineEdit::editingFinished, this, [this] { showDepartment(); });
    }
    CompanyEd = new QLineEdit(this);
    CompanyEd->setObjectName(QStringLiteral("CompanyEd"));
    // Read-only, so the number shown changes through setCompany() and stays in step with m_target.
    CompanyEd->setReadOnly(true);
    CompanyEd->setToolTip(QStringLiteral("传输公司"));
    SetWidgetTag(CompanyEd, 8);
    CompanyBtn = new QPushButton(QStringLiteral("..."), this);
    CompanyBtn->setObjectName(QStringLiteral("CompanyBtn"));
    CompanyBtn->setFixedWidth(28);
    CompanyAb = new QLabel(this);
    g->addWidget(new QLabel(QStringLiteral("传输公司编号:"), this), 1, 0);
    g->addWidget(CompanyEd, 1, 1);
    g->addWidget(CompanyBtn, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("传输公司简称:"), this), 2, 0);
    g->addWidget(CompanyAb, 2, 1, 1, 3);
    v->addLayout(g);
    ProgressLbl = new QLabel(this);
    ProgressLbl->setVisible(false);
    v->addWidget(ProgressLbl);
    Overwrite = new QCheckBox(QStringLiteral("已经存在强制覆盖(否则跳过)"), this);
    Overwrite->setChecked(true);
    v->addWidget(Overwrite);
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("取消"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    v->addLayout(RightButtonRow({bbtnOK, bbtnCancel}));
    connect(CompanyBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickCompany(); }); });
    connect(bbtnOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { bbtnOKClick(); }); });
    // Cancelling goes through closeEvent(), which also ends the modal loop.
    connect(bbtnCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(460, 220);
}

void TTransBFrm::setRange(const QString& first, const QString& last)
{
    BegEd->setText(first);
    // The input form has no last number, so `last` is ignored there.
    if (EndEd)
        EndEd->setText(last);
}

void TTransBFrm::setCompany(const QString& companyNo)
{
    // The number shown and looked up is the one held by the resolved target, not the text passed
    // in.
    m_target = TaxCopyCompany(companyNo);
    CompanyEd->setText(m_target.companyNo);
    // The company table is read from the database at DataRootDir, whereas departments come from
    // DataDatabase(). With no matching row the value is invalid and the short name becomes empty.
    const QVariant ab = Query(Database::open(DataRootDir), company::kTable)
                            .select({company::kCmpAb})
                            .where(Cond::eq(company::kCmpNo, m_target.companyNo))
                            .scalar();
    CompanyAb->setText(ab.toString().trimmed());
}

void TTransBFrm::pickCompany()
{
    Table companies(Database::open(DataRootDir), company::kTable);
    companies.open();
    QString chosen;
    // The callback copies the number out of the chosen record. A cancelled pick and a blank number
    // end alike: the target stays as it was and the focus returns to the company field.
    if (PickRecord(&companies, CompanyEd->text(), QStringList{company::kCmpNo, company::kCmpAb}.join(QLatin1Char(';')),
                   QStringLiteral("公司代号;公司简称"), QStringLiteral("挑选公司"), QStringLiteral("公司代号"),
                   [&](Table& t) { chosen = t.field(company::kCmpNo).asString(); }, company::kCmpNo,
                   PickTarget(), 501, this)
        && !chosen.trimmed().isEmpty()) {
        setCompany(chosen);
        Overwrite->setFocus();
    } else {
        CompanyEd->setFocus();
    }
}

void TTransBFrm::showDepartment()
{
    const QString code = BegEd->text().trimmed();
    // An empty code clears the name without a query.
    if (code.isEmpty()) {
        DeptName->clear();
        return;
    }
    const QVariant name = Query(DataDatabase().get(), depart::kTable)
                              .select({depart::kDepName})
                              .where(Cond::eq(depart::kDepNo, code))
                              .scalar();
    if (name.isValid())
        DeptName->setText(name.toString().trimmed());
}

void TTransBFrm::bbtnOKClick()
{
    // Both sides are trimmed, so "01 " and "01" count as the same company. An empty field passes
    // this test and is left to the required-input check below.
    if (!CompanyEd->text().trimmed().isEmpty() && CompanyEd->text().trimmed() == CurrentCompanyNo.trimmed()) {
        ShowMsg(QStringLiteral("传输公司不能为当前公司!"), 2);
        CompanyBtn->setFocus();
        return;
    }
    if (!CheckRequiredEdits())
        return;
    // A target that fails its check is reported in a message, and the focus goes to the pick
    // button so that another company can be chosen. Nothing has been copied at this point.
    try {
        CheckTaxCopyTarget(m_target);
    } catch (const EAppErr& e) {
        ShowMsg(e.message(), 2);
        CompanyBtn->setFocus();
        return;
    }
    ProgressLbl->setVisible(true);
    // The destructor hides the progress label on leaving the function, also when the copy throws.
    struct Hide {
        QLabel* l;
        ~Hide() { l->setVisible(false); }
    } hide{ProgressLbl};
    const TaxCopyProgress progress = [this](const QString& no) {
        ProgressLbl->setText(QStringLiteral("正在处理发票号码: [%1]").arg(no));
        // The copy runs on the window's own thread, so events must be processed here for the new
        // text to be painted.
        Ui().processEvents();
    };
    if (m_output) {
        // An output copy returns two counts, all invoices and the zero-rated ones among them; an
        // input copy returns a single number.
        const TaxCopyCount n =
            CopyOutputInvoices(m_target, BegEd->text(), EndEd->text(), Overwrite->isChecked(), progress);
        ShowMsg(QStringLiteral("共传输 %1 笔销项税额申报档,\n\n其中为零税率的共 %2 笔!").arg(n.invoices).arg(n.zeroRate), 2);
    } else {
        const int n = CopyInputInvoices(m_target, BegEd->text(), Overwrite->isChecked(), progress);
        ShowMsg(QStringLiteral("共传输 %1 笔进项税额申报档!").arg(n), 2);
    }
}

void TTransBFrm::execModal() { RunWindowModal(this, m_loop); }

// The base class decides first whether the window may close. The loop is ended only after the
// close is accepted, so a refused close leaves the dialog running; m_loop is null when no modal
// loop was started.
void TTransBFrm::closeEvent(QCloseEvent* e)
{
    TFbaseFrm::closeEvent(e);
    if (e->isAccepted() && m_loop)
        m_loop->quit();
}

// The dialog is made without a parent and belongs to the unique_ptr, which destroys it once
// execModal() returns.
void ShowTaxCopyDialog(bool output, const QString& invoiceNo, QWidget* parent)
{
    Q_UNUSED(parent);
    std::unique_ptr<TTransBFrm> d(output ? new TTransBFrm : static_cast<TTransBFrm*>(new TTransIFrm));
    // Both ends get the same number, so that confirming at once covers just the invoice the caller
    // is on. The input form takes a department in BegEd, so no invoice number is put there.
    if (output)
        d->setRange(invoiceNo, invoiceNo);
    d->execModal();
}

} // namespace qw
