#pragma once
// 外币帐号明细表: the condition dialog (account and period) and the report
// window over the work table, with its preview, print, PDF and .xlsx.
#include "frame/windows/ReportDocument.h"
#include "frame/windows/TRpDlgMFm.h"

#include <QDate>
#include <QWidget>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace qw {

class Table;
class TRepPreviewFm;

class TACFIORDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TACFIORDFm(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;       // 帐    号
    QLabel* DolLabel = nullptr;       // the account's currency
    QDateEdit* DTPicker1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;

    // Puts an account of ACFOR into the edit with its currency beside it.
    bool setAccount(const QString& account);
    // Runs the report after OK instead of showing it (tests).
    std::function<void(const QString&, const QDate&, const QDate&, const QString&)> onReport;

protected:
    void bbtnOKClick() override;

private:
    void checkAccount(QLineEdit* edit);
};

class TACFIORFm : public QWidget {
    Q_OBJECT
public:
    explicit TACFIORFm(QWidget* parent = nullptr);
    ~TACFIORFm() override;

    // Builds the work table and sets the report's title and variables.
    void build(const QString& account, const QDate& from, const QDate& to, const QString& currency);
    Table* work() const { return m_work.get(); }
    ReportDocument& report() { return m_report; }
    bool exportPdf(const QString& path) { return m_report.exportPdf(path); }
    // False when there is nothing to write.
    bool exportXlsx(const QString& path);
    void exportXlsxAsked();
    TRepPreviewFm* preview() const { return m_preview; }

private:
    std::unique_ptr<Table> m_work;
    ReportDocument m_report;
    TRepPreviewFm* m_preview = nullptr;
};

// Builds the report and shows it until its preview is closed.
void ShowForexAccountReport(const QString& account, const QDate& from, const QDate& to, const QString& currency);

} // namespace qw
