#pragma once
// The overprint of a period's return on the official 401 or 403 form: whole
// text lines of blanks and right-aligned numbers, each set on a label at a
// fixed place of the form (pixels at 96 an inch).
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace qw {

struct OverprintLine {
    QString name;
    int top = 0;
    int left = 0;
    QString text;
};

// SYSPAR.TAX_40X "1" prints the 401 form, anything else the 403 form.
bool UsesForm401();
// "98 年 01 月 - 02 月" of a period key under the company calendar.
QString ReturnPeriodText(const QString& periodKey);
// Every line of the form for a TAX40 record and the filing date.
QList<OverprintLine> ReturnOverprintLines(bool form401, const QVariantMap& record, const QDate& filingDate);

} // namespace qw
