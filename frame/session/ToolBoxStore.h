#pragma once
// The per-user tool box as stored in the company folder: QRUN keeps, per user,
// the order string (character n belongs to function n; code 33 + k puts its
// button at place k; a blank leaves it out), whether the tool box is shown,
// and where it stands. VGPRI is the catalogue of functions with their names
// and pictures. The set-up model moves functions between the catalogue tree
// and the tool box and stores every change at once.
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace qw {

struct ToolFunction {
    int number = 0;
    QString name;    // VGPRI.FUN_NAME
    QString glyph;   // VGPRI.GLYPH: a file of the picture folder
};

inline const QString ToolBoxPlaceholderText = QStringLiteral("按右键设定工具盒");
inline const QString ToolBoxPlaceholderGlyph = QStringLiteral("NONE.BMP");

// The data root's picture folder "DB_BMP", "/" terminated.
QString ToolGlyphFolder();

// Function numbers in button order.
QList<int> ToolOrderNumbers(const QString& order);
// The order string of the functions in button order: blanks, and at each
// function's position the character of its place. Trailing blanks are left off.
QString ToolOrderString(const QList<int>& numbers);

struct UserToolBox {
    bool hasRow = false;
    QList<ToolFunction> functions;   // functions without a catalogue row are left out
    bool visible = false;
    int x = 0, y = 0, width = 0, height = 0;
};
UserToolBox ReadUserToolBox(const QString& user);
// Stores visibility, position and size in the user's row; false (and nothing
// written) when the user has none.
bool WriteUserToolBoxState(const QString& user, bool visible, int x, int y, int width, int height);
// A stored position stays when it lies right of and below the origin (the
// main window's client area on the screen) and on the screen; else the box
// goes to `home`.
QPoint ToolBoxPosition(QPoint stored, QPoint origin, QSize screen, QPoint home);

// Where a button's picture comes from, by the glyph file's extension: ".bmp"
// the file when the picture folder has it, else the program's own picture of
// the function number; ".ico" the file; other files the tool box's first
// picture; a missing file the application's icon.
enum class GlyphSource { File, BuiltIn, FirstImage, ApplicationIcon };
struct GlyphChoice {
    GlyphSource source = GlyphSource::ApplicationIcon;
    QString path;
    int number = 0;
};
GlyphChoice ChooseToolGlyph(const QString& glyphPath, int number);
// The program has its own picture for these numbers (0 is the placeholder's).
bool HasBuiltInGlyph(int number);

// What the set-up model does to the tool box on the screen.
class ToolButtonSink {
public:
    virtual ~ToolButtonSink() = default;
    virtual void addToolButton(int number, const QString& caption, const QString& glyphPath) = 0;
    virtual void removeToolButton(int number) = 0;
    virtual int toolButtonCount() const = 0;
};

struct CatalogueNode {
    QString text;
    QString glyph;   // "base" for groups
    QString code;    // display code: 1 character a group, 2 a sub-group, more a function
    int number = 0;
    CatalogueNode* parent = nullptr;
    std::vector<std::unique_ptr<CatalogueNode>> children;
    bool isFunction() const { return code.size() > 2; }
};

class ToolBoxSetup {
public:
    // Reads the user's order string (a row is made for a user without one)
    // and builds the tree of functions not in the tool box. The sink may be null.
    ToolBoxSetup(const QString& user, ToolButtonSink* sink);
    ~ToolBoxSetup();

    const CatalogueNode& root() const { return m_root; }
    const QList<ToolFunction>& loaded() const { return m_loaded; }
    QString order() const { return m_order; }
    // The tree node of a function; null when it is in the tool box or unknown.
    const CatalogueNode* findNode(int number) const;

    // Puts a function of the tree into the tool box (group nodes: nothing);
    // takes one out of it by its row in the loaded list. Stored at once.
    bool add(const CatalogueNode* node);
    bool remove(int row);

private:
    void insertSorted(std::unique_ptr<CatalogueNode> node);
    void store();

    QString m_user;
    ToolButtonSink* m_sink;
    CatalogueNode m_root;
    QList<ToolFunction> m_loaded;
    QString m_order;
};

} // namespace qw
