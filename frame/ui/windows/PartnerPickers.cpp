#include "frame/ui/windows/PartnerPickers.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/TableAccess.h"

#include <QLineEdit>

namespace qw {

namespace {

struct PickerSpec {
    const char* table;
    const char* key;
    const char* columns;
    const char* label;
    const char* title;
    const char* captions;
};

void pick(const PickerSpec& s, const QString& code, bool tryDirect, const OnPicked& onPicked)
{
    Table t(DataDatabase().get(), QString::fromLatin1(s.table));
    t.open();
    if (tryDirect && !code.isEmpty() && t.findKey({code})) {
        if (onPicked)
            onPicked(t);
        return;
    }
    if (!PickRecord(&t, code, QString::fromLatin1(s.columns), QString::fromUtf8(s.captions),
                    QString::fromUtf8(s.title), QString::fromUtf8(s.label), onPicked, QString(), PickTarget(), 501))
        Abort();
}

} // namespace

void PickProduct(const QString& code, bool tryDirect, const OnPicked& onPicked)
{
    pick({"ACPRD", "PRD_NO", "PRD_NO;DESP1", "品    号", "挑选单品", "品号;品名及规格"}, code, tryDirect, onPicked);
}

void PickCustomer(const QString& code, bool tryDirect, const OnPicked& onPicked)
{
    pick({"IVCUS", "CUS_NO", "CUS_NO;CUS_AB;TEL1;CUS_NAME", "客户代号", "挑选客户", "客户代号;客户简称;电话;客户名称"},
         code, tryDirect, onPicked);
}

void PickVendor(const QString& code, bool tryDirect, const OnPicked& onPicked)
{
    pick({"IVVDR", "VDR_NO", "VDR_NO;VDR_AB;TEL1;VDR_NAME", "厂商代号", "挑选厂商", "厂商代号;厂商简称;电话;厂商名称"},
         code, tryDirect, onPicked);
}

} // namespace qw
