#pragma once
// Export of a print layout page by page instead of printing it: one walk over
// the pages and bands (TRpExporter) and three exporters:
//   TCsvExporter     a text file in which every text sits at the character
//                    cell of its printed position (".txt")
//   TWordExporter    a word-processor document (.docx) made of one copy of a
//                    template per page, with the template's bookmarks named
//                    after the layout's elements filled with their texts
//                    (an image element's picture at its bookmark)
//   TWordExporter_2  the text image of TCsvExporter in a new document (.docx),
//                    with the pictures of the image elements at their places
#include "frame/ui/print/DocxDocument.h"

#include <QFile>
#include <QFont>
#include <QRect>
#include <QString>
#include <map>
#include <vector>

class QWidget;

namespace qw {

class TReportFm;
class TRpProgress;

class TRpExporter {
public:
    TRpExporter(TReportFm* layout, QString templateFile, QString fileName);
    virtual ~TRpExporter();

    QString FileName;
    QString TemplateFile;
    TReportFm* Layout;
    QRect PageRect;   // the printed area in layout pixels
    QWidget* CurrentControl = nullptr;
    int CurrentPage = 0;

    // Exports every page; a cancel in the progress window stops after the
    // current page and the file is completed with the pages done.
    void Execute();
    void ExportPage(int page);

protected:
    virtual void BeginExport() {}
    virtual void EndExport() {}
    virtual void BeginPage(int) {}
    virtual void EndPage(int) {}
    virtual void ExportText(const QRect&, const QString&, const QFont&) {}
    virtual void ExportGraphic(const QRect&) {}
    virtual void ExportGrid(const QRect&) {}
    virtual void ExportControl(QWidget* control, const QRect& rect);
    static QRect GetChildRect(const QRect& parent, const QWidget* child);
};

// One line of the text image, by columns of the double-byte encoding.
class TextLine {
public:
    int width() const { return int(m_cells.size()); }
    bool blankAt(int col) const;   // 1-based
    void put(int col, const QString& text);
    QString text() const;          // without trailing blanks

private:
    std::vector<QString> m_cells;   // a character at its first column, "" on a wide one's second
};

class TCsvExporter : public TRpExporter {
public:
    TCsvExporter(TReportFm* layout, const QString& fileName);

    int CharWidth = 8;
    int CharHeight = 16;
    int CharsPerLine = 0;
    int LinesPerPage = 0;
    int GridBottom = 0;
    std::vector<TextLine> Lines;   // the page buffer

    void PlaceText(const QRect& rect, const QString& text, int alignment);

protected:
    void BeginExport() override;
    void EndExport() override;
    void BeginPage(int page) override;
    void EndPage(int page) override;
    void ExportText(const QRect& rect, const QString& text, const QFont& font) override;
    void ExportGrid(const QRect& rect) override;
    void ExportControl(QWidget* control, const QRect& rect) override;
    // The page's lines without the trailing blank ones.
    QStringList PageLines() const;
    bool m_writeText = true;

private:
    QFile m_file;
};

// The picture of the image element being exported (its box in layout
// pixels) stored once per document; empty when it shows none.
class WordPictures {
public:
    QString idOf(DocxPackage& doc, QWidget* control, QRect& box);

private:
    std::map<qint64, QString> m_ids;   // by the picture's cache key
};

class TWordExporter : public TRpExporter {
public:
    TWordExporter(TReportFm* layout, const QString& templateFile, const QString& fileName);

protected:
    void BeginExport() override;
    void EndExport() override;
    void BeginPage(int page) override;
    void EndPage(int page) override;
    void ExportText(const QRect& rect, const QString& text, const QFont& font) override;
    void ExportGraphic(const QRect& rect) override;
    void ExportGrid(const QRect& rect) override;

private:
    DocxPackage m_template;
    WordPictures m_pictures;
    std::vector<XmlNodePtr> m_content;   // the template's body, less its section
    XmlNodePtr m_section;
    std::vector<XmlNodePtr> m_page;      // this page's copy in the output
    bool m_started = false;
};

class TWordExporter_2 : public TCsvExporter {
public:
    TWordExporter_2(TReportFm* layout, const QString& fileName);

protected:
    void BeginExport() override;
    void EndExport() override;
    void BeginPage(int page) override;
    void EndPage(int page) override;
    void ExportGraphic(const QRect& rect) override;

private:
    DocxPackage m_doc;
    XmlNodePtr m_section;
    bool m_firstPage = true;
    WordPictures m_pictures;
    std::vector<XmlNodePtr> m_pagePictures;   // this page's, floating at their places
};

// The default template of new documents, "QE7Wrd.dotx" in the "VOUCHER"
// folder, remembered once found.
extern QString WordDocumentTemplate;

} // namespace qw
