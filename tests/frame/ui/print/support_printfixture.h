#pragma once
// Shared pieces of the print-layout tests: the surroundings every test runs
// in, a list layout over a small work table, and reading a PDF back as text.
#include "frame/data/Table.h"
#include "frame/ui/print/TReportFm.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh data root with its company, a scripted message port, and a folder
// of its own for "PrnCfg.ini"; all of it goes with the object.
struct PrintTestEnv {
    PrintTestEnv();
    ~PrintTestEnv();
    qwtest::TestDataRoot root;
    qwtest::TestPort port;
    QTemporaryDir cfgDir;
};

class TTstListRFm : public qw::TReportFm {
    Q_OBJECT
public:
    explicit TTstListRFm(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
};

// Work table "_TPRN" (NO, NAME "客户001".., AMT = NO * 10.5) with `rows` rows.
std::unique_ptr<qw::Table> MakePrintTable(int rows);

// The list layout printing such a table; the table is declared first so that
// it outlives the layout: `auto [t, fm] = MakeListLayout(12);`.
struct ListLayout {
    std::unique_ptr<qw::Table> table;
    std::unique_ptr<TTstListRFm> fm;
};
ListLayout MakeListLayout(int rows);

// Replaces a file's bytes, as a damaged or hand-edited file would be.
void WriteFileBytes(const QString& path, const QByteArray& data);

// A page drawn as printed, at layout pixels.
QImage RenderPage(qw::TReportFm& fm, int page);

// Text of a PDF page (0: all pages), optionally with word boxes.
QString PdfText(const QString& pdf, int page = 0, bool bbox = false);
// Text without white space, for comparing what a PDF reader spaced freely.
QString Squash(QString s);
