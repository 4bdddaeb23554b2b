#include "masterdata/PartnerLabels.h"

#include "frame/Amounts.h"
#include "frame/DbcsText.h"
#include "frame/Table.h"
#include "frame/TableAccess.h"
#include "frame/UiPort.h"

namespace qw {

namespace {
const QString kData = QStringLiteral("DATA");

// Closes the progress window however the build ends.
struct Progress {
    Progress() { ShowProgress(QStringLiteral("资料整理中．．．")); }
    ~Progress() { HideProgress(); }
};
} // namespace

void WriteLabelText(Table& work, int row, int column, const QString& text)
{
    if (text.isEmpty())
        return;
    int rows = work.recordCount();
    while (rows <= row) {
        work.last();
        work.append();
        work.post();
        ++rows;
    }
    work.first();
    work.moveBy(row);
    const QString data = work.field(kData).asString();
    const QString head = DbcsPadRight(DbcsLeft(data, column), column);
    const QString tail = DbcsMid(data, column + DbcsWidth(text) + 1, DbcsWidth(data));
    work.edit();
    work.setValue(kData, head + text + tail);
    work.post();
}

QList<int> BuildLabelRows(Table& work, const QString& from, const QString& to, bool customers)
{
    PrepareWorkTable(work, QStringLiteral("_IVCUSR"),
                     {{QStringLiteral("DATA"), FieldType::String, 100}, {QStringLiteral("FLAG"), FieldType::String, 4}});
    work.open();
    auto partners = OpenPartnerTable(customers ? QStringLiteral("IVCUS") : QStringLiteral("IVVDR"), QString());
    partners->setRange({from}, {to});
    const QString name = customers ? QStringLiteral("CUS_NAME") : QStringLiteral("VDR_NAME");
    QList<int> pageEnds;
    Progress progress;
    int k = 0;
    for (partners->first(); !partners->eof(); partners->next(), ++k) {
        StepProgress(QStringLiteral("整理第 %1 笔资料").arg(k + 1));
        const QString to1 = QStringLiteral("TO:") + PadFieldText(partners->field(name)) + QLatin1Char(' ')
                          + PadFieldText(partners->field(QStringLiteral("CONTRACT")));
        WriteLabelText(work, 2 * k, 0, to1);
        WriteLabelText(work, 2 * k + 1, 0, PadFieldText(partners->field(QStringLiteral("ADDR_2"))));
        pageEnds.append(2 * k + 2);
    }
    CloseTable(partners);
    work.first();
    return pageEnds;
}

} // namespace qw
