/*
 * Reads, builds and writes Word documents as zipped XML. A package is loaded from a template or
 * made from built-in parts, its main part is parsed into a tree of nodes, callers change that
 * tree, and saving turns it back into XML among the other zip entries. Nodes own their children
 * and point back to their parent with a raw pointer, so pointers handed out last as long as the
 * tree holds the node. The content functions either make detached nodes for the caller to append,
 * or fill bookmarks and cells in place while borrowing the formatting of nearby runs. Element
 * names are compared as written, prefix included, so a document must use the usual "w:" prefix to
 * be understood.
 */
#include "frame/ui/print/DocxDocument.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qw {

namespace {

// Bound to the "w" prefix in the styles and the empty document below; lookups in the tree compare
// the prefixed name and not this address.
const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

QByteArray contentTypes()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "</Types>");
}

QByteArray packageRels()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>");
}

QByteArray documentRels()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>");
}

QByteArray styles(const QString& font, int pointSize)
{
    // The font name lands inside attribute values, so quotes, "<" and "&" in it must be escaped or
    // the part would not parse.
    QString f = font.toHtmlEscaped();
    // w:sz counts half points: a size of 12 is written as 24, and zero or a negative size is
    // raised to 1 and written as 2. The font is set for all four script slots, so Chinese text
    // takes it as well as Latin.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:styles xmlns:w=\"%1\"><w:docDefaults><w:rPrDefault><w:rPr>"
               "<w:rFonts w:ascii=\"%2\" w:hAnsi=\"%2\" w:eastAsia=\"%2\" w:cs=\"%2\"/>"
               "<w:sz w:val=\"%3\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/></w:rPr></w:rPrDefault>"
               "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>"
               "</w:pPrDefault></w:docDefaults>"
               "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
               "</w:styles>")
        .arg(QString::fromLatin1(kW), f)
        .arg(qMax(1, pointSize) * 2)
        .toUtf8();
}

QByteArray emptyDocument()
{
    // Lengths are twentieths of a point: 11906 x 16838 is A4 upright and 1440 is one inch. The
    // body holds nothing but its section properties, which must stay its last child, so content
    // goes in before them.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:document xmlns:w=\"%1\"><w:body>"
               "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
               "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
               "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
        .arg(QString::fromLatin1(kW))
        .toUtf8();
}

bool isRun(const XmlNode* n) { return n && n->name == QLatin1String("w:r"); }

} // namespace

// ---------------------------------------------------------------- XML tree

XmlNodePtr XmlNode::element(const QString& name)
{
    auto n = std::make_shared<XmlNode>();
    n->name = name;
    return n;
}

XmlNodePtr XmlNode::textNode(const QString& text)
{
    auto n = std::make_shared<XmlNode>();
    n->text = text;
    return n;
}

QString XmlNode::attr(const QString& n) const
{
    // A missing attribute gives a null string, which isEmpty() does not tell from an attribute
    // that is present but empty.
    for (const auto& a : attrs)
        if (a.first == n)
            return a.second;
    return QString();
}

void XmlNode::setAttr(const QString& n, const QString& v)
{
    // An existing attribute keeps its place in the list and just changes value, so setting a name
    // twice does not write it twice, which would be malformed XML.
    for (auto& a : attrs)
        if (a.first == n) {
            a.second = v;
            return;
        }
    attrs.append({n, v});
}

XmlNodePtr XmlNode::clone() const
{
    // The copy is deep and its root has no parent, so it can be put anywhere without touching the
    // original; append() sets the parents inside it.
    auto n = std::make_shared<XmlNode>();
    n->name = name;
    n->text = text;
    n->attrs = attrs;
    for (const auto& c : children)
        n->append(c->clone());
    return n;
}

void XmlNode::append(const XmlNodePtr& child)
{
    // The child is not taken out of a former parent, so pass a new, cloned or already removed
    // node. The back pointer is raw because a shared one would form a cycle that is never freed.
    child->parent = this;
    children.push_back(child);
}

void XmlNode::insert(int index, const XmlNodePtr& child)
{
    child->parent = this;
    // The index is clamped: with three children, -1 inserts at the front and 9 at the end.
    children.insert(children.begin() + qBound(0, index, int(children.size())), child);
}

int XmlNode::indexOf(const XmlNode* child) const
{
    // Compares addresses, not content, so an equal copy is not found.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == child)
            return int(i);
    return -1;
}

void XmlNode::remove(const XmlNode* child)
{
    const int i = indexOf(child);
    // This drops the parent's share in the node; unless someone else holds one, the node is
    // destroyed here and raw pointers to it, the argument included, dangle. A node that is not a
    // child is ignored.
    if (i >= 0)
        children.erase(children.begin() + i);
}

XmlNodePtr XmlNode::child(const QString& n) const
{
    // Looks at direct children alone; use walk() to search deeper.
    for (const auto& c : children)
        if (c->name == n)
            return c;
    return nullptr;
}

void XmlNode::walk(std::vector<XmlNode*>& out)
{
    // The list is a snapshot of raw pointers: the tree may be changed while going through it,
    // provided no node still to be visited is freed.
    out.push_back(this);
    for (const auto& c : children)
        c->walk(out);
}

XmlNode* XmlNode::ancestor(const QString& n) const
{
    // The search begins at the parent, so a node is never its own ancestor.
    for (XmlNode* p = parent; p; p = p->parent)
        if (p->name == n)
            return p;
    return nullptr;
}

QString XmlNode::plainText() const
{
    QString out;
    // Text counts only directly inside w:t, which leaves out white space between elements and text
    // of other kinds such as field codes.
    if (name == QLatin1String("w:t")) {
        for (const auto& c : children)
            if (c->isText())
                out += c->text;
        return out;
    }
    // A tab element reads as one tab character; a w:br adds nothing, so lines of one run come out
    // joined.
    if (name == QLatin1String("w:tab"))
        return QStringLiteral("\t");
    for (const auto& c : children)
        out += c->plainText();
    return out;
}

XmlNodePtr ParseXml(const QByteArray& data)
{
    QXmlStreamReader r(data);
    // With namespace processing off, names keep their prefix ("w:p") and can be compared and
    // written back as they are.
    r.setNamespaceProcessing(false);
    XmlNodePtr root;
    std::vector<XmlNode*> stack;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto n = XmlNode::element(r.qualifiedName().toString());
            for (const auto& a : r.attributes())
                n->attrs.append({a.qualifiedName().toString(), a.value().toString()});
            // Declarations are not attributes when namespaces are processed; keep them.
            for (const auto& d : r.namespaceDeclarations())
                n->setAttr(d.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                : QStringLiteral("xmlns:") + d.prefix().toString(),
                           d.namespaceUri().toString());
            if (stack.empty()) {
                if (root)
                    return nullptr;
                root = n;
            } else {
                stack.back()->append(n);
            }
            // The stack holds the open elements as raw pointers; each is kept alive by its
            // parent's child list, or by root for the first.
            stack.push_back(n.get());
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // White space between elements becomes text nodes too, so child indexes and counts
            // include them. Characters outside the root element are dropped.
            if (!stack.empty())
                stack.back()->append(XmlNode::textNode(r.text().toString()));
            break;
        // Comments, processing instructions and the XML declaration are not kept and so are
        // missing from a rewritten part.
        default:
            break;
        }
    }
    // A syntax error ends the loop early with part of a tree built; that part is thrown away, so
    // callers get a whole tree or null.
    if (r.hasError() || !root)
        return nullptr;
    return root;
}

namespace {
void writeNode(QXmlStreamWriter& w, const XmlNode& n)
{
    if (n.isText()) {
        w.writeCharacters(n.text);
        return;
    }
    // Prefixed names are passed on as plain strings, and the xmlns declarations go out with the
    // other attributes, where the parser put them. The writer does the escaping.
    w.writeStartElement(n.name);
    for (const auto& a : n.attrs)
        w.writeAttribute(a.first, a.second);
    for (const auto& c : n.children)
        writeNode(w, *c);
    w.writeEndElement();
}
} // namespace

QByteArray WriteXml(const XmlNode& root)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Indentation would add white space between elements that the next parse would keep as text
    // nodes.
    w.setAutoFormatting(false);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    writeNode(w, root);
    w.writeEndDocument();
    return out;
}

// ---------------------------------------------------------------- package

bool DocxPackage::load(const QString& path, QString* why)
{
    // The old state goes first, so after a failed load no earlier document is left to be saved by
    // mistake.
    m_entries.clear();
    document.reset();
    if (!ReadZip(path, m_entries, why))
        return false;
    // The usual place of the main part, used when the package relationships name no other.
    m_mainPart = QStringLiteral("word/document.xml");
    for (const ZipEntry& e : m_entries)
        if (e.name == QLatin1String("_rels/.rels")) {
            // XML attributes come in any order, so both Type before Target and Target before Type
            // are matched, and just one of the two groups is filled. A leading slash is left out,
            // as zip entry names have none: "/word/document.xml" gives "word/document.xml".
            static const QRegularExpression re(
                QStringLiteral("Type=\"[^\"]*/officeDocument\"[^>]*Target=\"/?([^\"]+)\"|Target=\"/?([^\"]+)\"[^>]*Type=\"[^\"]*/officeDocument\""));
            const auto m = re.match(QString::fromUtf8(e.data));
            if (m.hasMatch())
                m_mainPart = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        }
    for (const ZipEntry& e : m_entries)
        if (e.name == m_mainPart)
            document = ParseXml(e.data);
    // A main part that is missing, malformed or without a w:body fails the load.
    return document && body();
}

void DocxPackage::makeDefault(const QString& fontName, int pointSize)
{
    m_mainPart = QStringLiteral("word/document.xml");
    // The main part's entry stays empty because save() fills it from the tree; the entry must
    // exist all the same, since save() adds none.
    m_entries = {{QStringLiteral("[Content_Types].xml"), contentTypes()},
                 {QStringLiteral("_rels/.rels"), packageRels()},
                 {QStringLiteral("word/_rels/document.xml.rels"), documentRels()},
                 {QStringLiteral("word/styles.xml"), styles(fontName, pointSize)},
                 {m_mainPart, QByteArray()}};
    document = ParseXml(emptyDocument());
}

bool DocxPackage::save(const QString& path) const
{
    if (!document)
        return false;
    // Works on a copy, so the package in memory stays as it is and can be changed and saved again.
    // Parts other than the main one and the content types are written back byte for byte.
    QList<ZipEntry> out = m_entries;
    for (ZipEntry& e : out) {
        if (e.name == m_mainPart)
            e.data = WriteXml(*document);
        else if (e.name == QLatin1String("[Content_Types].xml"))
            e.data.replace("wordprocessingml.template.main+xml", "wordprocessingml.document.main+xml");
    }
    return WriteZip(path, out);
}

ZipEntry* DocxPackage::entry(const QString& name)
{
    // The pointer leads into the list and may be invalid once an entry is appended.
    for (ZipEntry& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

QString DocxPackage::addPicture(const QByteArray& png)
{
    // The main part's relationships sit beside it in "_rels".
    const int slash = m_mainPart.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash >= 0 ? m_mainPart.left(slash + 1) : QString();
    // For "word/document.xml" this gives "word/_rels/document.xml.rels"; a main part at the top
    // level has an empty folder.
    const QString relsName = dir + QStringLiteral("_rels/") + m_mainPart.mid(slash + 1) + QStringLiteral(".rels");
    ZipEntry* rels = entry(relsName);
    if (!rels) {
        m_entries.append({relsName, QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                                      "</Relationships>")});
        rels = &m_entries.last();
    }
    QString name;
    // Names already taken, by a template made with this program for instance, are skipped.
    do
        name = QStringLiteral("media/qwpicture%1.png").arg(++m_pictures);
    while (entry(dir + name));
    m_entries.append({dir + name, png});
    // The append above may have moved the entries, so the earlier pointer must not be used any
    // more.
    rels = entry(relsName);
    XmlNodePtr root = ParseXml(rels->data);
    if (!root)
        return {};
    QString id;
    // Counting starts after the number of existing children, so with three of them "rIdQw4" is
    // tried first. The id is searched with its quotes, so "rIdQw1" is not mistaken for part of
    // "rIdQw12".
    int n = int(root->children.size());
    do
        id = QStringLiteral("rIdQw%1").arg(++n);
    while (rels->data.contains(("\"" + id + "\"").toUtf8()));
    auto rel = XmlNode::element(QStringLiteral("Relationship"));
    rel->setAttr(QStringLiteral("Id"), id);
    rel->setAttr(QStringLiteral("Type"),
                 QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"));
    // The target is relative to the main part's folder, hence "media/..." without that folder.
    rel->setAttr(QStringLiteral("Target"), name);
    root->append(rel);
    rels->data = WriteXml(*root);
    if (ZipEntry* types = entry(QStringLiteral("[Content_Types].xml"))) {
        // Word needs a content type for each part; one Default entry covers every PNG, so it is
        // added with the first picture and not repeated.
        if (!types->data.contains("Extension=\"png\"") && !types->data.contains("Extension=\"PNG\"")) {
            if (XmlNodePtr t = ParseXml(types->data)) {
                auto d = XmlNode::element(QStringLiteral("Default"));
                d->setAttr(QStringLiteral("Extension"), QStringLiteral("png"));
                d->setAttr(QStringLiteral("ContentType"), QStringLiteral("image/png"));
                t->insert(0, d);
                types->data = WriteXml(*t);
            }
        }
    }
    return id;
}

XmlNode* DocxPackage::body() const
{
    if (!document)
        return nullptr;
    // The raw pointer stays valid after the local share ends because the document still owns the
    // body.
    XmlNodePtr b = document->child(QStringLiteral("w:body"));
    return b.get();
}

XmlNodePtr DocxPackage::sectionProps() const
{
    XmlNode* b = body();
    // This is the section at the end of the body; earlier sections keep their properties inside
    // paragraphs and are not found here.
    return b ? b->child(QStringLiteral("w:sectPr")) : nullptr;
}

// ---------------------------------------------------------------- content

XmlNodePtr MakeRun(const QString& text, const XmlNodePtr& runProps)
{
    auto r = XmlNode::element(QStringLiteral("w:r"));
    // Copied because a node has one parent and the caller may use the same properties for many
    // runs. w:rPr must be the first child of a run.
    if (runProps)
        r->append(runProps->clone());
    // A line feed inside w:t would show as a blank, so "a\nb" becomes a text, a w:br and a second
    // text. Empty text still gives one empty w:t.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            r->append(XmlNode::element(QStringLiteral("w:br")));
        auto t = XmlNode::element(QStringLiteral("w:t"));
        // Without this Word drops blanks at the ends of the text, which would upset columns lined
        // up with blanks.
        t->setAttr(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        t->append(XmlNode::textNode(lines[i]));
        r->append(t);
    }
    return r;
}

XmlNodePtr MakePictureRun(const QString& relId, int drawingId, qint64 width, qint64 height, bool onPage, qint64 left,
                          qint64 top)
{
    // Makes an element with its attributes in the order given.
    const auto el = [](const char* name, std::initializer_list<std::pair<const char*, QString>> attrs = {}) {
        auto e = XmlNode::element(QString::fromLatin1(name));
        for (const auto& [a, v] : attrs)
            e->setAttr(QString::fromLatin1(a), v);
        return e;
    };
    const QString cx = QString::number(width), cy = QString::number(height), id = QString::number(drawingId);
    const QString zero = QStringLiteral("0");
    // The drawing namespaces are declared where they are used: the document's
    // root (a template's) need not know them.
    XmlNodePtr frame = onPage ? el("wp:anchor", {{"xmlns:wp", QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")},
                                                 {"distT", zero}, {"distB", zero}, {"distL", zero}, {"distR", zero},
                                                 {"simplePos", zero}, {"relativeHeight", QStringLiteral("251659264")},
                                                 {"behindDoc", QStringLiteral("1")}, {"locked", zero},
                                                 {"layoutInCell", QStringLiteral("1")}, {"allowOverlap", QStringLiteral("1")}})
                              : el("wp:inline", {{"xmlns:wp", QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")},
                                                 {"distT", zero}, {"distB", zero}, {"distL", zero}, {"distR", zero}});
    // The schema fixes the order of the children: simplePos, the two positions, extent,
    // effectExtent, wrapping, docPr, then the graphic. simplePos is required even though the
    // "simplePos" attribute of 0 turns it off.
    if (onPage) {
        frame->append(el("wp:simplePos", {{"x", zero}, {"y", zero}}));
        auto h = el("wp:positionH", {{"relativeFrom", QStringLiteral("page")}});
        auto ho = el("wp:posOffset");
        ho->append(XmlNode::textNode(QString::number(left)));
        h->append(ho);
        frame->append(h);
        auto v = el("wp:positionV", {{"relativeFrom", QStringLiteral("page")}});
        auto vo = el("wp:posOffset");
        vo->append(XmlNode::textNode(QString::number(top)));
        v->append(vo);
        frame->append(v);
    }
    frame->append(el("wp:extent", {{"cx", cx}, {"cy", cy}}));
    frame->append(el("wp:effectExtent", {{"l", zero}, {"t", zero}, {"r", zero}, {"b", zero}}));
    // Together with behindDoc this puts the picture beneath the text without pushing the text
    // aside.
    if (onPage)
        frame->append(el("wp:wrapNone"));
    // The id should differ for each drawing in the document; DocxPackage::nextDrawingId() supplies
    // such numbers.
    frame->append(el("wp:docPr", {{"id", id}, {"name", QStringLiteral("Picture %1").arg(drawingId)}}));
    auto graphic = el("a:graphic", {{"xmlns:a", QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main")}});
    auto data = el("a:graphicData", {{"uri", QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture")}});
    auto pic = el("pic:pic", {{"xmlns:pic", QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture")}});
    auto nv = el("pic:nvPicPr");
    nv->append(el("pic:cNvPr", {{"id", id}, {"name", QStringLiteral("Picture %1").arg(drawingId)}}));
    nv->append(el("pic:cNvPicPr"));
    pic->append(nv);
    auto fill = el("pic:blipFill");
    fill->append(el("a:blip", {{"xmlns:r", QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships")},
                               {"r:embed", relId}}));
    // The picture is stretched to fill the box, so width and height must be in its own proportions
    // to avoid distortion.
    auto stretch = el("a:stretch");
    stretch->append(el("a:fillRect"));
    fill->append(stretch);
    pic->append(fill);
    auto sp = el("pic:spPr");
    auto xfrm = el("a:xfrm");
    xfrm->append(el("a:off", {{"x", zero}, {"y", zero}}));
    // The same size as in wp:extent above; the two are kept equal so that the shape fills the room
    // reserved for it.
    xfrm->append(el("a:ext", {{"cx", cx}, {"cy", cy}}));
    sp->append(xfrm);
    auto geom = el("a:prstGeom", {{"prst", QStringLiteral("rect")}});
    geom->append(el("a:avLst"));
    sp->append(geom);
    pic->append(sp);
    data->append(pic);
    graphic->append(data);
    frame->append(graphic);
    auto drawing = el("w:drawing");
    drawing->append(frame);
    auto run = el("w:r");
    run->append(drawing);
    return run;
}

XmlNodePtr MakePageBreak()
{
    // The break needs a paragraph and run around it, as a body cannot hold a bare w:br.
    auto p = XmlNode::element(QStringLiteral("w:p"));
    auto r = XmlNode::element(QStringLiteral("w:r"));
    auto br = XmlNode::element(QStringLiteral("w:br"));
    // Without the type it would be a plain line break, like those of MakeRun().
    br->setAttr(QStringLiteral("w:type"), QStringLiteral("page"));
    r->append(br);
    p->append(r);
    return p;
}

XmlNodePtr MakeParagraph(const QString& text, const QString& fontName, int pointSize)
{
    auto p = XmlNode::element(QStringLiteral("w:p"));
    auto ppr = XmlNode::element(QStringLiteral("w:pPr"));
    // Explicit zeros override spacing that a template's default style may put around paragraphs.
    auto sp = XmlNode::element(QStringLiteral("w:spacing"));
    sp->setAttr(QStringLiteral("w:before"), QStringLiteral("0"));
    sp->setAttr(QStringLiteral("w:after"), QStringLiteral("0"));
    ppr->append(sp);
    p->append(ppr);
    auto rpr = XmlNode::element(QStringLiteral("w:rPr"));
    auto fonts = XmlNode::element(QStringLiteral("w:rFonts"));
    for (const char* a : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"})
        fonts->setAttr(QString::fromLatin1(a), fontName);
    rpr->append(fonts);
    auto sz = XmlNode::element(QStringLiteral("w:sz"));
    // Half points again: 10 is written as 20, and anything below 1 counts as 1.
    sz->setAttr(QStringLiteral("w:val"), QString::number(qMax(1, pointSize) * 2));
    rpr->append(sz);
    // Empty text gives a paragraph without runs, which still takes up a line.
    if (!text.isEmpty())
        p->append(MakeRun(text, rpr));
    return p;
}

XmlNode* FindBookmark(const std::vector<XmlNodePtr>& nodes, const QString& name)
{
    for (const auto& n : nodes) {
        std::vector<XmlNode*> all;
        n->walk(all);
        // The first match in document order wins, and the name must agree in letter case.
        for (XmlNode* x : all)
            if (x->name == QLatin1String("w:bookmarkStart") && x->attr(QStringLiteral("w:name")) == name)
                return x;
    }
    return nullptr;
}

namespace {

XmlNode* findBookmarkEnd(const std::vector<XmlNodePtr>& nodes, const QString& id)
{
    for (const auto& n : nodes) {
        std::vector<XmlNode*> all;
        n->walk(all);
        // An end marker carries no name, just the id of its start marker, so the pair is matched
        // by w:id.
        for (XmlNode* x : all)
            if (x->name == QLatin1String("w:bookmarkEnd") && x->attr(QStringLiteral("w:id")) == id)
                return x;
    }
    return nullptr;
}

XmlNodePtr runPropsOf(const XmlNode* run)
{
    if (!run)
        return nullptr;
    XmlNodePtr p = run->child(QStringLiteral("w:rPr"));
    // A copy, so it outlives the run, which the callers may erase next.
    return p ? p->clone() : nullptr;
}

// Removes up to `count` blanks and tabs at the start of the runs after `from`
// in its paragraph; stops at the first other character.
void eatBlanks(XmlNode* para, int fromIndex, int count)
{
    // Makes room for inserted text in lines padded with blanks. With a count of 5, a run of three
    // blanks followed by a run "  Total" loses three and then two, leaving "Total" where it stood.
    for (int i = fromIndex; i < int(para->children.size()) && count > 0; ++i) {
        XmlNode* run = para->children[size_t(i)].get();
        if (!isRun(run)) {
            // These markers take no room on the line, so blanks after them still belong to the
            // same gap; any other element ends it.
            if (run->name == QLatin1String("w:bookmarkStart") || run->name == QLatin1String("w:bookmarkEnd")
                || run->name == QLatin1String("w:proofErr"))
                continue;
            return;
        }
        for (size_t k = 0; k < run->children.size() && count > 0;) {
            XmlNode* c = run->children[k].get();
            if (c->name == QLatin1String("w:rPr")) {
                ++k;
                continue;
            }
            if (c->name == QLatin1String("w:tab")) {
                // A tab counts as one character however wide it shows. k stays put, as the next
                // child has moved into its place.
                run->children.erase(run->children.begin() + long(k));
                --count;
                continue;
            }
            if (c->name == QLatin1String("w:t")) {
                QString t = c->plainText();
                int n = 0;
                while (n < t.size() && n < count && (t[n] == QLatin1Char(' ') || t[n] == QLatin1Char('\t')))
                    ++n;
                t.remove(0, n);
                count -= n;
                c->children.clear();
                c->append(XmlNode::textNode(t));
                c->setAttr(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                // Text left over means that the count is used up or another character was met; an
                // emptied w:t lets the search go on into what follows.
                if (!t.isEmpty())
                    return;
                ++k;
                continue;
            }
            return;
        }
    }
}

} // namespace

bool FillBookmark(const std::vector<XmlNodePtr>& nodes, const QString& name, const QString& text)
{
    XmlNode* start = FindBookmark(nodes, name);
    if (!start || !start->parent)
        return false;
    XmlNode* para = start->parent;
    // May be null when the end marker is missing or lies outside the given nodes; the text is then
    // inserted right after the start and nothing is taken out between markers.
    XmlNode* end = findBookmarkEnd(nodes, start->attr(QStringLiteral("w:id")));
    XmlNodePtr props;
    // The bookmark's own text goes; its first run lends the look.
    if (end && end->parent == para) {
        const int si = para->indexOf(start);
        int ei = para->indexOf(end);
        // Only runs are erased; other nodes, such as markers of nested bookmarks, stay. After an
        // erase i already points at the next child, and ei moves down with the end marker.
        for (int i = si + 1; i < ei;) {
            XmlNode* n = para->children[size_t(i)].get();
            if (!props && isRun(n))
                props = runPropsOf(n);
            if (isRun(n)) {
                para->children.erase(para->children.begin() + i);
                --ei;
            } else {
                ++i;
            }
        }
    }
    // Looked up afresh because the erasing above shifted the indexes.
    const int after = end && end->parent == para ? para->indexOf(end) + 1 : para->indexOf(start) + 1;
    // An empty bookmark, or one whose runs have no properties, takes the look of the nearest
    // formatted run after it, and failing that of the nearest one before it. With none at all the
    // run stays unformatted.
    if (!props)
        for (int i = after; i < int(para->children.size()) && !props; ++i)
            if (isRun(para->children[size_t(i)].get()))
                props = runPropsOf(para->children[size_t(i)].get());
    if (!props)
        for (int i = para->indexOf(start) - 1; i >= 0 && !props; --i)
            if (isRun(para->children[size_t(i)].get()))
                props = runPropsOf(para->children[size_t(i)].get());
    // Must come before the insert: afterwards the index would be off by one and, without an end
    // marker, blanks of the new text itself could be eaten. The count is in QString characters, so
    // a wide Chinese character takes one blank.
    eatBlanks(para, after, int(text.size()));
    // The run goes inside the bookmark, which stays in place, so a second fill replaces this text
    // instead of adding to it.
    para->insert(para->indexOf(start) + 1, MakeRun(text, props));
    return true;
}

void ClearBookmarks(const std::vector<XmlNodePtr>& nodes)
{
    for (const auto& n : nodes) {
        std::vector<XmlNode*> all;
        // The list is taken before anything is removed, so the removals do not disturb the walk.
        // Just the markers go; the text between them stays, and FillBookmark() finds nothing
        // afterwards.
        n->walk(all);
        for (XmlNode* x : all)
            if ((x->name == QLatin1String("w:bookmarkStart") || x->name == QLatin1String("w:bookmarkEnd")) && x->parent)
                x->parent->remove(x);
    }
}

void SetCellText(XmlNode* cell, const QString& text)
{
    XmlNodePtr props;
    std::vector<XmlNode*> all;
    cell->walk(all);
    // The first run in the cell lends its look; its properties are copied now because the run
    // itself is erased below.
    for (XmlNode* x : all)
        if (isRun(x)) {
            props = runPropsOf(x);
            break;
        }
    XmlNode* firstPara = nullptr;
    // Leaves one paragraph to write into; other children, such as the cell's properties with its
    // width and borders, are kept.
    for (size_t i = 0; i < cell->children.size();) {
        XmlNode* c = cell->children[i].get();
        if (c->name == QLatin1String("w:p")) {
            if (!firstPara) {
                firstPara = c;
                ++i;
            } else {
                cell->children.erase(cell->children.begin() + long(i));
            }
        } else {
            ++i;
        }
    }
    // A table cell must contain a paragraph, or Word reports the file as damaged.
    if (!firstPara) {
        cell->append(XmlNode::element(QStringLiteral("w:p")));
        firstPara = cell->children.back().get();
    }
    // Paragraph properties stay to keep the alignment, and bookmark markers stay so that they can
    // still be found; the old content goes.
    for (size_t i = 0; i < firstPara->children.size();) {
        const QString& n = firstPara->children[i]->name;
        if (n == QLatin1String("w:pPr") || n == QLatin1String("w:bookmarkStart") || n == QLatin1String("w:bookmarkEnd"))
            ++i;
        else
            firstPara->children.erase(firstPara->children.begin() + long(i));
    }
    // Empty text leaves the cell blank but keeps its paragraph.
    if (!text.isEmpty())
        firstPara->append(MakeRun(text, props));
}

} // namespace qw
