/*
 * Keeps the users, the rights of each user and the accounts that a restricted user may use, with
 * one window for each. Rights are single characters: PRIGHTS has one for each function code,
 * RIGHTS1 to RIGHTS3 together have one for each item, and one routine changes both so that they
 * agree. The users table leads: the rights editor works on its current row, and the users window
 * narrows the accounts table to that row's user. Each window decides in CanDoAction whether an
 * action may start, and the users window and the accounts window check a new key again there
 * before saving.
 */
#include "frame/session/UserRights.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Passwords.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Rights.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kAdmin = QStringLiteral("ADMIN");
const QString kNotChangeable = QStringLiteral("系统内定用户．已登录用户不可更改  ");
const QString kCancelAsk = QStringLiteral("是否确定取消所作的修改 ?");
const QStringList kRightFields = {vgpass::kPrights, vgpass::kRights1, vgpass::kRights2, vgpass::kRights3};

// Cuts or pads to exactly `width`. Stored texts may be shorter than their field, and the flag code
// writes by index, which needs every position to exist.
QString fixed(QString s, int width)
{
    s = s.left(width);
    return s + QString(width - s.size(), QLatin1Char(' '));
}

// A key's text as saving checks it again: without its trailing blanks.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The upper limit is the length of PRIGHTS, where code n owns character n: "044" is character 44.
// Text that is no number is refused as well.
bool parseRightCode(const QString& code, int& n)
{
    bool ok = false;
    n = code.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 250;
}

} // namespace

// Sets the flag of a whole function (position below 1) or of one item, and keeps the other level
// in step. `groupItems` must hold all item positions of the function, because the function's own
// flag is worked out from them. A bad code, a closed table or a position above 750 changes
// nothing.
void WriteRightFlag(const QString& code, int position, bool value, const QList<int>& groupItems, Table& dataset)
{
    int n = 0;
    if (!dataset.isOpen() || !parseRightCode(code, n) || position > 750)
        return;
    QString codes = fixed(dataset.field(vgpass::kPrights).asString(), 250);
    // The three fields are joined so that an item's position can serve directly as an index: 280
    // is index 279, which falls on character 30 of RIGHTS2 when the string is split again below.
    QString items = fixed(dataset.field(vgpass::kRights1).asString(), 250)
                  + fixed(dataset.field(vgpass::kRights2).asString(), 250)
                  + fixed(dataset.field(vgpass::kRights3).asString(), 250);
    const QChar flag = value ? QLatin1Char('1') : QLatin1Char(' ');
    // The function as a whole: all its items take the same flag, so clearing it clears each of
    // them.
    if (position < 1) {
        codes[n - 1] = flag;
        for (int p : groupItems)
            if (p >= 1 && p <= 750)
                items[p - 1] = flag;
    } else {
        items[position - 1] = flag;
        // The function stays on as long as one item is on. With items 278, 279 and 280, clearing
        // 279 while 280 is "1" keeps the function's flag; clearing the last one drops it.
        bool any = value;
        for (int p : groupItems)
            if (!any && p != position && p >= 1 && p <= 750 && items[p - 1] == QLatin1Char('1'))
                any = true;
        codes[n - 1] = any ? QLatin1Char('1') : QLatin1Char(' ');
    }
    const bool wasEditing = dataset.isEditing();
    if (!wasEditing)
        EditWithRetry(dataset);
    dataset.setValue(vgpass::kPrights, codes);
    dataset.setValue(vgpass::kRights1, items.mid(0, 250));
    dataset.setValue(vgpass::kRights2, items.mid(250, 250));
    dataset.setValue(vgpass::kRights3, items.mid(500, 250));
    // Posts only an edit begun here. A caller that was already editing keeps the flags in its open
    // edit and can still give them up.
    if (!wasEditing)
        dataset.post();
}

// The comparison with ADMIN is exact, letter case included.
bool IsUserChangeable(const QString& user, const QString& logonMark)
{
    return user != kAdmin && logonMark != QLatin1String("1");
}

// A table without a record counts as not changeable, so callers need no test of their own.
bool IsUserChangeable(Table& users)
{
    if (!users.hasRecord())
        return false;
    return IsUserChangeable(users.field(vgpass::kUserName).asString(),
                            users.field(vgpass::kLogon).asString());
}

// ---------------------------------------------------------------- users window

UsersWindow::UsersWindow(QObject* parent) : EntryController(parent)
{
    // The hooks are added before the table is handed over, since `users` is empty after the move.
    // The labels hang on afterOpen and so are set at each opening.
    auto users = std::make_unique<Table>(SysDatabase().get(), vgpass::kTable);
    users->afterOpen.add([](Table& t) {
        t.field(vgpass::kUserName).props().displayLabel = QStringLiteral("用户名称");
        t.field(vgpass::kPassword).props().displayLabel = QStringLiteral("用户密码");
        t.field(vgpass::kCtrluser).props().displayLabel = QStringLiteral("管制用户");
        t.field(vgpass::kAutoquit).props().displayLabel = QStringLiteral("借贷分离");
        t.field(vgpass::kLogon).props().displayLabel = QStringLiteral("登录");
        t.field(vgpass::kPcid).props().displayLabel = QStringLiteral("机号");
        t.field(vgpass::kLogtime).props().displayLabel = QStringLiteral("登录时间");
    });
    // Each move to another user brings that user's allowed accounts into view.
    users->afterScroll.add([this](Table&) { linkAllowed(); });
    SetMasterDataSet(std::move(users));
    m_list.setTable(MasterDataSet());
    m_allowed = std::make_unique<Table>(DataDatabase().get(), acsbjr::kTable);
    // Only a fresh user gets the default; while m_copying is set the field is left alone. In spite
    // of its name, AUTOQUIT holds the debit and credit entry setting, as BeforeWrite shows.
    Buffer().onNewRecord.add([this](Table& t) {
        if (!m_copying)
            t.setValue(vgpass::kAutoquit, MainlandMode);
    });
    SetBaseCaption(QStringLiteral("用户资料"));
    RightCode = QStringLiteral("044");
    SetTextFieldList = vgpass::kUserName;
}

UsersWindow::~UsersWindow()
{
    Destroy();
}

// The accounts table is opened once, however often this runs. Scrolls before that found it closed
// and set no range, so the link is made up for at the end.
void UsersWindow::Create()
{
    EntryController::Create();
    if (!m_allowedOpened) {
        OpenDataSetCounted(*m_allowed);
        m_allowedOpened = true;
    }
    linkAllowed();
}

void UsersWindow::Destroy()
{
    if (m_allowedOpened && m_allowed) {
        // Cleared before the close, so that a second call, such as the one from the destructor,
        // does not close the counted table twice.
        m_allowedOpened = false;
        try {
            // A failure to close is swallowed so that the base class still gets its Destroy.
            CloseDataSetCounted(*m_allowed);
        } catch (...) {
        }
    }
    EntryController::Destroy();
}

// Narrows the accounts table to the current user by giving the same name as lower and upper bound.
// During an edit the range stays put, so a scroll cannot switch the accounts to another user.
void UsersWindow::linkAllowed()
{
    if (!m_allowed || !m_allowed->isOpen() || IsEditing())
        return;
    Table* users = MasterDataSet();
    const QString user = users && users->hasRecord() ? users->field(vgpass::kUserName).asString() : QString();
    m_allowed->setRange({user}, {user});
}

// The flag, not the text, says that a password was entered: PostBuffers can so tell an emptied
// field from an untouched one.
void UsersWindow::SetPasswordText(const QString& text)
{
    m_password = text;
    m_passwordTyped = true;
}

// A new user's name is free to type. In an edit the stored row decides, so the name of ADMIN or of
// a user marked as logged on stays fixed.
bool UsersWindow::UserNameEditable()
{
    return State() == StNew || (State() == StEdit && IsUserChangeable(*MasterDataSet()));
}

// Only a restricted user, with CTRLUSER 1, has a list of allowed accounts.
bool UsersWindow::AccountsActionEnabled()
{
    Table* t = MasterDataSet();
    return State() == StBrowse && t->hasRecord() && t->field(vgpass::kCtrluser).asInteger() == 1;
}

bool UsersWindow::CanOpenAllowedAccounts()
{
    return AccountsActionEnabled() && CanDoAction(13);
}

bool UsersWindow::CanDoAction(int action)
{
    Table* t = MasterDataSet();
    // On an empty table, actions outside the range ActNew to ActSave are refused before any right
    // is looked up.
    if ((action < ActNew || action > ActSave) && t->isEmpty())
        return false;
    switch (action) {
    case ActDelete:
        if (!CheckRight(CurrentUserName, QStringLiteral("044"), 280))
            return false;
        // The callback gives an empty text for a user that may be deleted, else the reason against
        // it.
        return ConfirmDelete([t] { return IsUserChangeable(*t) ? QString() : kNotChangeable; });
    case ActEdit:
        return CheckRight(CurrentUserName, QStringLiteral("044"), 279);
    case ActNew:
        return CheckRight(CurrentUserName, QStringLiteral("044"), 278);
    case ActCancel:
        return ShowMsg(kCancelAsk, 3) == 1;
    case ActSave: {
        // The name is checked once more as it will be stored: "LEE  " goes through as "LEE", so
        // trailing blanks cannot make it look different from an existing user.
        Field f = DS().table()->field(vgpass::kUserName);
        SetFieldText(f, withoutTrailingBlanks(f.asString()));
        return true;
    }
    default:
        return true;
    }
}

// Only the user name has rules here, as it is the key of the table; other fields go to the base
// class. The blank test trims a copy, and the text is assigned as it was typed.
void UsersWindow::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(vgpass::kUserName, Qt::CaseInsensitive) != 0) {
        EntryController::SetFieldText(field, text);
        return;
    }
    const QString label = QStringLiteral("用户名称");
    if (text.trimmed().isEmpty()) {
        // The view may be absent, so the focus is moved only when there is one, and before the
        // message appears.
        if (view())
            view()->focusDataEdit(vgpass::kUserName);
        ShowMsg(QStringLiteral("%1 必须输入!").arg(label), 1);
    }
    if (!IsKeyFree(*MasterDataSet(), vgpass::kUserName, {text}, State() == StEdit)) {
        if (view())
            view()->focusDataEdit(vgpass::kUserName);
        ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(label + QLatin1Char(' ') + text), 1);
    }
    field.assignText(text);
}

// When the row being saved is that of CurrentUserName, the running program takes over the entry
// setting at once, without a new logon. Other users' rows do not touch it.
void UsersWindow::BeforeWrite(int kind)
{
    if (kind == WkDelete)
        return;
    if (Buffer().field(vgpass::kUserName).asString() == CurrentUserName)
        UseDebitCreditEntry = Buffer().field(vgpass::kAutoquit).asBoolean();
}

// A password typed earlier must not reach the next record, so text and flag are cleared together
// here, in PrepareEdit and in CancelEdit.
void UsersWindow::PrepareNew()
{
    m_password.clear();
    m_passwordTyped = false;
    EntryController::PrepareNew();
}

void UsersWindow::PrepareEdit()
{
    m_password.clear();
    m_passwordTyped = false;
    EntryController::PrepareEdit();
}

void UsersWindow::CancelEdit()
{
    m_password.clear();
    m_passwordTyped = false;
    EntryController::CancelEdit();
}

void UsersWindow::StateChanged(int state)
{
    // Stored, or given up: the typing goes. A save that did not go through
    // comes back to the edit with it.
    if (state == StBrowse) {
        m_password.clear();
        m_passwordTyped = false;
    }
    EntryController::StateChanged(state);
}

// A new user always gets a hash, even of an empty text when nothing was typed; an edited one gets
// it only after typing, so the stored hash otherwise stays. The hash is made from m_password each
// time, so a repeated save does not hash a hash. It has to be set before the base class posts.
void UsersWindow::PostBuffers()
{
    Table& b = Buffer();
    if (b.isEditing() && (m_passwordTyped || State() == StNew))
        b.setValue(vgpass::kPassword, HashPassword(m_password));
    EntryController::PostBuffers();
}

// Puts the list on the master table again, which ShowSavedBuffers may have switched to the edit
// buffer.
void UsersWindow::FinishWrite(int kind)
{
    EntryController::FinishWrite(kind);
    m_list.setTable(MasterDataSet());
}

void UsersWindow::ShowSavedBuffers()
{
    EntryController::ShowSavedBuffers();
    m_list.setTable(&Buffer());
}

// When a password was typed, the user is also told to find out by logging on with it, since the
// stored hash does not show on sight which one holds.
QString UsersWindow::UnknownOutcomeHint()
{
    if (!m_passwordTyped)
        return EntryController::UnknownOutcomeHint();
    return QStringLiteral("新密码是否已生效, 伺服器恢复后以新密码登录一次即可知道 (能登录即已存入, 否则旧密码仍然有效); ")
         + EntryController::UnknownOutcomeHint();
}

// ---------------------------------------------------------------- rights editor

RightsEditor::RightsEditor(Table* users, QObject* parent) : EntryController(parent)
{
    SetMasterDataSet(users);
    Modal = true;
    RightCode = QStringLiteral("044");
    const QString user = users && users->hasRecord() ? users->field(vgpass::kUserName).asString() : QString();
    SetBaseCaption(QStringLiteral("用户权限 - ") + user);
}

void RightsEditor::Create()
{
    // The editor works on the user the users window stands on.
    Table* users = MasterDataSet();
    // The base class's Create may move the table, so the row is marked before and found again
    // after. This must be done before FillGroups, which reads the flags of the current user.
    const auto mark = users ? users->bookmark() : Table::Bookmark();
    EntryController::Create();
    if (mark.valid())
        users->gotoBookmark(mark);
    FillGroups();
}

// Position -1 asks for the function's own flag, a positive one for an item. Without a record
// everything reads as not granted.
bool RightsEditor::flag(const QString& code, int position)
{
    Table* t = rights();
    if (!t || !t->hasRecord())
        return false;
    return ReadRightFlag(t->field(vgpass::kPrights).asString(), t->field(vgpass::kRights1).asString(),
                         t->field(vgpass::kRights2).asString(), position, code,
                         t->field(vgpass::kRights3).asString());
}

// Lists the functions that have a glyph, which leaves the catalogue's groups out, and reads each
// flag afresh from rights().
void RightsEditor::FillGroups()
{
    const int keep = m_group;
    m_groups.clear();
    const ResultSet rs = Query(MasterDataSet()->databasePtr(), vgpri::kTable)
                             .select({vgpri::kFunNo, vgpri::kFunName})
                             .where(!Cond::isEmpty(vgpri::kGlyph))
                             .orderBy(vgpri::kFunNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        Entry e;
        e.funNo = rs.text(i, vgpri::kFunNo);
        e.name = rs.text(i, vgpri::kFunName);
        e.checked = flag(e.funNo, -1);
        m_groups << e;
    }
    // During an edit the selection is kept, so Inherit does not throw the user back to the top:
    // group 4 of 10 stays 4. In other states it returns to 0, and without groups it is -1.
    m_group = m_groups.isEmpty() ? -1 : (keep >= 0 && keep < m_groups.size() && State() == StEdit ? keep : 0);
    fillItems();
}

void RightsEditor::SelectGroup(int index)
{
    if (index < 0 || index >= m_groups.size())
        return;
    m_group = index;
    fillItems();
}

// Rebuilds the items of the selected group. An item's number is also its position among the 750
// item flags. listsChanged goes out even when nothing is found, so that the view drops the old
// rows.
void RightsEditor::fillItems()
{
    m_items.clear();
    m_item = -1;
    if (m_group >= 0) {
        const QString funNo = m_groups[m_group].funNo;
        const ResultSet rs = Query(MasterDataSet()->databasePtr(), vgprim::kTable)
                                 .select({vgprim::kItem, vgprim::kSubName})
                                 .where(Cond::eq(vgprim::kFunNo, funNo))
                                 .orderBy(vgprim::kItem)
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            Entry e;
            e.funNo = funNo;
            e.item = rs.value(i, vgprim::kItem).toInt();
            e.name = rs.text(i, vgprim::kSubName);
            e.checked = flag(funNo, e.item);
            m_items << e;
        }
        if (!m_items.isEmpty())
            m_item = 0;
    }
    Q_EMIT listsChanged();
}

bool RightsEditor::ClickGroup(int index, bool checked)
{
    if (State() != StEdit || index < 0 || index >= m_groups.size()) {
        Q_EMIT listsChanged();   // the click is undone
        return false;
    }
    // The group must be selected first: the positions below come from m_items, which would
    // otherwise belong to another function.
    if (index != m_group)
        SelectGroup(index);
    QList<int> positions;
    for (const Entry& e : std::as_const(m_items))
        positions << e.item;
    WriteRightFlag(m_groups[index].funNo, -1, checked, positions, *rights());
    m_groups[index].checked = checked;
    // The entries are brought in line by hand with what WriteRightFlag did, which saves reading
    // both lists again.
    for (Entry& e : m_items)
        e.checked = checked;
    Q_EMIT listsChanged();
    return true;
}

bool RightsEditor::ClickItem(int index, bool checked)
{
    if (State() != StEdit || m_group < 0 || index < 0 || index >= m_items.size()) {
        Q_EMIT listsChanged();
        return false;
    }
    // All items of the group are passed, not just the clicked one, because WriteRightFlag needs
    // them to decide the function's flag.
    QList<int> positions;
    for (const Entry& e : std::as_const(m_items))
        positions << e.item;
    WriteRightFlag(m_groups[m_group].funNo, m_items[index].item, checked, positions, *rights());
    m_items[index].checked = checked;
    // The same rule as in WriteRightFlag, applied to the entries shown; the two must stay alike,
    // or the check marks would differ from the stored flags.
    bool any = false;
    for (const Entry& e : std::as_const(m_items))
        any = any || e.checked;
    m_groups[m_group].checked = any;
    m_item = index;
    Q_EMIT listsChanged();
    return true;
}

// Replaces all four right fields by those stored for another user; nothing is merged. The values
// go into the open edit, so they count only once it is saved. The user's own name, an empty one or
// an unknown one changes nothing.
bool RightsEditor::Inherit(const QString& fromUser)
{
    if (State() != StEdit || fromUser.isEmpty())
        return false;
    Table* t = rights();
    if (fromUser == t->field(vgpass::kUserName).asString())
        return false;
    const ResultSet rs = Query(MasterDataSet()->databasePtr(), vgpass::kTable)
                             .select(kRightFields)
                             .where(Cond::eq(vgpass::kUserName, fromUser))
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return false;
    for (const QString& f : kRightFields)
        t->setValue(f, rs.text(0, f));
    FillGroups();
    return true;
}

bool RightsEditor::CanDoAction(int action)
{
    Table* t = MasterDataSet();
    if ((action < ActNew || action > ActSave) && (!t->hasRecord() || t->isEmpty()))
        return false;
    switch (action) {
    case ActEdit:
        // Changing rights hangs on item 158, not on the 279 of the users window, so the two can be
        // granted separately.
        if (!CheckRight(CurrentUserName, QStringLiteral("044"), 158))
            return false;
        if (!IsUserChangeable(*t))
            ShowMsg(kNotChangeable, 1);
        return true;
    case ActCancel:
        return ShowMsg(kCancelAsk, 3) == 1;
    case ActNew:
    case ActDelete:
    case ActFind:
    case ActPreview:
        return false;   // the editor only edits
    default:
        return true;
    }
}

// The lists are read again on entering browse as well as edit, so marks clicked in an edit that
// was given up do not stay on the screen.
void RightsEditor::StateChanged(int state)
{
    EntryController::StateChanged(state);
    if (state == StBrowse || state == StEdit)
        FillGroups();
}

// ---------------------------------------------------------------- allowed accounts

AllowedAccountsWindow::AllowedAccountsWindow(Table* allowed, const QString& user, QObject* parent)
    : EntryController(parent), m_user(user)
{
    SetMasterDataSet(allowed);
    Modal = true;
    RightCode = QStringLiteral("044");
    SetBaseCaption(QStringLiteral("%1 --- %2").arg(user, QStringLiteral("管制用户可用科目")));
    SetTextFieldList = acsbjr::kSbjNo;
    // The user is not typed: a fresh row belongs to the user the window was opened for.
    Buffer().onNewRecord.add([this](Table& t) {
        if (!m_copying)
            t.setValue(acsbjr::kUserName, m_user);
    });
}

void AllowedAccountsWindow::Create()
{
    EntryController::Create();
    Table* t = MasterDataSet();
    // kUserName and kUsername are two different fields: the first says whose allowed account the
    // row is, the second is labelled as the one who first entered it.
    static const std::pair<QString, const char*> labels[] = {{acsbjr::kSbjNo, "科目代号"},
                                                             {acsbjr::kSbjName, "科目名称"},
                                                             {acsbjr::kSbjEname, "英文名称"},
                                                             {acsbjr::kUsername, "原建档者"}};
    for (const auto& [f, l] : labels)
        if (Field fld = t->findField(f))
            fld.props().displayLabel = QString::fromUtf8(l);
}

bool AllowedAccountsWindow::CanDoAction(int action)
{
    Table* t = MasterDataSet();
    if ((action < ActNew || action > ActSave) && t->isEmpty())
        return false;
    switch (action) {
    case ActDelete:
        // Adding, editing and deleting allowed accounts all hang on the single item 281.
        if (!CheckRight(CurrentUserName, QStringLiteral("044"), 281))
            return false;
        return AskDeleteShown();
    case ActEdit:
    case ActNew:
        return CheckRight(CurrentUserName, QStringLiteral("044"), 281);
    case ActCancel:
        return ShowMsg(kCancelAsk, 3) == 1;
    case ActSave:
        // The account is chosen in a new row only; an edited row keeps it and the names typed.
        if (State() == StNew) {
            Field f = DS().table()->field(acsbjr::kSbjNo);
            SetFieldText(f, withoutTrailingBlanks(f.asString()));
        }
        return true;
    default:
        return true;
    }
}

// Typing an account fills the whole row. A number that CompleteAccountNo accepts is copied
// directly; for others the picker starts from the text as typed, and Abort is called if nothing is
// chosen. Other fields go to the base class.
void AllowedAccountsWindow::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(acsbjr::kSbjNo, Qt::CaseInsensitive) != 0) {
        EntryController::SetFieldText(field, text);
        return;
    }
    QString account = text.trimmed();
    if (CompleteAccountNo(account)) {
        copyAccount(account);
        return;
    }
    if (!PickAccountForEdit(text))
        Abort();
}

// Returns false, with the row unchanged, when no picker is installed or when the choice is
// cancelled or empty.
bool AllowedAccountsWindow::PickAccountForEdit(const QString& start)
{
    if (!Pickers.pickAccount)
        return false;
    const std::optional<QString> picked = Pickers.pickAccount(start, true);
    if (!picked || picked->isEmpty())
        return false;
    copyAccount(*picked);
    return true;
}

void AllowedAccountsWindow::copyAccount(const QString& account)
{
    // The key is the pair of user and account: 1101 may be allowed to two users, but not twice to
    // the same one.
    if (!IsKeyFree(*MasterDataSet(), acsbjr::kUserName + QLatin1Char(';') + acsbjr::kSbjNo, {m_user, account}, State() == StEdit)) {
        if (view())
            view()->focusDataEdit(acsbjr::kSbjNo);
        ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(QStringLiteral("科目代号 ") + account), 1);
    }
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .where(Cond::eq(acsbj::kSbjNo, account))
                             .limit(1)
                             .exec();
    // Tested before the first setValue, so an unknown account leaves the row as it was.
    if (rs.isEmpty())
        Abort();
    Table* b = DS().table();
    static const std::pair<QString, QString> copied[] = {{acsbjr::kSbjNo, acsbj::kSbjNo},
                                                         {acsbjr::kSbjName, acsbj::kSbjName},
                                                         {acsbjr::kSbjEname, acsbj::kSbjEname},
                                                         {acsbjr::kMidNo, acsbj::kMidNo}};
    // The names are copied into the row, so a later change in the account table does not reach it
    // by itself. setValue is used instead of SetFieldText, which would call this method again for
    // the account number.
    for (const auto& [to, from] : copied)
        b->setValue(to, rs.value(0, from));
}

} // namespace qw
