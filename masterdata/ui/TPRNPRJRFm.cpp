/*
 * Prints the bill rows of one project as a five-column list on top of the report base. SetProject
 * opens the bill and material tables and hands the bill table to the base as PrintTable,
 * PrepareLayout fills and places the header, and the cells are then asked for through
 * OnGetRpCells, which ends in getCell. PrepareLayout takes the title from the window title that
 * SetProject sets, so it has to run second; PrintProjectBom keeps that order.
 */
#include "masterdata/ui/TPRNPRJRFm.h"

#include "frame/rules/Amounts.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/print/PrintUnits.h"
#include "masterdata/Materials.h"

#include <QFileInfo>
#include <QLabel>
#include <QPrinter>

namespace qw {

namespace {
// The column titles start at 72, which leaves 20 of the 92 for them at the foot of the header.
constexpr int kProjectHeaderHeight = 92;
constexpr int kTitlesTop = 72;
// The widths add up to 700 (158 + 217 + 91 + 85 + 149), the length of the line Label11, so a
// changed column needs the line changed too.
const int kWidths[] = {158, 217, 91, 85, 149};
} // namespace

TPRNPRJRFm::TPRNPRJRFm(QWidget* parent) : TReportFm(parent), m_cell(std::make_unique<TCellProperty>(RpGrid))
{
    setWindowTitle(QStringLiteral("料表"));
    TitleLabel->setText(QStringLiteral("料表"));
    PageHeader->resize(PageHeader->width(), kProjectHeaderHeight);
    ImgComp = new TRpImage(PageHeader);
    ImgComp->setObjectName(QStringLiteral("ImgComp"));
    ImgComp->setGeometry(4, 4, 56, 56);
    lbComp = AddLabel(PageHeader, QStringLiteral("lbComp"), 8, 50);
    Label11 = AddLabel(PageHeader, QStringLiteral("Label11"), 0, 44);
    Label11->resize(700, 2);
    const QStringList titles = {QStringLiteral("料    号"), QStringLiteral("料   品   及   规   格"),
                                QStringLiteral("单位用量"), QStringLiteral("建档日期"), QStringLiteral("备注")};
    RpGrid->setColCount(5);
    int x = 0;
    for (int c = 0; c < 5; ++c) {
        RpGrid->setColWidth(c, kWidths[c]);
        QLabel* l = AddLabel(PageHeader, QStringLiteral("Label%1").arg(c + 2), x + 2, kTitlesTop, titles[c]);
        ColumnTitles << l;
        x += kWidths[c];
    }
    // The second name is a field of the materials table, the others belong to the bill table. The
    // last column, 备注, has no field and getCell leaves it blank.
    FieldNames = {amatm::kMatNo, acmat::kDesp1, amatm::kBomQty, amatm::kCreDa, QString()};
    CellProperty = m_cell.get();
    OnGetRpCells = [this](int col, int row, QString& text, int page) { getCell(col, row, text, page); };
}

TPRNPRJRFm::~TPRNPRJRFm()
{
    // m_cell is destroyed before the base destructor runs, so the base's pointer to it is cleared
    // first.
    CellProperty = nullptr;
    closeTables();
}

void TPRNPRJRFm::FormCreate()
{
    // The layout's own defaults; the stored page settings come after them.
    PageParams.LeftMargin = 1.2;
    PageParams.RightMargin = 0;
    PageParams.TopMargin = 0;
    PageParams.BottomMargin = 0;
    PageParams.PaperSize = TPaperSize::Letter;
    if (GetPrinter() && PrinterUsable(GetPrinter()))
        PageParams.ApplyToPrinter(GetPrinter());
    TReportFm::FormCreate();
}

void TPRNPRJRFm::SetProject(const QString& productNo, const QString& projectNo)
{
    // Lets the report be pointed at another project: the former tables are closed before their
    // pointers are replaced.
    closeTables();
    m_productNo = productNo.trimmed();
    const auto db = DataDatabase().get();
    m_bills = std::make_unique<Table>(db, amatm::kTable);
    m_bills->setIndexName(QStringLiteral("AMATM2"));
    OpenDataSetCounted(*m_bills);
    // Equal lower and upper bounds leave just the rows of this project. The bounds apply to the
    // key of the index chosen above, so the index has to be set first.
    m_bills->setRange({projectNo}, {projectNo});
    m_bills->first();
    m_materials = std::make_unique<Table>(db, acmat::kTable);
    OpenDataSetCounted(*m_materials);
    PrintTable = m_bills.get();
    PageEnds.clear();
    setWindowTitle(m_productNo + QStringLiteral("料表"));
}

void TPRNPRJRFm::closeTables()
{
    // PrintTable is a plain pointer to the table m_bills owns and must not outlive it.
    PrintTable = nullptr;
    for (auto* t : {&m_bills, &m_materials})
        if (*t) {
            // The destructor comes through here, and an exception leaving it would end the
            // program. A failed close is therefore dropped and the table is released all the same.
            try {
                CloseDataSetCounted(**t);
            } catch (...) {
            }
            t->reset();
        }
}

void TPRNPRJRFm::PrepareLayout()
{
    UserLabel->setText(CurrentUserName);
    DateLabel->setText(FormatDateText(true, QDate::currentDate()));
    lbComp->setText(CompanyName);
    ShowCompanyPicture(ImgComp);
    for (QLabel* l : {UserLabel, DateLabel, lbComp})
        l->adjustSize();
    // The title centred over the header, kept clear of the company picture.
    TitleLabel->setText(windowTitle());
    TitleLabel->adjustSize();
    // A title 100 wide over the 700 wide line starts at 300. QRect::right() is one less than the
    // true edge, hence the + 1: a picture at 4 with width 56 ends at 60, and a title that would
    // overlap it starts at 62 instead.
    int x = Label11->x() + (Label11->width() - TitleLabel->width()) / 2;
    const QRect picture = ImgComp->geometry();
    if (ImgComp->isEnabled() && x < picture.right() + 1 && x + TitleLabel->width() > picture.left())
        x = picture.right() + 1 + 2;
    TitleLabel->move(x, TitleLabel->y());
    if (ImgComp->isEnabled())
        lbComp->move(picture.right() + 1 + 4, lbComp->y());
}

void TPRNPRJRFm::getCell(int col, int row, QString& text, int page)
{
    text.clear();
    m_cell->LoadFromGrid(col, row);
    // After this call the bill table stands on the row to print, and the fields below are read
    // from it. If the row can't be reached the cell stays empty.
    if (!PrintTable || !GotoPageRow(row, page))
        return;
    m_cell->Alignment = col == 2 ? 1 : 0;
    Table& t = *PrintTable;
    switch (col) {
    case 0:
        text = t.field(amatm::kMatNo).asString();
        break;
    case 1:
        // The description is looked up by the material number of the bill row; a number without a
        // material record prints a blank description.
        if (m_materials && m_materials->findKey({t.field(amatm::kMatNo).asString()}))
            text = m_materials->field(acmat::kDesp1).asString();
        break;
    case 2:
        text = FormatAmount(BomQuantityDecimals, true, false, t.field(amatm::kBomQty).asFloat());
        break;
    case 3:
        text = FormatDateText(true, t.field(amatm::kCreDa).asDate());
        break;
    default:
        break;
    }
}

void PrintProjectBom(const QString& productNo, const QString& projectNo)
{
    // The report is owned here until Preview returns, so its tables stay open for the cells drawn
    // meanwhile.
    std::unique_ptr<TPRNPRJRFm> fm(CreateReport<TPRNPRJRFm>());
    fm->SetProject(productNo, projectNo);
    fm->PrepareLayout();
    fm->Preview();
}

} // namespace qw
