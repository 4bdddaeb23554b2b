/*
 * Carries a formula statement from the option panel to grid, preview and print. OK takes over the
 * date and category, detaches the views and calls the derived MakeReportData, which fills m_work
 * and attaches it again. m_date and m_category hold the last confirmed values, or the defaults
 * before that, and cancel and find return the panel to them. The category is kept in the program's
 * ini under the window's object name. The grid and the report only borrow m_work, so they are
 * detached before it is rebuilt, closed or destroyed.
 */
#include "reports/general/formula/ui/TFormulaReportBaseFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/print/ProgramIni.h"
#include "frame/ui/windows/GridHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

namespace {

// The last day of today's month in the open year.
QDate defaultStatementDate()
{
    // Without an open year (0) the current calendar year is used.
    const int year = CurrentYear > 0 ? CurrentYear : QDate::currentDate().year();
    return MakeDate(year, QDate::currentDate().month(), 1, true).date();
}

// Month and day are padded with blanks to two places: 5 March 2024 gives "2024年 3月 5日".
QString dateLine(const QDate& d)
{
    return QStringLiteral("%1年%2月%3日").arg(d.year(), 4).arg(d.month(), 2).arg(d.day(), 2);
}

} // namespace

TFormulaReportBaseFm::TFormulaReportBaseFm(const QString& name, const QString& caption, const StatementTexts& texts,
                                           QWidget* parent)
    : TFCustomBrowerBaseFrm(parent), m_work(std::make_unique<Table>(nullptr, QString())), m_texts(texts)
{
    // The name is also the ini section of the category and notes; changing it loses touch with the
    // values already stored.
    setObjectName(name);
    setWindowTitle(caption);
    hideRecordActions();
    Label1 = addConditionLabel(QStringLiteral("Label1"), QStringLiteral("资料日期:"));
    Label2 = addConditionLabel(QStringLiteral("Label2"));
    Panel1 = makeOptionPanel();
    panelLayout()->addWidget(new QLabel(QStringLiteral("资料日期"), Panel1), 0, 0);
    DTPicker1 = makePanelDate(QStringLiteral("DTPicker1"));
    panelLayout()->addWidget(DTPicker1, 0, 1);
    panelLayout()->addWidget(new QLabel(QStringLiteral("报表类别"), Panel1), 1, 0);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    panelLayout()->addWidget(Edit1, 1, 1);
    panelLayout()->setColumnStretch(2, 1);
    // The lambdas call the virtual methods at click time, so a derived window's override runs.
    addOkCancel(bbtnOK, bbtnCancel, [this] { bbtnOKClick(); }, [this] { bbtnCancelClick(); });

    m_date = defaultStatementDate();
    DTPicker1->setDate(m_date);
    DTPicker1->setFocus();
}

// m_work is a member and dies before the base class and the child widgets, which would otherwise
// keep a pointer to a destroyed table.
TFormulaReportBaseFm::~TFormulaReportBaseFm()
{
    DBGrid1->setWorkTable(nullptr);
    FrBaseRep->setTable(nullptr);
}

// Joins the numbered ini lines with carriage returns: for three lines and key K it reads K1, K2
// and K3. Only the first falls back to fixedNotes; a missing later one leaves an empty line. '#'
// becomes a blank from the second line on, while the first is taken as stored.
void TFormulaReportBaseFm::readNotes()
{
    if (!MainlandMode || m_texts.notesLines <= 0) {
        m_notes.clear();
        return;
    }
    const QString section = objectName();
    const QString key = m_texts.notesKey.isEmpty() ? m_texts.statementKey : m_texts.notesKey;
    QString notes = ReadIniString(section, key + QLatin1Char('1'), m_texts.fixedNotes);
    for (int i = 2; i <= m_texts.notesLines; ++i) {
        QString line = ReadIniString(section, key + QString::number(i), QString());
        line.replace(QLatin1Char('#'), QLatin1Char(' '));
        notes += QLatin1Char('\r') + line;
    }
    m_notes = notes;
}

void TFormulaReportBaseFm::FormShow()
{
    TFCustomBrowerBaseFrm::FormShow();
    // Showing the window again drops the date chosen earlier, whereas the category comes back from
    // the ini.
    m_date = defaultStatementDate();
    DTPicker1->setDate(m_date);
    m_category = ReadIniString(objectName(), m_texts.statementKey, m_texts.defaultCategory);
    Edit1->setText(m_category);
    readNotes();
    DTPicker1->setFocus();
}

void TFormulaReportBaseFm::bbtnOKClick()
{
    if (!CheckCurrentYearOnly(DTPicker1))
        return;
    Panel1->hide();
    m_date = DTPicker1->date();
    m_category = Edit1->text().trimmed();
    Label1->setText(QStringLiteral("资料日期:"));
    Label2->setText(dateLine(m_date));
    // The table is refilled below, so neither view may read it meanwhile; MakeReportData has to
    // attach it again.
    DBGrid1->setWorkTable(nullptr);
    FrBaseRep->setTable(nullptr);
    DBGrid1->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor undoes the wait cursor and the frozen grid on a normal return and on an
    // exception alike.
    struct Restore {
        TFormulaReportBaseFm* w;
        ~Restore()
        {
            QApplication::restoreOverrideCursor();
            w->DBGrid1->setUpdatesEnabled(true);
            w->DBGrid1->setFocus();
        }
    } restore{this};
    try {
        MakeReportData();
    } catch (...) {
        // The category was confirmed even though the run failed, so it is stored before the
        // exception goes on to the caller.
        WriteIniString(objectName(), m_texts.statementKey, m_category);
        throw;
    }
    WriteIniString(objectName(), m_texts.statementKey, m_category);
}

void TFormulaReportBaseFm::bbtnCancelClick()
{
    DTPicker1->setDate(m_date);
    Edit1->setText(m_category);
    Panel1->hide();
}

void TFormulaReportBaseFm::FindBtnExecute()
{
    if (!actionUsable(FindBtn, true))
        return;
    TFCustomBrowerBaseFrm::FindBtnExecute();
    DTPicker1->setDate(m_date);
    Edit1->setText(m_category);
    Panel1->show();
    DTPicker1->setFocus();
}

// The bracketed names are placeholders for report variables; setStatementVariables supplies
// [RepName] and [JRN_Data].
ReportLayout TFormulaReportBaseFm::statementLayout(bool landscape)
{
    ReportLayout l = ReportLayout::standard();
    l.landscape = landscape;
    l.header = {{QStringLiteral("[BillName]"), 16, true, Qt::AlignHCenter},
                {QStringLiteral("[RepName]"), 9, false, Qt::AlignRight},
                {QStringLiteral("编制单位: [CompanyChn]"), 9, false, Qt::AlignLeft},
                {QStringLiteral("[JRN_Data]"), 9, false, Qt::AlignHCenter},
                {QStringLiteral("单位: 元"), 9, false, Qt::AlignRight}};
    return l;
}

void TFormulaReportBaseFm::setStatementVariables()
{
    setReportVariables();
    // The OK click detached the report from the table, so it is attached anew here.
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setVariable(QStringLiteral("Mydate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Taken from the two condition labels, so the printed date line matches the one on screen.
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), (Label1->text() + Label2->text()).trimmed());
    FrBaseRep->setVariable(QStringLiteral("RepName"), m_category);
    FrBaseRep->setClosingText(m_notes);
}

void TFormulaReportBaseFm::PreviewBtnExecute()
{
    TFCustomBrowerBaseFrm::PreviewBtnExecute();
    if (!m_work->isOpen() || m_work->recordCount() == 0) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
    // Comes before ApplyPageSetup because it installs a new layout, to which the page setup is
    // then applied.
    prepareReport();
    ApplyPageSetup(*FrBaseRep);
    ShowReportPreview();
    // Puts the table back on its first row once the preview call returns.
    m_work->first();
    DBGrid1->setFocus();
}

void TFormulaReportBaseFm::PrintBtnExecute()
{
    if (m_work->isOpen())
        prepareReport();
    TFCustomBrowerBaseFrm::PrintBtnExecute();
}

void TFormulaReportBaseFm::closeEvent(QCloseEvent* e)
{
    TFCustomBrowerBaseFrm::closeEvent(e);
    // A refused close keeps the window in use, so its data must stay attached.
    if (e->isAccepted()) {
        DBGrid1->setWorkTable(nullptr);
        FrBaseRep->setTable(nullptr);
        m_work->close();
    }
}

} // namespace qw
