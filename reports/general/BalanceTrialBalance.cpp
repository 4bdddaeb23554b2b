/*
 * Lists the chart of accounts as two independent halves at one date and writes them side by side
 * into a work table. build reads the chart once in number order, and listSide walks it twice, once
 * for each side, returning the rows and the total of that side. Row n then pairs the n-th entry of
 * both lists, so accounts on one row have nothing to do with each other. applyFormats needs the
 * table open and blanks the amounts where one list has run out.
 */
#include "reports/general/BalanceTrialBalance.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/data/Database.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/BalanceQueries.h"

#include <vector>

namespace qw {

namespace {

// The order matches the positions filled in build: 0 to 2 are the left half, 3 to 5 the right
// half, 6 the flag. Changing one without the other puts values in the wrong columns.
const QStringList kBalanceTrialFields = {balancetrialrows::kSbjNo1, balancetrialrows::kSbjName1,
                                         balancetrialrows::kCredit, balancetrialrows::kSbjNo2,
                                         balancetrialrows::kSbjName2, balancetrialrows::kDebit,
                                         balancetrialrows::kFlag};

struct BalanceChartAccount {
    QString no, name;
    bool debitSide = true;
};

struct Listed {
    QString no, name;
    double amount = 0;
};

// One half: the accounts of one side, each (or each run of one main
// account) with its balance on that side.
std::vector<Listed> listSide(const std::vector<BalanceChartAccount>& chart, bool debitSide,
                             const BalanceTrialBalanceOptions& o, double& total)
{
    std::vector<Listed> out;
    total = 0;
    // AccountBalanceAt counts debit as positive, so the credit side flips the sign: -500 on a
    // credit account is listed as 500. A balance against the account's own side comes out
    // negative, for instance a debit account standing at -200.
    const auto balance = [&](const BalanceChartAccount& a) {
        const double b = AccountBalanceAt(a.no, true, true, QString(), o.date);
        return debitSide ? b : -b;
    };
    size_t i = 0;
    while (i < chart.size()) {
        const BalanceChartAccount& a = chart[i];
        if (a.debitSide != debitSide) {
            ++i;
            continue;
        }
        Listed l;
        l.name = a.name;
        if (o.detail) {
            l.no = a.no;
            l.amount = balance(a);
            ++i;
        } else {
            // The run of the main account from here, this side's accounts only.
            l.no = a.no.left(kMainAccountLength);
            // Relies on the chart being sorted by number. With 110101 (debit, 100), 110102
            // (credit) and 110103 (debit, 50), the debit pass gives one row 1101 of 150, while the
            // credit pass skips 110101 and starts its own row 1101 at 110102. The row's name is
            // that of the first account met on the side.
            for (; i < chart.size() && chart[i].no.left(kMainAccountLength) == l.no; ++i)
                if (chart[i].debitSide == debitSide)
                    l.amount += balance(chart[i]);
        }
        total += l.amount;
        // The test applies to the whole run: sub-accounts of 100 and -100 cancel out, and their
        // main account is dropped unless zero balances are wanted.
        if (o.showZero || !IsZeroAmount(l.amount)) {
            StepProgress(QStringLiteral("%1 整理中...").arg(l.name));
            out.push_back(l);
        }
    }
    return out;
}

} // namespace

BalanceTrialBalanceOptions BalanceTrialBalanceOptions::defaults(const QDate& today)
{
    BalanceTrialBalanceOptions o;
    o.date = DefaultLedgerPeriod(today).end;
    return o;
}

QString BalanceTrialBalanceTitle(bool detail)
{
    return (detail ? QStringLiteral("明细") : QStringLiteral("总帐")) + QStringLiteral("余额式试算表");
}

BalanceTrialBalanceBuilder::BalanceTrialBalanceBuilder(Table& work, QString name)
    : m_work(work), m_name(std::move(name))
{
}

QList<FieldDef> BalanceTrialBalanceBuilder::fields()
{
    using namespace balancetrialrows;
    const auto f = [](const QString& name, FieldType t, int size = 0) { return FieldDef{name, t, size}; };
    return {f(kSbjNo1, FieldType::String, 10), f(kSbjName1, FieldType::String, 30), f(kCredit, FieldType::Float),
            f(kSbjNo2, FieldType::String, 10), f(kSbjName2, FieldType::String, 30), f(kDebit, FieldType::Float),
            f(kFlag, FieldType::String, 4)};
}

void BalanceTrialBalanceBuilder::applyFormats(Table& work)
{
    using namespace balancetrialrows;
    if (!work.isOpen())
        return;
    const QList<QPair<QString, const char*>> labels = {
        {kSbjNo1, "科目代号"}, {kSbjName1, "科目名称"}, {kCredit, "借方金额"},
        {kSbjNo2, "科目代号"}, {kSbjName2, "科目名称"}, {kDebit, "贷方金额"}};
    for (const auto& [f, l] : labels)
        work.field(f).props().displayLabel = QString::fromUtf8(l);
    // A half without an account (a shorter list, the total line aside) shows no amount.
    for (const auto& [amount, account] : {std::pair{kCredit, kSbjNo1}, std::pair{kDebit, kSbjNo2}}) {
        const Field f = work.field(amount);
        SetReportAmountFormat(f, AmountDecimals, false);
        // Captured by value after SetReportAmountFormat has set it, so the text handler keeps this
        // format even if displayFormat is changed later.
        const QString format = f.props().displayFormat;
        // A copy of the binding: older clangs capture no structured binding.
        f.props().getText = [format, account = account](const Field& field) {
            Table* t = field.table();
            if (t->field(kFlag).asString().trimmed() != QLatin1String("TOT") &&
                t->field(account).asString().trimmed().isEmpty())
                return QString();
            return FormatFloat(format, field.asFloat());
        };
    }
    work.field(kFlag).props().visible = false;
}

void BalanceTrialBalanceBuilder::build(const BalanceTrialBalanceOptions& o)
{
    // Checked before the work table is touched, so a refused date leaves the previous table as it
    // was.
    CheckLedgerPeriod(o.date, o.date);
    const auto work = TempDatabase().get();
    m_debitTotal = m_creditTotal = 0;
    PrepareWorkTable(m_work, m_name, fields());

    std::vector<BalanceChartAccount> chart;
    const QString nameField = o.english ? acsbj::kSbjEname : acsbj::kSbjName;
    // The sort by account number is required by listSide, which finds the end of a main account by
    // the first different prefix.
    Query(DataDatabase().get(), acsbj::kTable)
        .select({acsbj::kSbjNo, nameField, acsbj::kIsDebit})
        .orderBy(acsbj::kSbjNo)
        .forEach([&chart](const QVariantList& r) {
            chart.push_back({r.at(0).toString().trimmed(), r.at(1).toString(), r.at(2).toBool()});
        });

    LedgerBuildProgress progress;
    const std::vector<Listed> left = listSide(chart, true, o, m_debitTotal);
    const std::vector<Listed> right = listSide(chart, false, o, m_creditTotal);

    Transaction tx(work);
    BulkInsert out(work, m_name, kBalanceTrialFields);
    const size_t rows = std::max(left.size(), right.size());
    for (size_t n = 0; n < rows; ++n) {
        // Starts as an empty row, so the shorter list needs no special case. With 3 accounts on
        // the left and 5 on the right, rows 4 and 5 keep blank numbers on the left, which
        // applyFormats uses to hide their 0.0.
        QVariantList v{QString(), QString(), 0.0, QString(), QString(), 0.0, QString()};
        if (n < left.size()) {
            v[0] = left[n].no;
            v[1] = left[n].name;
            v[2] = left[n].amount;
        }
        if (n < right.size()) {
            v[3] = right[n].no;
            v[4] = right[n].name;
            v[5] = right[n].amount;
        }
        out.insert(v);
    }
    // Without any listed account there is no total line either, and the table stays empty.
    if (rows > 0)
        out.insert({QString(), QString::fromUtf8(kBalanceTrialTotalCaption), m_debitTotal, QString(), QString(),
                    m_creditTotal, QStringLiteral("TOT")});
    tx.commit();
    // No index is chosen: sorting by either account number would move the rows with a blank
    // number, the total line among them, away from the end.
    m_work.setIndexName(QString());
    m_work.open();
    applyFormats(m_work);
    m_work.first();
}

} // namespace qw
