/*
 * Keeps the delivery settings, finds the filed media files of known companies in a folder and lays
 * them out as the lines of a printed slip. MakeDeliverySlip drives a run: it saves the settings,
 * waits for the folder, has FillSlipLines rebuild the entry table and then has BuildDeliverySlip
 * read that table back. The table is the only link between the last two, so the fill has to be
 * committed before the build. Columns are counted in DBCS widths throughout, a Chinese character
 * taking two.
 */
#include "tax/DeliverySlip.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "tax/MediaFiling.h"

#include <QDir>

namespace qw {

namespace {

// Tied to a scope so that the progress display also goes away on an early return or an exception.
struct Guard {
    explicit Guard(const QString& t) { ShowProgress(t); }
    ~Guard() { HideProgress(); }
};

// Writes text into line `line` from column `col` (both from 0), blanks
// filling up to the column.
void putSlipText(QStringList& lines, int line, int col, const QString& text)
{
    while (lines.size() <= line)
        lines << QString();
    // Whatever stood from col on is dropped, not overlaid, so several texts on one line have to be
    // written from left to right.
    lines[line] = DbcsPadRight(DbcsLeft(lines[line], col), col) + text;
}

} // namespace

const QStringList& SlipSettingFields()
{
    // LoadSlipSettings matches result columns to names by their position in this list, and saving
    // walks the same list, so a new setting added here is both read and written.
    static const QStringList f{txpatch::kDrive, txpatch::kPlace, txpatch::kName,  txpatch::kTel,
                               txpatch::kFax,   txpatch::kYear,  txpatch::kMonth, txpatch::kFinNo,
                               txpatch::kBnkNo, txpatch::kCity};
    return f;
}

QVariantMap LoadSlipSettings()
{
    QVariantMap m;
    const ResultSet rs = Query(DataDatabase().get(), txpatch::kTable).select(SlipSettingFields()).limit(1).exec();
    for (int c = 0; c < SlipSettingFields().size(); ++c)
        m.insert(SlipSettingFields()[c], rs.isEmpty() ? QString() : rs.value(0, c).toString().trimmed());
    return m;
}

void SaveSlipSettings(const QVariantMap& settings)
{
    const auto db = DataDatabase().get();
    Transaction tx(db);
    // One row is kept; every reader takes the first.
    if (Query(db, txpatch::kTable).exists()) {
        Update u(db, txpatch::kTable);
        // A key absent from the map is stored as an empty text, so callers pass the complete set
        // and not just the changed fields.
        for (const QString& f : SlipSettingFields())
            u.set(f, settings.value(f).toString());
        u.exec();
    } else {
        QVariantMap row;
        for (const QString& f : SlipSettingFields())
            row.insert(f, settings.value(f).toString());
        InsertRow(db, txpatch::kTable, row);
    }
    tx.commit();
}

int FillSlipLines(const QString& folder)
{
    const auto db = DataDatabase().get();
    Transaction tx(db);
    // Emptying and refilling share one transaction, so the old entries are replaced in a single
    // commit.
    DeleteRows(db, txpatchm::kTable, Cond());
    int count = 0;
    QStringList names;
    for (const QString& f : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (f.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            names << f;
    for (const QString& file : names) {
        StepProgress(file);
        const QString unicode = file.left(file.size() - 4);
        // Eight characters must remain once ".txt" is cut off: "12345678.txt" is looked up,
        // "1234567.txt" is passed over without a message.
        if (unicode.size() != 8)
            continue;
        const ResultSet reg = Query(db, comp_tax::kTable).where(Cond::eq(comp_tax::kUnicode, unicode)).exec();
        if (reg.isEmpty())
            continue;
        QVariantMap row;
        // The register's fields, each under its name in the slip's lines.
        for (const QString& f : {comp_tax::kUnicode, comp_tax::kTaxnum, comp_tax::kCmpname, comp_tax::kType,
                                 comp_tax::kPiece, comp_tax::kDatetime})
            row.insert(f, reg.value(0, f));
        InsertRow(db, txpatchm::kTable, row);
        ++count;
    }
    tx.commit();
    return count;
}

QString SlipEntryText(const QVariantMap& row)
{
    const QString type = row.value(txpatchm::kType).toString().trimmed();
    const QString kind = type == QLatin1String("I")   ? QStringLiteral(" 进 ")
                         : type == QLatin1String("X") ? QStringLiteral("进销")
                                                      : QStringLiteral(" 销 ");
    return DbcsPadRight(row.value(txpatchm::kUnicode).toString().trimmed(), 8) + QLatin1Char(' ')
        + DbcsPadRight(row.value(txpatchm::kTaxnum).toString().trimmed(), 9) + QLatin1Char(' ')
        + DbcsFit(row.value(txpatchm::kCmpname).toString().trimmed(), 16) + QLatin1Char(' ') + kind
        + PadLeft(row.value(txpatchm::kPiece).toString().trimmed(), 7) + QStringLiteral("  ")
        + DbcsPadRight(row.value(txpatchm::kRemark).toString().trimmed(), 20);
}

QStringList BuildDeliverySlip(const SlipHeader& h)
{
    const ResultSet rs = Query(DataDatabase().get(), txpatchm::kTable).exec();
    QStringList lines;
    // Rounds up: 21 entries give (21 + 19) / 20 = 2 pages. An empty table still gives one page
    // with its heading.
    const int pages = std::max(1, (rs.size() + SlipEntriesPerPage - 1) / SlipEntriesPerPage);
    for (int p = 0; p < pages; ++p) {
        const int top = p * SlipPageLines;
        putSlipText(lines, top + 3, 13, h.place);
        putSlipText(lines, top + 5, 51, h.tel);
        putSlipText(lines, top + 6, 19, h.name);
        putSlipText(lines, top + 7, 51, h.fax);
        putSlipText(lines, top + 9, 19, h.contact + QString(29, QLatin1Char(' ')) + h.year + QStringLiteral("  ") + h.month);
        for (int e = 0; e < SlipEntriesPerPage; ++e) {
            const int i = p * SlipEntriesPerPage + e;
            if (i >= rs.size())
                break;
            QVariantMap row;
            for (int c = 0; c < rs.columns().size(); ++c)
                row.insert(rs.columns()[c], rs.value(i, c));
            // Entries stand on every other line; the twentieth falls on top + 56, inside the 66
            // lines.
            putSlipText(lines, top + 18 + 2 * e, 10, SlipEntryText(row));
        }
        // Writing an empty text on the last line stretches the list to the full page length, so a
        // short last page has 66 lines too.
        putSlipText(lines, top + SlipPageLines - 1, 0, QString());
    }
    return lines;
}

QStringList MakeDeliverySlip(const QVariantMap& settings, const QString& contact)
{
    QStringList lines;
    {
        Guard progress(QStringLiteral("递送单产生中, 请稍待..."));
        // Saved before the folder is checked, so the entered settings are kept even when the run
        // ends there.
        SaveSlipSettings(settings);
        const QString folder = settings.value(txpatch::kDrive).toString().trimmed();
        if (folder.isEmpty() || !WaitForTargetFolder(folder))
            return {};
        if (FillSlipLines(SettingFolder(folder)) > 0) {
            const auto s = [&](const QString& f) { return settings.value(f).toString(); };
            lines = BuildDeliverySlip({s(txpatch::kPlace), s(txpatch::kName), s(txpatch::kTel), s(txpatch::kFax),
                                       contact, s(txpatch::kYear), s(txpatch::kMonth)});
        }
    }
    // Stands outside the inner block so that the progress display is gone before the message waits
    // for the user. A built slip has at least one page of lines, so an empty list here means that
    // no file matched.
    if (lines.isEmpty())
        ShowMsg(QStringLiteral("无任何档案可供产生递送单"), 2);
    return lines;
}

} // namespace qw
