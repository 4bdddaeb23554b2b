#pragma once
// Word-processor documents (.docx, WordprocessingML in a zip), written by the
// program itself: a small XML tree that keeps every text node as it stands
// (blanks included), the package of a template or a plain default one, and
// the operations of the exports: bookmarks found, filled and removed, table
// cells filled, paragraphs and page breaks appended, page set-up.
#include "frame/ui/print/ZipArchive.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

namespace qw {

class XmlNode;
using XmlNodePtr = std::shared_ptr<XmlNode>;

class XmlNode : public std::enable_shared_from_this<XmlNode> {
public:
    QString name;   // qualified name ("w:p"); empty for a text node
    QString text;   // text of a text node
    QList<QPair<QString, QString>> attrs;
    std::vector<XmlNodePtr> children;
    XmlNode* parent = nullptr;

    static XmlNodePtr element(const QString& name);
    static XmlNodePtr textNode(const QString& text);
    bool isText() const { return name.isEmpty(); }
    QString attr(const QString& n) const;
    void setAttr(const QString& n, const QString& v);
    XmlNodePtr clone() const;
    void append(const XmlNodePtr& child);
    void insert(int index, const XmlNodePtr& child);
    int indexOf(const XmlNode* child) const;
    void remove(const XmlNode* child);
    XmlNodePtr child(const QString& name) const;   // first child element of that name
    // This node and its descendants in document order.
    void walk(std::vector<XmlNode*>& out);
    XmlNode* ancestor(const QString& name) const;
    // All text of w:t descendants.
    QString plainText() const;
};

// Parses XML (namespaces left as written); null on malformed input.
XmlNodePtr ParseXml(const QByteArray& data);
QByteArray WriteXml(const XmlNode& root);

class DocxPackage {
public:
    // A template or document; false when it is not a readable package
    // (`why`, when given, says what is wrong with it).
    bool load(const QString& path, QString* why = nullptr);
    // A plain empty document whose text uses `fontName` at `pointSize`.
    void makeDefault(const QString& fontName, int pointSize);
    // Saves as a document (a template's content type becomes a document's).
    bool save(const QString& path) const;

    XmlNodePtr document;   // the main part
    XmlNode* body() const;
    XmlNodePtr sectionProps() const;   // the body's w:sectPr, if any

    // A PNG picture stored in the package; the relationship id the main part
    // names it by (MakePictureRun).
    QString addPicture(const QByteArray& png);
    // A number for the next drawing, unique in the document.
    int nextDrawingId() { return ++m_drawings; }

private:
    ZipEntry* entry(const QString& name);
    QList<ZipEntry> m_entries;
    QString m_mainPart = QStringLiteral("word/document.xml");
    int m_drawings = 1000;
    int m_pictures = 0;
};

// Text runs and paragraphs.
XmlNodePtr MakeRun(const QString& text, const XmlNodePtr& runProps);
// A run showing the picture `relId` (DocxPackage::addPicture) in a box of
// `width` x `height` (EMU): in the line, or, with `onPage`, floating at
// `left`, `top` from the page's top left corner (EMU).
XmlNodePtr MakePictureRun(const QString& relId, int drawingId, qint64 width, qint64 height, bool onPage = false,
                          qint64 left = 0, qint64 top = 0);
// English Metric Units of a length in layout pixels (1/96 inch).
constexpr qint64 PixelsToEmu(double pixels) { return qint64(pixels * 9525.0 + 0.5); }
XmlNodePtr MakePageBreak();
XmlNodePtr MakeParagraph(const QString& text, const QString& fontName, int pointSize);

// Bookmarks inside the nodes (and their descendants).
XmlNode* FindBookmark(const std::vector<XmlNodePtr>& nodes, const QString& name);
// Replaces the bookmark's text by `text`, taking in the blanks and tabs that
// follow it up to the text's length; false without such a bookmark.
bool FillBookmark(const std::vector<XmlNodePtr>& nodes, const QString& name, const QString& text);
void ClearBookmarks(const std::vector<XmlNodePtr>& nodes);
void SetCellText(XmlNode* cell, const QString& text);

} // namespace qw
