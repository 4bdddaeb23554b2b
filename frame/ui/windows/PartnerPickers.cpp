/*
 * Looks a code up in the product, customer or vendor table and hands the row found to the caller's
 * callback. The three public functions differ only in the spec they build; one shared helper opens
 * the table, tries the exact key if asked, and otherwise runs the pick dialog on that same table.
 */
#include "frame/ui/windows/PartnerPickers.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/TableAccess.h"

#include <QLineEdit>

namespace qw {

namespace {

struct PickerSpec {
    QString table;
    QString key;
    // Listed in the same order as the semicolon-separated captions.
    QStringList columns;
    const char* label;
    const char* title;
    const char* captions;
};

void pick(const PickerSpec& s, const QString& code, bool tryDirect, const OnPicked& onPicked)
{
    Table t(DataDatabase().get(), s.table);
    t.open();
    // An empty code goes to the dialog even with tryDirect. The callback gets the local table
    // standing on the found row, which is gone once this returns.
    if (tryDirect && !code.isEmpty() && t.findKey({code})) {
        if (onPicked)
            onPicked(t);
        return;
    }
    if (!PickRecord(&t, code, s.columns.join(QLatin1Char(';')), QString::fromUtf8(s.captions),
                    QString::fromUtf8(s.title), QString::fromUtf8(s.label), onPicked, QString(), PickTarget(), 501))
        Abort();
}

} // namespace

void PickProduct(const QString& code, bool tryDirect, const OnPicked& onPicked)
{
    pick({acprd::kTable, acprd::kPrdNo, {acprd::kPrdNo, acprd::kDesp1}, "品    号", "挑选单品", "品号;品名及规格"}, code,
         tryDirect, onPicked);
}

void PickCustomer(const QString& code, bool tryDirect, const OnPicked& onPicked)
{
    pick({ivcus::kTable, ivcus::kCusNo, {ivcus::kCusNo, ivcus::kCusAb, ivcus::kTel1, ivcus::kCusName}, "客户代号",
          "挑选客户", "客户代号;客户简称;电话;客户名称"},
         code, tryDirect, onPicked);
}

void PickVendor(const QString& code, bool tryDirect, const OnPicked& onPicked)
{
    pick({ivvdr::kTable, ivvdr::kVdrNo, {ivvdr::kVdrNo, ivvdr::kVdrAb, ivvdr::kTel1, ivvdr::kVdrName}, "厂商代号",
          "挑选厂商", "厂商代号;厂商简称;电话;厂商名称"},
         code, tryDirect, onPicked);
}

} // namespace qw
