#pragma once
// 集兑: collecting receivable notes through the bank, or cashing payable
// notes, for every uncollected note falling due in a range. The list is a
// cursor over the notes in due-date order; collecting posts the list as it
// stood when the user started, one voucher per due date (receivable, and
// payable when combined) or per note (payable), each voucher together with
// the notes it collects.
#include "frame/data/TableAccess.h"
#include "treasury/NoteKinds.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qw {

class NoteBatchList {
public:
    // The not voided notes in state 0 due from `from` to `to`, in due-date order.
    NoteBatchList(NoteSide side, const QDate& from, const QDate& to);
    ~NoteBatchList();
    const NoteTables& tables() const { return m_k; }
    Table& table() { return *m_table; }
    bool isEmpty() { return m_table->isEmpty(); }

    // 加总: the listed face amounts; the current row stays.
    double total();
    // "欲兑现之应收票据合计 %s 元" (应付 for payable notes).
    QString totalText();
    // 改到期日 of the current note; an invalid text raises the date error.
    void changeDueDate(const QString& dateText);
    // 批次兑现: asks, posts, tells the count. The number of notes collected
    // (vouchers when payable notes are combined by date); -1 when declined.
    int post(bool combineByDate = false);

    struct Entry {
        QString ticket;
        QDate due;
    };
    // The list as it stands now.
    std::vector<Entry> entries();

private:
    const NoteTables& m_k;
    TablePtr m_table;
};

// The postings without questions, for the list given: gives the notes
// collected and the vouchers written.
struct BatchCount {
    int notes = 0;
    int vouchers = 0;
};
BatchCount CollectNotesRec(const std::vector<NoteBatchList::Entry>& list);
BatchCount CashNotesPay(const std::vector<NoteBatchList::Entry>& list, bool combineByDate);

} // namespace qw
