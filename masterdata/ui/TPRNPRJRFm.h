#pragma once
// 料表 · no function (printed from 专案建档) · engine: masterdata/Materials.h
// The bill of materials of one project printed as a list, one material a line
// with its description, unit usage and creation date.
#include "frame/ui/print/TReportFm.h"

#include <memory>

class QLabel;

namespace qw {

class Table;

class TPRNPRJRFm : public TReportFm {
    Q_OBJECT
public:
    explicit TPRNPRJRFm(QWidget* parent = nullptr);
    ~TPRNPRJRFm() override;

    // Opens the bill rows of the project and the materials for their
    // descriptions; the caption becomes the product number and "料表".
    void SetProject(const QString& productNo, const QString& projectNo);
    // User, date, company name and picture, title placement.
    void PrepareLayout();

    QLabel* lbComp = nullptr;
    TRpImage* ImgComp = nullptr;
    QLabel* Label11 = nullptr;   // the width the title is centred over
    QList<QLabel*> ColumnTitles;

protected:
    void FormCreate() override;

private:
    void getCell(int col, int row, QString& text, int page);
    void closeTables();

    std::unique_ptr<Table> m_bills;
    std::unique_ptr<Table> m_materials;
    std::unique_ptr<TCellProperty> m_cell;
    QString m_productNo;
};

// Prints the bill of a project: the layout prepared and previewed, from
// where it is printed or exported.
void PrintProjectBom(const QString& productNo, const QString& projectNo);

} // namespace qw
