#pragma once
// A small company year for the note tests: the role accounts of the note
// vouchers, two banks, customers and vendors, the clerk with every right.
//
// Accounts: 1101 cash, 1102 (parent) with the banks 110201 and 110202, 1141
// notes receivable, 1142 discounted notes, 1144 receivables, 2102 bank
// loans, 2141 notes payable, 2143 payables, 7301 interest; department A0.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "treasury/NoteKinds.h"

namespace qw {
class EntryController;
}

namespace notetest {

// The side of the notes a test runs on.
inline qw::NoteSide sideOf(bool receivable)
{
    return receivable ? qw::NoteSide::Receivable : qw::NoteSide::Payable;
}

// Types into a field of what an entry window shows, as its edit does.
void typeInto(qw::EntryController& c, const QString& field, const QString& text);

struct Line {
    QString account;
    double amount;
    QString dsp;
    double item;
};
inline bool operator==(const Line& a, const Line& b)
{
    return a.account == b.account && qFuzzyCompare(1 + a.amount, 1 + b.amount) && a.dsp == b.dsp && a.item == b.item;
}
// The stored lines of a voucher in line order (descriptions with trailing blanks cut).
QList<Line> voucherLines(const std::shared_ptr<qw::Database>& db, const QString& number);
QString describe(const QList<Line>& lines);

class NoteCase : public QObject {
protected:
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<qw::Database> db;

    void openBooks();
    void closeBooks();
    // A user of the company with every right.
    void grantAll(const QString& user);

    void addNoteRec(const QString& ticket, double amount, const QDate& issue, const QDate& due,
                    const QVariantMap& extra = {});
    void addNotePay(const QString& ticket, double amount, const QDate& issue, const QDate& due,
                    const QVariantMap& extra = {});
    void addSlip(bool receivable, const QString& ticket, int item, const QString& slip, double total);
    // A note as the note window enters it: received (issued) 2026/03/02, due
    // 2026/04/15, of C00001 at 110201 (V00001 at 110202).
    void enterNote(bool receivable, const QString& ticket, double amount);
    // A slip of the note as the slip window enters it; `told` gets what its
    // save said, empty when it was saved (the window then lists it).
    void enterSlip(bool receivable, const QString& ticket, const QString& slip, double total, QString& told);
    // A discount batch as its window enters it, at bank account 110201.
    void enterBatch(const QString& batch, const QString& passAmount = QString());
    QVariantMap note(bool receivable, const QString& ticket);
    int count(const QString& table);
    // The text of the error that ended an action, "(silent)" for a silent
    // end, empty when nothing stopped it.
    QString refusal(const std::function<void()>& action);
    // "" when the books balance and agree with their lines.
    QString ledgerCheck();
};

} // namespace notetest
