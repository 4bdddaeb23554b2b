#pragma once
// The books the product, material and budget tests share: the role accounts
// of the accounting parameters, voucher lines naming items, and table
// contents to compare before and after a run.
#include "frame/data/Database.h"
#include "frame/shell/UiPort.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace stocktest {

// Purchases 5201, returns 5203, allowances 5204, sales 4101, 4102, 4104,
// stock 120101 (under 1201 in the chart), material purchases 5301, 5303,
// 5304 and raw materials 1301; a field given in `changes` takes that value.
void SetRoleAccounts(const std::shared_ptr<qw::Database>& db, const QVariantMap& changes = {});
// The accounts the role accounts stand on, for the walk of TopAccountPrefix.
void AddStockChart(const std::shared_ptr<qw::Database>& db);
// A voucher line; KEY_PRD the first 18 columns of the description.
void AddLine(const std::shared_ptr<qw::Database>& db, const QString& voucher, int item, const QString& account,
             const QString& description);
// The item number in columns 1 to 18 followed by the rest.
QString Dsp(const QString& itemNo, const QString& rest = QString());
// Every row of the table, one text per row with all its fields, sorted.
QStringList Dump(const std::shared_ptr<qw::Database>& db, const QString& table);

// While it lives, the installed message port fails when a given progress
// line comes up (a run stopped half-way); everything else goes to the port
// installed before, which it puts back when it goes.
class FailingPort : public qw::UiPort {
public:
    explicit FailingPort(const QString& failOn);
    ~FailingPort() override;
    bool failed = false;

    int showMultiAsk(const QString& text, int kind) override { return m_prev->showMultiAsk(text, kind); }
    bool systemMessage(const QString& text, bool yesNo) override { return m_prev->systemMessage(text, yesNo); }
    void showError(const QString& text) override { m_prev->showError(text); }
    void progressOpen(const QString& title, bool cancel) override { m_prev->progressOpen(title, cancel); }
    void progressLine(const QString& text) override;
    void progressClose() override { m_prev->progressClose(); }
    bool progressCancelled() override { return m_prev->progressCancelled(); }
    QString chooseOpenFile(const QString& c, const QString& d, const QString& f) override
    {
        return m_prev->chooseOpenFile(c, d, f);
    }
    QString chooseSaveFile(const QString& c, const QString& s, const QString& f) override
    {
        return m_prev->chooseSaveFile(c, s, f);
    }
protected:
    void turnLoop() override { m_prev->processEvents(); }

private:
    QString m_failOn;
    qw::UiPort* m_prev;
};

} // namespace stocktest
