/*
 * Loads, edits and saves which functions a user has in the tool box and in what order, with the
 * remaining ones kept as a catalogue tree. The order lives in one string, and a pair of helpers
 * turns it into a list of function numbers and back. The set-up object reads that string once when
 * it is built, splits the catalogue into a loaded list and a tree, and then works on these copies.
 * Adding or removing a function changes the copies, tells the sink and rewrites the stored string,
 * so no separate save is needed.
 */
#include "frame/session/ToolBoxStore.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/shell/CommandTable.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace qw {

namespace {

std::shared_ptr<Database> companyDb() { return SysDatabase().get(); }

// FUN_NO is matched as text, so the number is padded with zeros to three digits: 7 looks up "007".
QString functionNo(int number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

ResultSet boxUserRow(const QString& user)
{
    return Query(companyDb(), qrun::kTable).where(Cond::eq(qrun::kUserName, user)).limit(1).exec();
}

// The display code as the tree uses it: a code ending in "0" stands for its
// first two characters.
QString treeCode(QString code)
{
    // Trimming comes first, since a blank behind the "0" would hide it: "A10 " gives "A1", while
    // "A12" stays whole.
    code = code.trimmed();
    if (code.endsWith(QLatin1Char('0')))
        code = code.left(2);
    return code;
}

QChar lastUpper(const QString& code) { return code.isEmpty() ? QChar() : code.back().toUpper(); }

// Searches depth first, a node before its children. Groups carry a number too but are passed over.
const CatalogueNode* findIn(const CatalogueNode& n, int number)
{
    for (const auto& c : n.children) {
        if (c->isFunction() && c->number == number)
            return c.get();
        if (const CatalogueNode* f = findIn(*c, number))
            return f;
    }
    return nullptr;
}

// The last node in tree order whose code is `code`.
CatalogueNode* lastWithCode(CatalogueNode& n, const QString& code, CatalogueNode* found = nullptr)
{
    // `found` is handed on through the recursion, so a later match replaces an earlier one and a
    // subtree without a match gives back what it was given.
    for (const auto& c : n.children) {
        if (c->code == code)
            found = c.get();
        found = lastWithCode(*c, code, found);
    }
    return found;
}

// The function number that stands for a command having two (自定义损益表 is
// both 148 and 153): the set-up lists each command once.
int commandKey(int number)
{
    // With a row whose number is 148 and secondNumber 153, the key of 153 is 148. Comparing keys
    // instead of numbers is what makes the two count as one command.
    for (const CommandRow& r : CommandRows())
        if (r.secondNumber == number && r.number > 0)
            return r.number;
    return number;
}

bool keyInTree(const CatalogueNode& n, int key)
{
    for (const auto& c : n.children)
        if ((c->isFunction() && commandKey(c->number) == key) || keyInTree(*c, key))
            return true;
    return false;
}

} // namespace

QString ToolGlyphFolder() { return SystemFolder(1); }

// The map sorts by place, so its values come out in button order whatever the function numbers
// are. A string of code 34, a blank and code 33 has function 1 at place 1 and function 3 at place
// 0, which gives 3, 1. If two functions claim the same place, only the higher number is left.
QList<int> ToolOrderNumbers(const QString& order)
{
    QMap<int, int> places;
    for (int i = 0; i < order.size(); ++i) {
        const int c = order.at(i).unicode();
        if (c > 32)
            places.insert(c - 33, i + 1);
    }
    return places.values();
}

// The reverse of ToolOrderNumbers: the list 3, 1 puts code 33 at the third character and code 34
// at the first, with a blank between. A number below 1 has no character and is skipped, though its
// place is used up.
QString ToolOrderString(const QList<int>& numbers)
{
    QString s(FunctionCount, QLatin1Char(' '));
    for (int i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (n < 1)
            continue;
        // A number beyond the starting width lengthens the string; the blanks filled in read as
        // "not in the box".
        if (n > s.size())
            s.resize(n, QLatin1Char(' '));
        s[n - 1] = QChar(33 + i);
    }
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

UserToolBox ReadUserToolBox(const QString& user)
{
    UserToolBox box;
    const ResultSet rs = boxUserRow(user);
    // Without a row the defaults stand; hasRow tells this apart from a stored box that is hidden
    // and empty.
    if (rs.isEmpty())
        return box;
    box.hasRow = true;
    box.visible = rs.value(0, qrun::kIsTool).toBool();
    box.x = rs.value(0, qrun::kXPoint).toInt();
    box.y = rs.value(0, qrun::kYPoint).toInt();
    box.width = rs.value(0, qrun::kWidth).toInt();
    box.height = rs.value(0, qrun::kHeight).toInt();
    const QList<int> numbers = ToolOrderNumbers(rs.text(0, qrun::kPrights));
    // Leaving here keeps the IN list below from ever being empty.
    if (numbers.isEmpty())
        return box;
    QStringList keys;
    for (int n : numbers)
        keys << functionNo(n);
    const ResultSet cat = Query(companyDb(), vgpri::kTable)
                              .select({vgpri::kFunNo, vgpri::kFunName, vgpri::kGlyph})
                              .where(Cond::in(vgpri::kFunNo, QVariantList(keys.begin(), keys.end())))
                              .exec();
    // The query sets no order, so its rows are indexed by number and then picked in button order.
    QHash<QString, int> row;
    for (int i = 0; i < cat.size(); ++i)
        row.insert(cat.text(i, vgpri::kFunNo).trimmed(), i);
    for (int n : numbers) {
        const auto it = row.constFind(functionNo(n));
        if (it == row.constEnd())
            continue;
        box.functions.append({n, cat.text(*it, vgpri::kFunName).trimmed(),
                              cat.text(*it, vgpri::kGlyph).trimmed()});
    }
    return box;
}

bool WriteUserToolBoxState(const QString& user, bool visible, int x, int y, int width, int height)
{
    return Update(companyDb(), qrun::kTable)
               .set(qrun::kIsTool, visible)
               .set(qrun::kXPoint, x)
               .set(qrun::kYPoint, y)
               .set(qrun::kWidth, width)
               .set(qrun::kHeight, height)
               .where(Cond::eq(qrun::kUserName, user))
               .exec()
           > 0;
}

// The comparisons are strict, so a box exactly on the origin's edge goes home too. The 0, 0 of a
// newly made row does so with an origin of 0, 60, because 0 < 0 fails. Only the top left corner is
// tested, not the size.
QPoint ToolBoxPosition(QPoint stored, QPoint origin, QSize screen, QPoint home)
{
    if (origin.x() < stored.x() && stored.x() < screen.width() && origin.y() < stored.y()
        && stored.y() < screen.height())
        return stored;
    return home;
}

bool HasBuiltInGlyph(int number) { return (number >= 0 && number <= 155) || (number >= 186 && number <= 194); }

GlyphChoice ChooseToolGlyph(const QString& glyphPath, int number)
{
    const QFileInfo fi(glyphPath);
    const QString ext = fi.suffix().toLower();
    // An empty glyph name leaves the bare folder as path; isFile refuses that, so the function
    // gets the application's icon.
    const bool exists = !glyphPath.isEmpty() && fi.isFile();
    if (ext == QLatin1String("bmp"))
        return exists ? GlyphChoice{GlyphSource::File, glyphPath, number}
                      : GlyphChoice{GlyphSource::BuiltIn, QString(), number};
    if (!exists)
        return {GlyphSource::ApplicationIcon, QString(), number};
    if (ext == QLatin1String("ico"))
        return {GlyphSource::File, glyphPath, number};
    return {GlyphSource::FirstImage, glyphPath, number};
}

// The groups must be in the tree before the functions, because insertSorted looks for a parent
// among the nodes already there. For a new row m_order stays empty, so no function counts as
// placed.
ToolBoxSetup::ToolBoxSetup(const QString& user, ToolButtonSink* sink) : m_user(user), m_sink(sink)
{
    const ResultSet rs = boxUserRow(user);
    if (rs.isEmpty())
        InsertRow(companyDb(), qrun::kTable,
                  {{qrun::kUserName, user},
                   {qrun::kIsTool, true},
                   {qrun::kXPoint, 0},
                   {qrun::kYPoint, 0},
                   {qrun::kHeight, 0},
                   {qrun::kWidth, 0},
                   {qrun::kPrights, QString()}});
    else
        m_order = rs.text(0, qrun::kPrights);

    // Groups in display order: one character a top node, else under the last top node.
    const ResultSet groups = Query(companyDb(), vgpri::kTable)
                                 .where(Cond::isEmpty(vgpri::kGlyph) && Cond::eq(vgpri::kSubNo, 0))
                                 .orderBy(vgpri::kDspNo)
                                 .exec();
    CatalogueNode* top = nullptr;
    for (int i = 0; i < groups.size(); ++i) {
        auto node = std::make_unique<CatalogueNode>();
        node->text = groups.text(i, vgpri::kFunName).trimmed();
        node->glyph = QStringLiteral("base");
        node->code = groups.text(i, vgpri::kDspNo).trimmed();
        node->number = groups.text(i, vgpri::kFunNo).trimmed().toInt();
        CatalogueNode* parent = (node->code.size() == 1 || !top) ? &m_root : top;
        node->parent = parent;
        CatalogueNode* raw = node.get();
        parent->children.push_back(std::move(node));
        // Only a node hung on the root becomes the new top, so the groups are at most two levels
        // deep: A, A1, A2, B gives A with A1 and A2 below it, then B.
        if (parent == &m_root)
            top = raw;
    }

    // Functions: those in the tool box go to the loaded list in the order of
    // their places, the others into the tree.
    const ResultSet funcs = Query(companyDb(), vgpri::kTable).orderBy(vgpri::kFunNo).exec();
    // Gives the place, or -1 when the function is not in the box: a blank is 32 - 33 = -1, and a
    // number past the end of the shortened string is answered without reading it.
    const auto placeOf = [this](int number) {
        return (number >= 1 && number <= m_order.size()) ? m_order.at(number - 1).unicode() - 33 : -1;
    };
    // A command in the tool box under either of its numbers is not offered again.
    QSet<int> listed;
    // This needs a pass of its own: the number of a pair that is not in the box may come first in
    // FUN_NO order, and the next loop must already know that its twin is.
    for (int i = 0; i < funcs.size(); ++i) {
        const int number = funcs.text(i, vgpri::kFunNo).trimmed().toInt();
        if (funcs.text(i, vgpri::kDspNo).trimmed().size() > 2 && placeOf(number) >= 0)
            listed.insert(commandKey(number));
    }
    QMap<int, ToolFunction> placed;
    for (int i = 0; i < funcs.size(); ++i) {
        const QString code = funcs.text(i, vgpri::kDspNo).trimmed();
        if (code.size() <= 2)
            continue;
        const int number = funcs.text(i, vgpri::kFunNo).trimmed().toInt();
        const QString name = funcs.text(i, vgpri::kFunName).trimmed();
        const QString glyph = funcs.text(i, vgpri::kGlyph).trimmed();
        if (const int place = placeOf(number); place >= 0) {
            placed.insert(place, {number, name, glyph});
            continue;
        }
        if (listed.contains(commandKey(number)))
            continue;
        listed.insert(commandKey(number));
        auto node = std::make_unique<CatalogueNode>();
        node->text = name;
        node->glyph = glyph;
        node->code = treeCode(code);
        node->number = number;
        insertSorted(std::move(node));
    }
    m_loaded = placed.values();
}

ToolBoxSetup::~ToolBoxSetup() = default;

// The parent is the node whose code is this one without its last character, so "B12" goes under
// "B1". Without a code or such a node it goes to the root.
void ToolBoxSetup::insertSorted(std::unique_ptr<CatalogueNode> node)
{
    CatalogueNode* parent = node->code.isEmpty() ? nullptr : lastWithCode(m_root, node->code.chopped(1));
    if (!parent)
        parent = &m_root;
    node->parent = parent;
    const QChar mine = lastUpper(node->code);
    auto& kids = parent->children;
    // Goes before the first sibling with a greater last character, letter case ignored, so equal
    // ones keep their order of insertion.
    auto at = std::find_if(kids.begin(), kids.end(),
                           [mine](const std::unique_ptr<CatalogueNode>& k) { return lastUpper(k->code) > mine; });
    kids.insert(at, std::move(node));
}

const CatalogueNode* ToolBoxSetup::findNode(int number) const { return findIn(m_root, number); }

// The node must be one of this tree, as findNode returns it. After a successful call the pointer
// is dead, because the node has been destroyed.
bool ToolBoxSetup::add(const CatalogueNode* node)
{
    if (!node || !node->isFunction() || !node->parent)
        return false;
    auto& siblings = node->parent->children;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [node](const std::unique_ptr<CatalogueNode>& k) { return k.get() == node; });
    if (it == siblings.end())
        return false;
    // The first function takes the place of the placeholder, which is button number 0.
    if (m_loaded.isEmpty() && m_sink)
        m_sink->removeToolButton(0);
    // Copied before the erase below, which destroys the node that holds these texts.
    const ToolFunction f{node->number, node->text, node->glyph};
    m_loaded.append(f);
    if (m_sink)
        m_sink->addToolButton(f.number, f.name, ToolGlyphFolder() + f.glyph);
    siblings.erase(it);
    store();
    return true;
}

bool ToolBoxSetup::remove(int row)
{
    if (row < 0 || row >= m_loaded.size())
        return false;
    const ToolFunction f = m_loaded.at(row);
    m_loaded.removeAt(row);
    // Back into the tree unless the command stays in the box, or in the
    // tree, under its other number.
    const int key = commandKey(f.number);
    // Asked after the row has left m_loaded; otherwise the function would find itself there and
    // never return to the tree.
    const bool twinListed =
        keyInTree(m_root, key)
        || std::any_of(m_loaded.cbegin(), m_loaded.cend(), [key](const ToolFunction& t) { return commandKey(t.number) == key; });
    if (!twinListed) {
        // ToolFunction keeps no display code, so it is read again to find the place in the tree.
        // If the catalogue row is gone, the empty code puts the node at the root.
        const ResultSet rs =
            Query(companyDb(), vgpri::kTable).where(Cond::eq(vgpri::kFunNo, functionNo(f.number))).exec();
        auto node = std::make_unique<CatalogueNode>();
        node->text = f.name;
        node->glyph = f.glyph;
        node->code = treeCode(rs.isEmpty() ? QString() : rs.text(0, vgpri::kDspNo));
        node->number = f.number;
        insertSorted(std::move(node));
    }
    if (m_sink)
        m_sink->removeToolButton(f.number);
    store();
    if (m_loaded.isEmpty() && m_sink && m_sink->toolButtonCount() == 0)
        m_sink->addToolButton(0, ToolBoxPlaceholderText, ToolGlyphFolder() + ToolBoxPlaceholderGlyph);
    return true;
}

// Places are counted anew from the list, so gaps close up: functions at places 0 and 2 are stored
// at 0 and 1. A function without a catalogue row is not in m_loaded and loses its place at the
// first store.
void ToolBoxSetup::store()
{
    QList<int> numbers;
    for (const ToolFunction& f : std::as_const(m_loaded))
        numbers << f.number;
    m_order = ToolOrderString(numbers);
    Update(companyDb(), qrun::kTable).set(qrun::kPrights, m_order).where(Cond::eq(qrun::kUserName, m_user)).exec();
}

} // namespace qw
