#pragma once
// 零税率销售额清单: the zero-rate sales of a range of months of the open year,
// ten entries a page of one export kind, in the 183-column layout of the
// official form, with the covering letter whose totals are written into the
// first page once the last page is done.
#include "tax/InvoiceDetail.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace qw {

constexpr int ZeroRateListColumns = 200;

// The list types of the dialog: 0 customs exports, 1 non-customs with an
// invoice, 2 non-customs without one, 3 all.
// Rows in list order: OU_TYPE, BY_SEA_N descending, TAX_DA, TAX_NO. An invoice
// without a detail record keeps its own format and number.
QVector<QVariantMap> SelectZeroRateRows(int listType, const QDate& first, const QDate& last);

struct ZeroRateListSettings {
    int firstMonth = 1, lastMonth = 1;
    int year = 0;   // Gregorian year of the open year
    QString addressee, title;
    QString companyUnicode, companyName, taxNum;
    int decimals = 2;
};

// Pages of at most ten rows, a new page at each change of OU_TYPE.
int CountZeroRatePages(const QVector<QVariantMap>& rows);

// The lines (NewFLAG "NEW" on a page's title line, "FIR1".."FIR3" on the
// first page's letter lines) of the rows.
void BuildZeroRateList(const QVector<QVariantMap>& rows, const ZeroRateListSettings& s, InvoiceListText& out);

// Refuses a month outside 1-12 with a message; selects ("无任何零税率发票可供列印!"
// when nothing) and builds.
InvoiceListText MakeZeroRateList(int listType, const ZeroRateListSettings& s);

} // namespace qw
