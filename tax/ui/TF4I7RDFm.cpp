/*
 * Collects the details of a media delivery slip, has the slip text made from them and previews it
 * as a report. The dialog loads its edits from the stored settings when it is built; OK gathers
 * them into a map and passes it to the free function MakeDeliverySlip, which returns finished text
 * lines. TF4I7RFm then puts these lines into a temporary table and lays them out page by page.
 */
#include "tax/ui/TF4I7RDFm.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/rules/Dates.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "tax/DeliverySlip.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TF4I7RFm::TF4I7RFm(QWidget* parent) : TTextLinesRFm(100, parent)
{
    setWindowTitle(QStringLiteral("媒体档案递送单"));
}

TF4I7RFm::~TF4I7RFm() = default;

// Margins and paper size are set before the base FormCreate, while the title, the hidden bands and
// the row height are adjusted after it.
void TF4I7RFm::FormCreate()
{
    PageParams.LeftMargin = 0;
    PageParams.TopMargin = 0;
    PageParams.RightMargin = 0;
    PageParams.BottomMargin = 0;
    PageParams.PaperSize = TPaperSize::Letter;
    TReportFm::FormCreate();
    if (TitleLabel)
        TitleLabel->setText(windowTitle());
    // The slip's 66 lines fill the page; its own lines carry every heading.
    PageHeader->setEnabled(false);
    PageFooter->setEnabled(false);
    RpGrid->setDefaultRowHeight(14);
    noLines();
}

// Fills the report with ready-made lines. The order matters: prepare the work table, insert and
// commit the lines, open the rows, and only then set the page breaks and format.
void TF4I7RFm::BuildDeliverySlip(const QStringList& lines)
{
    m_lines = lines;
    if (UserLabel)
        UserLabel->setText(CurrentUserName);
    if (DateLabel)
        DateLabel->setText(FormatDateText(true, QDate::currentDate()));
    prepareRows(QStringLiteral("_F4I7"), 100, QStringLiteral("FLAG"), 4);
    {
        // One row per slip line, inserted in list order within a single transaction. The block
        // commits and closes the transaction before openRows reads the table.
        const auto temp = TempDatabase().get();
        Transaction tx(temp);
        BulkInsert out(temp, QStringLiteral("_F4I7"), {QStringLiteral("DATA")});
        for (const QString& l : lines)
            out.insert({l});
        tx.commit();
    }
    openRows();
    // Breaks and page ends left by an earlier build are dropped first, so calling this again does
    // not add to them.
    PageBreaks.clear();
    PageEnds.clear();
    CalcRowsPerPage(SlipPageLines);
    // A break is set at each full multiple of the page length: with 66 lines to a page, 132 lines
    // give breaks at 66 and 132. A slip shorter than one page gets none.
    for (int r = SlipPageLines; r <= lines.size(); r += SlipPageLines)
        AddPageBreak(r);
    FormatPrintDataSet();
}

void TF4I7RFm::SaveAsSheet(const QString& fileName) const { saveLinesAsSheet(fileName, 100); }

TF4I7RDFm::TF4I7RDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F4I7RDFm"));
    setWindowTitle(QStringLiteral("媒体档案递送单 -- 条件设定"));
    StayOpen = true;
    auto* outer = new QVBoxLayout(formArea());
    auto* group = new QGroupBox(QStringLiteral("设定条件"), formArea());
    auto* g = new QGridLayout(group);
    int row = 0;
    // Adds a captioned edit on the next grid row and returns it. `row` has already moved on when
    // it returns, so anything placed beside the new edit uses row - 1. A maxLength of 0 or less
    // sets no limit.
    const auto edit = [&](const QString& name, const QString& caption, int maxLength, bool upper) {
        auto* e = new QLineEdit(group);
        e->setObjectName(name);
        if (maxLength > 0)
            SetDbcsMaxLength(e, maxLength);
        if (upper)
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            });
        g->addWidget(new QLabel(caption, group), row, 0);
        g->addWidget(e, row, 1);
        ++row;
        return e;
    };
    mkedDriver = edit(QStringLiteral("mkedDriver"), QStringLiteral("磁碟机位置："), 120, false);
    bbtnFolder = new QPushButton(QStringLiteral("..."), group);
    bbtnFolder->setObjectName(QStringLiteral("bbtnFolder"));
    g->addWidget(bbtnFolder, row - 1, 2);
    mkedPlace = edit(QStringLiteral("mkedPlace"), QStringLiteral("管辖分处："), 30, true);
    mkedName = edit(QStringLiteral("mkedName"), QStringLiteral("受托单位名称："), 40, true);
    mkedTel = edit(QStringLiteral("mkedTel"), QStringLiteral("联络电话："), 20, true);
    mkedFax = edit(QStringLiteral("mkedFax"), QStringLiteral("传真电话："), 20, true);
    mkedContract = edit(QStringLiteral("mkedContract"), QStringLiteral("联络人员姓名："), 20, true);
    mkedYear = edit(QStringLiteral("mkedYear"), QStringLiteral("资料所属年月份："), 4, true);
    g->addWidget(new QLabel(QStringLiteral("年"), group), row - 1, 2);
    mkedMonth = edit(QStringLiteral("mkedMonth"), QString(), 10, true);
    g->addWidget(new QLabel(QStringLiteral("份"), group), row - 1, 2);
    FinNoEd = edit(QStringLiteral("FinNoEd"), QStringLiteral("金融机构代号："), 12, true);
    BnkNOEd = edit(QStringLiteral("BnkNOEd"), QStringLiteral("存款人帐号:"), 12, true);
    CityEd = edit(QStringLiteral("CityEd"), QStringLiteral("销售人县市别:"), 1, true);
    outer->addWidget(group);
    // An empty setting starts the folder chooser at the data root, and cancelling leaves the typed
    // text as it is.
    connect(bbtnFolder, &QPushButton::clicked, this, [this] {
        // Opens where the typed folder is read: under the data root unless a full path.
        const QString typed = SettingFolder(mkedDriver->text());
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("磁碟机位置"),
                                                              typed.isEmpty() ? DataRootDir : typed);
        if (!dir.isEmpty())
            mkedDriver->setText(QDir::toNativeSeparators(dir));
    });
    // Has to come last, since it writes into all the edits created above.
    LoadSlipSettings();
}

// The values for the slip, under the same keys that LoadSlipSettings reads. Only the folder is
// trimmed. The contact name is not in the map; MakeDeliverySlip receives it as a separate
// argument.
QVariantMap TF4I7RDFm::settings() const
{
    return {{txpatch::kDrive, mkedDriver->text().trimmed()},
            {txpatch::kPlace, mkedPlace->text()},
            {txpatch::kName, mkedName->text()},
            {txpatch::kTel, mkedTel->text()},
            {txpatch::kFax, mkedFax->text()},
            {txpatch::kYear, mkedYear->text()},
            {txpatch::kMonth, mkedMonth->text()},
            {txpatch::kFinNo, FinNoEd->text()},
            {txpatch::kBnkNo, BnkNOEd->text()},
            {txpatch::kCity, CityEd->text()}};
}

void TF4I7RDFm::LoadSlipSettings()
{
    // The qw:: prefix is required: inside the class the plain name means this member, which would
    // hide the free function.
    const QVariantMap s = qw::LoadSlipSettings();
    mkedDriver->setText(QDir::toNativeSeparators(s.value(txpatch::kDrive).toString()));
    mkedPlace->setText(s.value(txpatch::kPlace).toString());
    mkedName->setText(s.value(txpatch::kName).toString());
    mkedTel->setText(s.value(txpatch::kTel).toString());
    mkedFax->setText(s.value(txpatch::kFax).toString());
    mkedYear->setText(s.value(txpatch::kYear).toString());
    mkedMonth->setText(s.value(txpatch::kMonth).toString());
    FinNoEd->setText(s.value(txpatch::kFinNo).toString());
    BnkNOEd->setText(s.value(txpatch::kBnkNo).toString());
    CityEd->setText(s.value(txpatch::kCity).toString());
    // The contact is not among the loaded settings, so the edit starts empty and is to be typed
    // for each slip.
    mkedContract->clear();
}

// Returns the lines whether or not they are previewed. No lines means no report is created, and
// PreviewSlip switches the window off for callers that want only the text.
QStringList TF4I7RDFm::MakeDeliverySlip()
{
    // Here too the prefix selects the free function instead of this method.
    const QStringList lines = qw::MakeDeliverySlip(settings(), mkedContract->text());
    if (!lines.isEmpty() && PreviewSlip) {
        std::unique_ptr<TF4I7RFm> fm(CreateReport<TF4I7RFm>());
        fm->BuildDeliverySlip(lines);
        fm->Preview();
    }
    return lines;
}

// The base handling runs first; the returned lines are not needed here, because the preview has
// already shown them.
void TF4I7RDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    MakeDeliverySlip();
}

} // namespace qw
