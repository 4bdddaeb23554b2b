#pragma once
// The error list ERRREP of the open year (errors found by checks and batch
// runs), its print, and the change history of the voucher tables shown field
// by field after the LOGDEF catalogue.
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace qw {

class Table;

// Appends one error of today to ERRREP of the open year.
void LogError(const QString& message);

// The work table "_ERRREP" in TempDB with the errors dated from..to. False
// (after "无任何资料可供列印!") when no error is in the range.
bool PrepareErrorListWorkTable(const QDate& from, const QDate& to);
inline const QString ErrorListWorkTable = QStringLiteral("_ERRREP");

// The voucher change history (TLogViewFm): choice 0 the voucher lines
// (L_ACJRM), 1 the voucher headers (L_ACJRN).
class VoucherChangeHistory {
public:
    explicit VoucherChangeHistory(int choice = 0);
    ~VoucherChangeHistory();

    static QStringList ChoiceTexts();   // "0. 凭证内容", "1. 凭证单头"
    void SetChoice(int choice);
    int Choice() const { return m_choice; }
    QString Caption() const;            // "凭证异动历史- " + the choice's text
    Table* LogTable() const { return m_log.get(); }
    int FieldCount() const { return m_defs; }

    // The log row the table stands on.
    QString TimeText();                 // LOG_TIME as date and time
    QString KindText();                 // "删除" or "修改"
    bool RowDeleted();
    struct Detail {
        int no;
        QString caption;
        QString value;
    };
    QList<Detail> Details();            // one per LOGDEF row of the table

private:
    int m_choice = -1;
    int m_defs = 0;
    std::unique_ptr<Table> m_log;
};

} // namespace qw
