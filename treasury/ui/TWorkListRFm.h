#pragma once
// base of the treasury's list reports (短期资金预估, 外币帐号明细表) · no function · engine: none
// The base of the treasury's list reports: one work table printed under the
// company, title and condition lines, and written as a sheet with the same
// columns.
#include "frame/ui/windows/ReportDocument.h"

#include <QDate>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace qw {

class Table;

class TWorkListRFm : public QWidget {
    Q_OBJECT
public:
    ~TWorkListRFm() override;

    Table* work() const { return m_work.get(); }
    ReportDocument& report() { return m_report; }
    const ReportDocument& report() const { return m_report; }
    bool exportPdf(const QString& path) { return m_report.exportPdf(path); }
    // False when there is nothing to write.
    bool exportXlsx(const QString& path);
    // Asks where to save "<title>.xlsx"; "无资料可转出!" when there is nothing.
    void exportXlsxAsked();

protected:
    // `title` is the report's and the sheet's; `conditionVars` name the
    // condition lines printed under it (and joined behind it on the sheet).
    TWorkListRFm(const QString& name, const QString& caption, const QString& workTable, const QString& title,
                 const QList<WorkColumn>& columns, const QStringList& conditionVars, QWidget* parent);

    // Lays out the report over the built work table, `printedOn` in its footer;
    // `heading` is the title line printed on the page.
    void setUpReport(const QString& heading, const QDate& printedOn);
    // The sheet's title line.
    virtual QString sheetTitleLine() const;

private:
    std::unique_ptr<Table> m_work;
    ReportDocument m_report;
    QString m_title;
    QList<WorkColumn> m_columns;
    QStringList m_conditionVars;
};

} // namespace qw
