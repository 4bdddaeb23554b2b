/*
 * Holds one work table and gives it out in two forms, a printed report and an Excel sheet with the
 * same columns. setUpReport passes the table, columns and variables to the report, while
 * exportXlsx reads the table directly. The condition texts are report variables that are not set
 * here, so they must be set before the sheet title is put together.
 */
#include "treasury/ui/TWorkListRFm.h"

#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "frame/ui/windows/GridSheetExport.h"

namespace qw {

// Only creates the table object in the temporary database; until it is opened and has rows,
// exportXlsx returns false.
TWorkListRFm::TWorkListRFm(const QString& name, const QString& caption, const QString& workTable, const QString& title,
                           const QList<WorkColumn>& columns, const QStringList& conditionVars, QWidget* parent)
    : QWidget(parent), m_title(title), m_columns(columns), m_conditionVars(conditionVars)
{
    setObjectName(name);
    setWindowTitle(caption);
    m_work = std::make_unique<Table>(TempDatabase().get(), workTable);
}

TWorkListRFm::~TWorkListRFm()
{
    if (m_work)
        m_work->close();
}

void TWorkListRFm::setUpReport(const QString& heading, const QDate& printedOn)
{
    ReportLayout layout = ReportLayout::standard();
    // Converts units of 1/96 inch to millimetres: 12 becomes 12 * 25.4 / 96 = 3.175 mm.
    const auto mm = [](double units) { return units * 25.4 / 96.0; };
    layout.marginLeft = mm(12);
    layout.marginRight = mm(12);
    layout.marginTop = mm(46);
    layout.marginBottom = mm(22);
    layout.header = {{QStringLiteral("[CompanyChn]"), 12, true, Qt::AlignHCenter}, {heading, 16, true, Qt::AlignHCenter}};
    for (const QString& var : m_conditionVars)
        layout.header.append({QLatin1Char('[') + var + QLatin1Char(']'), 9, false, Qt::AlignLeft});
    m_report.setLayout(layout);
    m_report.setTable(m_work.get());
    m_report.setColumns(m_columns);
    m_report.setTitle(m_title);
    m_report.setVariable(QStringLiteral("IReport"), ReportLineSetting);
    m_report.setVariable(QStringLiteral("Mydate"), printedOn.toString(QStringLiteral("yyyy-MM-dd")));
    m_report.setVariable(QStringLiteral("UserName"), CurrentUserName);
    m_report.setVariable(QStringLiteral("CompanyChn"), CompanyName);
}

bool TWorkListRFm::exportXlsx(const QString& path)
{
    if (!m_work || !m_work->isOpen() || m_work->isEmpty())
        return false;
    ExcelSheet sheet(path);
    WriteGridSheetHeader(sheet, *m_work, m_columns, sheetTitleLine());
    WriteGridSheetRows(sheet, *m_work, m_columns, 3);
    sheet.save();
    return true;
}

QString TWorkListRFm::sheetTitleLine() const
{
    QString line = m_title;
    // Title T with condition values A and B gives "T  A  B".
    for (const QString& var : m_conditionVars)
        line += QStringLiteral("  ") + m_report.variable(var).toString();
    return line;
}

// An empty path means the user cancelled, so nothing is said; the message appears only when
// exportXlsx had no rows to write.
void TWorkListRFm::exportXlsxAsked()
{
    const QString path = Ui().chooseSaveFile(QStringLiteral("转出 Excel"), m_title + QStringLiteral(".xlsx"),
                                             QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (!exportXlsx(path))
        ShowMsg(QStringLiteral("无资料可转出!"), 2);
}

} // namespace qw
