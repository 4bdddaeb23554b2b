/*
 * Checks, completes and classifies account numbers against the chart of the open year. The parent
 * and leaf tests rest on key order: sub-accounts directly follow their account, so a look at the
 * next number is enough. Classification compares a number with two cached lists, the parameter
 * accounts and the asset-class accounts, and then, when asked, with the control accounts in the
 * database. The cache fills on first use and stays until it is loaded again or discarded, so
 * changed parameters are not seen before that. The open-item class found this way decides which
 * keys a voucher line gets.
 */
#include "frame/rules/Accounts.h"

#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppConstants.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/TextLists.h"
#include "frame/shell/UiPort.h"

#include <QDateTime>
#include <optional>

namespace qw {

namespace {

std::shared_ptr<Database> yearDb() { return DataDatabase().get(); }

// The chart row of an account in the open year, when there is one.
std::optional<QVariantMap> chartRow(const QString& account)
{
    const ResultSet rs = Query(yearDb(), acsbj::kTable)
                             .select({acsbj::kSbjNo, acsbj::kMidNo})
                             .where(Cond::eq(acsbj::kSbjNo, account))
                             .exec();
    if (rs.isEmpty())
        return std::nullopt;
    return QVariantMap{{acsbj::kMidNo, rs.value(0, acsbj::kMidNo)}};
}

// The number of the account after `account` in key order; empty at the end.
QString nextAccount(const QString& account)
{
    const QVariant v = Query(yearDb(), acsbj::kTable)
                           .select({acsbj::kSbjNo})
                           .where(Cond::gt(acsbj::kSbjNo, account))
                           .orderBy(acsbj::kSbjNo)
                           .limit(1)
                           .scalar();
    return v.isValid() ? v.toString().trimmed() : QString();
}

// Tables of allowed accounts are ordered by user first.
bool orderedByUser(Table& chart)
{
    const QStringList f = chart.indexFields();
    // Such a table is searched with two values, user and account, so an index on the user name
    // alone does not qualify.
    return f.size() >= 2 && f.first().compare(acsbjr::kUserName, Qt::CaseInsensitive) == 0;
}

// Puts the chart on the first account at or after `account`; false when none.
// Tables of allowed accounts are searched within the current user's rows.
bool seekAtOrAfter(Table& chart, const QString& account)
{
    const bool byUser = orderedByUser(chart);
    if (byUser)
        chart.findNearest({CurrentUserName, account});
    else
        chart.findNearest({account});
    if (!chart.hasRecord())
        return false;
    // When the user has no row at or after the account, the search can land on another user's row,
    // which counts as nothing found.
    if (byUser && chart.field(acsbjr::kUserName).asString() != CurrentUserName)
        return false;
    // Past the end the search stays on the last row.
    return chart.field(acsbj::kSbjNo).asString().trimmed() >= account;
}

// The account after `account` in the chart's order; empty when none. The
// table is left wherever the search took it.
QString followingInTable(Table& chart, const QString& account)
{
    // The search may land on the account itself or already beyond it. With 1101, 110101 and 1102
    // in the chart, 1101 is found and one step gives 110101, while 1100 lands on 1101, which is
    // the answer without a step.
    if (!seekAtOrAfter(chart, account))
        return {};
    QString cur = chart.field(acsbj::kSbjNo).asString().trimmed();
    if (cur == account) {
        chart.next();
        if (chart.eof())
            return {};
        cur = chart.field(acsbj::kSbjNo).asString().trimmed();
    }
    return cur;
}

// Puts a table back on its row when the scope ends, with its controls disabled in between. It
// holds only a reference, so the table must outlive it.
struct KeepPosition {
    Table& t;
    Table::Bookmark mark;
    explicit KeepPosition(Table& table) : t(table), mark(table.bookmark()) { t.disableControls(); }
    ~KeepPosition()
    {
        // An exception must not leave a destructor, and the controls have to be enabled again even
        // when the row cannot be found any more.
        try {
            if (mark.valid())
                t.gotoBookmark(mark);
        } catch (...) {
        }
        t.enableControls();
    }
};

// The flag is separate from the lists because an empty asset list is a valid result of loading and
// must not cause another read.
struct ParamCache {
    bool loaded = false;
    QStringList codes;
    QStringList assets;
};

ParamCache& paramCache()
{
    static ParamCache c;
    return c;
}

void ensureParams()
{
    if (!paramCache().loaded)
        LoadParamAccounts();
}

} // namespace

// ---------------------------------------------------------------- numbers

QString FormatAccountNo(const QString& account)
{
    if (account.size() <= kMainAccountLength)
        return account;
    // The sub-account part is cut to the six columns the edit mask has room for, so a wider number
    // is shown shortened.
    return account.left(kMainAccountLength) + QLatin1Char('.') + DbcsLeft(account.mid(kMainAccountLength), 6);
}

QString AccountNoFromText(const QString& text)
{
    // The mask's fill character can only stand after what was typed.
    QString t = text.trimmed();
    // The fill goes first, so that a point left at the end can be recognised: "1101.02____"
    // becomes "1101.02" and then 110102, and "1101.______" becomes 1101. Only a point directly
    // after the main account is dropped; one elsewhere stays in the text.
    while (t.endsWith(QLatin1Char('_')) || t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    if (t.size() > kMainAccountLength && t.at(kMainAccountLength) == QLatin1Char('.'))
        t.remove(kMainAccountLength, 1);
    return t.trimmed();
}

AccountNoFault CheckAccountNoText(const QString& account)
{
    // The first fault found is the one reported. This test must stay first, because the digit loop
    // below reads four characters without checking the length again.
    if (account.size() < kMainAccountLength)
        return AccountNoFault::MainMissing;
    if (DbcsWidth(account) > kAccountNoLength)
        return AccountNoFault::TooLong;
    for (int i = 0; i < kMainAccountLength; ++i) {
        // Comparing with '0' and '9' admits ASCII digits only; QChar::isDigit would also take the
        // digits of other scripts.
        const QChar c = account.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return AccountNoFault::BadMain;
    }
    for (int i = kMainAccountLength; i < account.size(); ++i) {
        const QChar c = account.at(i);
        // U+FFFD stands where text could not be decoded, so a number holding it is refused.
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar(0xFFFD))
            return AccountNoFault::BadChars;
    }
    return AccountNoFault::None;
}

QString AccountEditMask(bool topLevel)
{
    return topLevel ? QStringLiteral("9999;0;_") : QStringLiteral("9999.cccccc;0;_");
}

// Eleven is the ten columns of a full number plus the point of the mask.
int AccountDisplayWidth(bool topLevel) { return topLevel ? 4 : 11; }
int AccountEditMaxLength(bool topLevel) { return topLevel ? 4 : 11; }

void SetAccountFieldMask(const Field& field, bool topLevel)
{
    if (!field)
        return;
    FieldProps& p = field.props();
    p.displayWidth = AccountDisplayWidth(topLevel);
    p.editMask = AccountEditMask(topLevel);
    // The getText handler puts in the point, which the stored number lacks. For a top-level field
    // a handler set earlier stays as it is.
    if (!topLevel)
        p.getText = [](const Field& f) { return FormatAccountNo(f.asString()); };
}

int AccountFieldColumns(const Field& field)
{
    if (!field)
        return 0;
    const QString mask = field.props().editMask;
    // The field is recognised by the text of its mask alone, so a mask that differs in any
    // character gives 0.
    if (mask == AccountEditMask(false))
        return kAccountNoLength;
    return mask == AccountEditMask(true) ? kMainAccountLength : 0;
}

// ---------------------------------------------------------------- checks

bool CheckAccount(const QString& accountIn, const QString& categoryIn, const QString& classIn, int kind,
                  bool showMessage, bool allowParent)
{
    const QString account = accountIn.trimmed();
    // A number wider than the field can be no account (a lookup would cut it).
    if (account.isEmpty() || DbcsWidth(account) > kAccountNoLength)
        return false;
    QString category = categoryIn.trimmed();
    QString cls = classIn.trimmed();
    bool result = false;
    // The account is looked up only when the category is missing or mere existence is asked for.
    // With a category given and another kind, neither the existence of the account nor allowParent
    // plays a part.
    if (category.isEmpty() || kind == 0) {
        const auto row = chartRow(account);
        if (!row)
            return false;
        if (!allowParent && HasChildAccounts(account))
            return false;
        if (kind == 0)
            return true;
        result = true;
        category = row->value(acsbj::kMidNo).toString().trimmed();
    }
    if (cls.isEmpty()) {
        const ResultSet rs = Query(yearDb(), acmid::kTable)
                                 .select({acmid::kBigNo})
                                 .where(Cond::eq(acmid::kMidNo, category))
                                 .exec();
        // An unknown category leaves the class open. The answer is then true if the account itself
        // was found above, and false if the category came from the caller.
        if (rs.isEmpty())
            return result;
        cls = rs.text(0, acmid::kBigNo).trimmed();
    }
    if (kind == 1) {
        // This compares text, not numbers: "4" and "51" pass, "3" does not.
        result = cls >= QLatin1String("4");
        if (!result && showMessage)
            ShowMsg(QStringLiteral("%1 非预算科目").arg(account), 2);
    } else if (kind == 2) {
        result = cls.startsWith(QLatin1Char('1')) || cls.startsWith(QLatin1Char('2'))
              || cls.startsWith(QLatin1Char('3'));
        if (!result && showMessage)
            ShowMsg(QStringLiteral("%1 非固定资产负债科目").arg(account), 2);
    }
    return result;
}

bool CompleteAccountNo(QString& account, const std::function<void(Table&)>& callback)
{
    const QString typed = account;
    if (typed.isEmpty())
        return false;
    TablePtr chart = OpenTable(acsbj::kTable);
    // Closes the chart on each way out, also when the callback throws. The callback must therefore
    // not keep the table it is given.
    struct Closer {
        TablePtr& t;
        ~Closer() { CloseTable(t); }
    } closer{chart};
    if (!chart->locate(acsbj::kSbjNo, typed, LocateOptions{false, true}))
        return false;
    const QString found = chart->field(acsbj::kSbjNo).asString().trimmed();
    // On the first match in key order: a next account that also holds the
    // typed text, anywhere, makes it ambiguous.
    const auto mark = chart->bookmark();
    chart->next();
    // An exact number can be ambiguous too: if the search for 1101 stops on 1101 and 110101
    // follows, nothing is completed and the caller's text stays unchanged.
    const bool unique = chart->eof() || !chart->field(acsbj::kSbjNo).asString().contains(typed);
    if (!unique)
        return false;
    // The look ahead moved the chart, and the callback expects it on the account found.
    chart->gotoBookmark(mark);
    account = found;
    if (callback)
        callback(*chart);
    return true;
}

bool HasChildAccounts(const QString& account)
{
    const QString a = account.trimmed();
    if (a.isEmpty())
        return false;
    // With 1101 given, a following 110101 makes it a parent, a following 1102 does not. This asks
    // the database, so no open table is moved.
    return StartsWith(a, nextAccount(a));
}

bool IsLeafAccount(const QString& account, Table& chart)
{
    const QString a = account.trimmed();
    KeepPosition keep(chart);
    const QString next = followingInTable(chart, a);
    // The last account of the table has no follower and counts as a leaf. Only rows of the given
    // table matter: where it lists an account without its sub-accounts, that account is a leaf.
    return next.isEmpty() || !StartsWith(a, next);
}

QString FirstSubAccount(const QString& account, Table& chart)
{
    const QString a = account.trimmed();
    KeepPosition keep(chart);
    const QString next = followingInTable(chart, a);
    // An account without sub-accounts gives itself, so the result is empty only for an empty
    // account. The number found may be a parent in its turn.
    return !next.isEmpty() && StartsWith(a, next) ? next : a;
}

// ---------------------------------------------------------------- role accounts

const QStringList& ParamAccountCodes()
{
    // The reference points into the shared cache. Loading again or discarding changes the list
    // behind it, so a caller that needs the old codes afterwards must copy them.
    ensureParams();
    return paramCache().codes;
}

const QStringList& AssetClassAccounts()
{
    ensureParams();
    return paramCache().assets;
}

// Only reports the state; unlike the two lists above, asking does not load anything.
bool ParamAccountsLoaded() { return paramCache().loaded; }

void DiscardParamAccounts()
{
    ParamCache& c = paramCache();
    c.loaded = false;
    c.codes.clear();
    c.assets.clear();
}

void LoadParamAccounts()
{
    auto db = yearDb();
    QStringList codes;
    const ResultSet par = Query(db, accpar::kTable).select(ParamAccountFields).limit(1).exec();
    // Each field adds exactly one code, even when the table has no row, because the position in
    // the list is the role number used by LineRole.
    for (const QString& name : ParamAccountFields) {
        const QString v = par.isEmpty() ? QString() : par.text(0, name).trimmed();
        // An empty code would be the beginning of any number. "-1" is the beginning of none, as
        // account numbers start with digits, and it keeps the later positions in place.
        if (v.isEmpty())
            codes << QStringLiteral("-1");
        else if (name.left(4) == QLatin1String("SBJ_"))
            codes << v.left(kMainAccountLength);
        else
            codes << v;
    }
    QStringList assets;
    // Folders made before the asset classes existed have none.
    if (db->hasTable(fxcla::kTable)) {
        const ResultSet rs = Query(db, fxcla::kTable).select({fxcla::kSbjNo1}).exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString a = rs.text(i, fxcla::kSbjNo1).trimmed();
            if (!a.isEmpty())
                assets << a;
        }
    }
    // The cache is changed only after both reads are done, so an exception in a query leaves the
    // earlier lists as they were.
    ParamCache& c = paramCache();
    c.codes = codes;
    c.assets = assets;
    c.loaded = true;
}

bool IsControlAccount(const QString& account)
{
    return Query(yearDb(), acc12::kTable).where(Cond::eq(acc12::kSbjNo, account.trimmed())).exists();
}

namespace {

bool isAssetClassAccount(const QString& account)
{
    // The whole number must match here, unlike the parameter accounts, which match by their
    // beginning: a sub-account of an asset-class account does not count.
    for (const QString& a : AssetClassAccounts())
        if (a.compare(account, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

OpenItemClass OpenItemKind(const QString& accountIn, bool checkControl, double amount)
{
    const QString account = accountIn.trimmed();
    const int p = IndexOfPrefix(ParamAccountCodes(), account);
    if (p == RoleReceivables || p == RolePayables)
        return OpenItemPartner;
    // Position 9, the material allowances, is left out on purpose of this range and is treated as
    // a register line below.
    if ((p >= RolePurchases && p < RoleMaterialAllowances) || p == RoleRawMaterials)
        return OpenItemStock;
    // A zero amount counts as the register's side for both taxes, but an asset-class line of zero
    // gets no open item.
    if (p == RoleInputTax)
        return amount < 0 ? OpenItemNone : OpenItemRegister;
    if (p == RoleOutputTax)
        return amount > 0 ? OpenItemNone : OpenItemRegister;
    if (p == RoleMaterialAllowances || p == RoleNotesReceivable || p == RoleNotesPayable)
        return OpenItemRegister;
    // Positions 0 to 16 are all settled above, so a parameter account takes precedence over an
    // asset-class or control account with the same number.
    if (isAssetClassAccount(account))
        return amount > 0 ? OpenItemAsset : OpenItemNone;
    // The control accounts are not cached. Testing them last, and only on request, saves a query
    // for the lines already decided.
    if (checkControl && IsControlAccount(account))
        return OpenItemControl;
    return OpenItemNone;
}

LineRole ParamAccountKind(const QString& accountIn, bool checkControl)
{
    const QString account = accountIn.trimmed();
    const int p = IndexOfPrefix(ParamAccountCodes(), account);
    // The position is used directly as the role, so the order of ParamAccountFields and the values
    // of LineRole must change together. The amount plays no part: an asset-class credit is still
    // RoleAsset here.
    if (p >= 0)
        return LineRole(p);
    if (isAssetClassAccount(account))
        return RoleAsset;
    if (checkControl && IsControlAccount(account))
        return RoleControl;
    return RoleOrdinary;
}

OpenItemKeys OpenItemKeysOf(const QString& account, double amount, const QString& dsp, bool checkControl)
{
    OpenItemKeys k;
    k.kind = OpenItemKind(account, checkControl, amount);
    // The clock is read once, so the time and the stamp of a line belong to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const QString timeText = FormatTimeText(now.time());
    // A stamp that groups with no other line.
    const QString stamp = QLatin1Char('*') + FormatDateTimeText(now).mid(2, 17);
    if (k.kind == OpenItemPartner) {
        k.keyRp = DbcsLeft(dsp, 8);
        k.keyPrd = stamp;
    } else if (k.kind == OpenItemStock) {
        k.keyRp = timeText;
        k.keyPrd = DbcsLeft(dsp, 18);
    } else {
        k.keyRp = timeText;
        k.keyPrd = stamp;
    }
    return k;
}

OpenItemClass SetOpenItemKeys(Table& line, bool checkControl)
{
    // Account, amount and DSP_NAME must already be in the line. When one of them changes later,
    // the keys have to be set again.
    const OpenItemKeys k = OpenItemKeysOf(line.field(acjrm::kSbjNo).asString(), line.field(acjrm::kJramt).asFloat(),
                                          line.field(acjrm::kDspName).asString(), checkControl);
    line.setValue(acjrm::kKeyRp, k.keyRp);
    line.setValue(acjrm::kKeyPrd, k.keyPrd);
    return k.kind;
}

// ---------------------------------------------------------------- tax code lists

void LoadTaxTypeItems(QStringList& list) { list = TaxKindNames; }
// These loaders replace what the list held; they do not append.
void LoadOutputFormatItems(QStringList& list) { list = OutputInvoiceFormats; }
void LoadInputFormatItems(QStringList& list) { list = InputInvoiceFormats; }
void LoadDeductionItems(QStringList& list) { list = DeductionCodeNames; }

bool IsLcKindCode(const QString& text)
{
    const QString t = text.toUpper();
    return t == QLatin1String("E") || t == QLatin1String("O") || t == QLatin1String("S");
}

QString LastDescendantAccount(const QString& account)
{
    const QString a = account.trimmed();
    if (a.isEmpty())
        return a;
    const QVariant next = Query(DataDatabase().get(), acsbj::kTable)
                              .select({acsbj::kSbjNo})
                              .where(Cond::gt(acsbj::kSbjNo, a))
                              .orderBy(acsbj::kSbjNo)
                              .limit(1)
                              .scalar();
    const QString n = next.toString().trimmed();
    // With 1101, 110101 and 110102 in the chart, 1101 gives 110101, not 110102. At the end of the
    // chart the query yields no value, the text is empty and the account itself comes back.
    return n.size() > a.size() && n.startsWith(a) ? n : a;
}

} // namespace qw
