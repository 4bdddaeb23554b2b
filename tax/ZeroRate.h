#pragma once
// The zero-rate file TAX00: the export details of a zero-rate output
// invoice, and rows of format "A" that stand for zero-rate sales made
// without an invoice. The detail controller edits one row; the month list
// gathers a month's zero-rate invoices and rows.
#include "masterdata/PickingEntry.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qw {

// The key of a new row of format "A": the year, month and day characters of
// the row keys (with the user's record number) and the milliseconds of the
// day in seven hexadecimal digits; never one that TAX00 already holds.
QString MakeZeroRateKey();

// Zero-rate sales are made without invoices (ACCPAR.TAX00_ON).
bool ZeroRateWithoutInvoice();

class ZeroRateController : public PickingEntryController {
    Q_OBJECT
public:
    // The row of (format, number); OpenMode edit when it exists, else new.
    ZeroRateController(const QString& format, const QString& number, QObject* parent = nullptr);
    const QString& Format() const { return m_format; }
    const QString& Number() const { return m_number; }
    bool Exists() const { return m_exists; }
    // The detail window's caption: "number - 编修零税率".
    QString TitleText() const;

protected:
    bool CanDoAction(int action) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    QString m_format;
    QString m_number;
    bool m_exists = false;
};

struct ZeroRateMonthRow {
    QString taxNo;
    QString format;
    QDate date;
    double stot = 0;
    QString ouType;
    QString cshCla;
};

// A month's zero-rate invoices (not returns) with their export way and
// declaration class, in date and number order. With rows of their own
// (TAX00_ON) the dated rows of TAX00 join them and invoices without details
// are listed too; otherwise only invoices that have details.
std::vector<ZeroRateMonthRow> LoadZeroRateMonth(int year, int month, bool withoutInvoice);
// The year of the month list: the open year, else this calendar year.
int ZeroRateYear();
// 删除(F4) of the month list: a row of format "A" only, after the question.
bool DeleteZeroRateRow(const QString& format, const QString& number);

} // namespace qw
