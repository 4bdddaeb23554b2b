#pragma once
// 外币帐号明细表 · no function (opened from 外币收支建档) · engine: treasury/ForexDetailReport.h
// The condition dialog (account and period) and the report window over the
// work table, with its preview, print, PDF and .xlsx.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "treasury/ui/TWorkListRFm.h"

#include <QDate>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace qw {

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

class TACFIORFm : public TWorkListRFm {
    Q_OBJECT
public:
    explicit TACFIORFm(QWidget* parent = nullptr);

    // Builds the work table and sets the report's title and variables.
    void build(const QString& account, const QDate& from, const QDate& to, const QString& currency);

protected:
    QString sheetTitleLine() const override;
};

// Builds the report and shows it until its preview is closed.
void ShowForexAccountReport(const QString& account, const QDate& from, const QDate& to, const QString& currency);

} // namespace qw
