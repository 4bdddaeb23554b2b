#pragma once
// Shared pieces of the print-layout tests: a list layout over a small work
// table, and reading a PDF back as text.
#include "frame/Table.h"
#include "frame/print/TReportFm.h"

#include <QImage>
#include <QString>
#include <memory>

class TTstListRFm : public qw::TReportFm {
    Q_OBJECT
public:
    explicit TTstListRFm(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
};

// Work table "_TPRN" (NO, NAME "客户001".., AMT = NO * 10.5) with `rows` rows.
std::unique_ptr<qw::Table> MakePrintTable(int rows);

// A page drawn as printed, at layout pixels.
QImage RenderPage(qw::TReportFm& fm, int page);

// Text of a PDF page (0: all pages), optionally with word boxes.
QString PdfText(const QString& pdf, int page = 0, bool bbox = false);
int PdfPages(const QString& pdf);
// Text without white space, for comparing what a PDF reader spaced freely.
QString Squash(QString s);
