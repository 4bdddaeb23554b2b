/*
 * Decides whether a user holds a right by looking up one character in fixed-width strings of
 * flags. CheckRight reads the strings from the user's row, ReadRightFlag takes them from its
 * caller, and both end in granted(). Each must check the code and the position first, because
 * granted() indexes without a range test of its own.
 */
#include "frame/session/Rights.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {
QString buffer(const QStringList& parts, int width)
{
    // Short parts keep their trailing blanks, so later parts stay at fixed offsets: with width
    // 250, item 251 is index 250, the first character of the second part.
    QString b(width * parts.size(), QLatin1Char(' '));
    for (int i = 0; i < parts.size(); ++i) {
        const QString p = parts[i].left(width);
        b.replace(i * width, p.size(), p);
    }
    return b;
}

bool granted(const QString& prights, const QString& r1, const QString& r2, const QString& r3, int position,
             int code)
{
    if (position > 0) {
        const QString items = buffer({r1, r2, r3}, 250);
        return items.at(position - 1) == QLatin1Char('1');
    }
    const QString codes = buffer({prights}, 250);
    return codes.at(code - 1) == QLatin1Char('1');
}

bool parseCode(const QString& code, int& n)
{
    // "007" gives 7, which granted() reads at index 6. The code must be valid even when a position
    // selects an item flag instead.
    bool ok = false;
    n = code.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 250;
}
} // namespace

bool ReadRightFlag(const QString& prights, const QString& rights1, const QString& rights2, int position,
                   const QString& code, const QString& rights3)
{
    int n = 0;
    if (!parseCode(code, n) || position > 750)
        return false;
    return granted(prights, rights1, rights2, rights3, position, n);
}

bool CheckRight(const QString& userName, const QString& code, int position)
{
    int n = 0;
    if (!parseCode(code, n) || userName.isEmpty() || position > 750)
        return false;
    const ResultSet rs = Query(SysDatabase().get(), vgpass::kTable)
                             .select({vgpass::kPrights, vgpass::kRights1,
                                      vgpass::kRights2, vgpass::kRights3})
                             .where(Cond::eq(vgpass::kUserName, userName))
                             .limit(1)
                             .exec();
    // An unknown user is refused silently, like bad arguments; the message appears only when a row
    // exists but lacks the flag.
    if (rs.isEmpty())
        return false;
    if (granted(rs.text(0, vgpass::kPrights), rs.text(0, vgpass::kRights1),
                rs.text(0, vgpass::kRights2), rs.text(0, vgpass::kRights3), position, n))
        return true;
    ShowMsg(QStringLiteral("错误: 权限不足"), 2);
    return false;
}

} // namespace qw
