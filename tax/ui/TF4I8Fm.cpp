/*
 * Keeps the business tax paid per period and overprints a record's figures on the official payment
 * slip. The entry window works through a PaymentSlipController; its preview action asks the user
 * first, then hands the table to PrintPaymentSlip, which copies three fields into a map and builds
 * the layout from them. The layout's constructor only places named labels in the page header band,
 * and BuildSlip fills them later by object name, so the names given here must match the keys that
 * PaymentSlipLabels returns.
 */
#include "tax/ui/TF4I8Fm.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/data/Query.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/print/PrintUnits.h"

#include <QLabel>

namespace qw {

namespace {

struct Cell {
    const char* name;
    int top;
    int left;
};

} // namespace

TF4I8R1Fm::TF4I8R1Fm(QWidget* parent) : TTextLinesRFm(60, parent)
{
    setWindowTitle(QStringLiteral("套印营业税缴款书"));
    PageHeader->resize(PageHeader->width(), 320);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    // Top comes before left here, while AddLabel takes left first. A cell is 16 pixels wide and
    // centred for a single character; the other labels get 300 pixels so that a whole text fits.
    const auto add = [&](const QString& name, int top, int left, bool cell) {
        QLabel* l = AddLabel(PageHeader, name, left, top);
        l->setFont(font);
        l->resize(cell ? 16 : 300, 17);
        if (cell)
            l->setAlignment(Qt::AlignCenter);
    };
    for (const Cell& c : {Cell{"lbperflg", 16, 572}, Cell{"lbmonflg", 44, 572}, Cell{"lb401", 35, 271},
                          Cell{"lb403", 35, 334}, Cell{"lb404", 35, 394}, Cell{"lbFinNo", 42, 91},
                          Cell{"lbBnkNO", 42, 590}, Cell{"lbyear1", 49, 352}, Cell{"lbyear", 101, 284},
                          Cell{"lbmonth1", 49, 386}, Cell{"lbmonth", 101, 315}, Cell{"lbcity", 101, 88},
                          Cell{"lbcomp", 132, 152}, Cell{"lbaddr", 160, 153}, Cell{"lbman", 162, 575}})
        add(QString::fromLatin1(c.name), c.top, c.left, false);
    const int cLefts[] = {557, 574, 592, 609, 627, 644, 662, 680};
    // Numbers are padded to two digits, so i = 0 gives lbC01 at 557 and i = 7 gives lbC08 at 680.
    for (int i = 0; i < 8; ++i)
        add(QStringLiteral("lbC%1").arg(i + 1, 2, 10, QLatin1Char('0')), 101, cLefts[i], true);
    const int dLefts[] = {557, 572, 588, 603, 619, 635, 650, 666, 682};
    for (int i = 0; i < 9; ++i)
        add(QStringLiteral("lbD%1").arg(i + 1, 2, 10, QLatin1Char('0')), 132, dLefts[i], true);
    // Unlike the two rows above, these positions run from right to left: number 01 sits at 417 and
    // each further one to its left. PaymentDigitCells must not exceed the 11 entries, or the loop
    // reads past the array.
    const int aLefts[] = {417, 399, 382, 365, 347, 330, 313, 295, 278, 261, 244};
    for (int i = 0; i < PaymentDigitCells; ++i) {
        add(QStringLiteral("lbA%1").arg(i + 1, 2, 10, QLatin1Char('0')), 221, aLefts[i], true);
        add(QStringLiteral("lbB%1").arg(i + 1, 2, 10, QLatin1Char('0')), 280, aLefts[i], true);
    }
}

TF4I8R1Fm::~TF4I8R1Fm() = default;

// Sets the page and passes it to a usable printer before TReportFm::FormCreate runs, which is
// called directly and not by way of TTextLinesRFm.
void TF4I8R1Fm::FormCreate()
{
    PageParams.LeftMargin = 0.5;
    PageParams.TopMargin = 0.01;
    PageParams.RpHeight = 9;
    PageParams.PaperSize = TPaperSize::Custom;
    PageParams.PageHeight = 13.97;
    PageParams.PageWidth = 20;
    if (GetPrinter() && PrinterUsable(GetPrinter()))
        PageParams.ApplyToPrinter(GetPrinter());
    TReportFm::FormCreate();
    noLines();
}

// Gives null when the header band has no label of that name.
QLabel* TF4I8R1Fm::label(const QString& name) const { return PageHeader->findChild<QLabel*>(name); }

// A label whose name is not in the map gets an empty string, so a second call leaves no text of an
// earlier slip behind.
void TF4I8R1Fm::BuildSlip(const QVariantMap& slip)
{
    const QHash<QString, QString> texts = PaymentSlipLabels(slip);
    // Every label of the layout starts empty; only the slip's own get text.
    for (TRpPanel* band : {PageHeader, PageFooter})
        for (QLabel* l : band->findChildren<QLabel*>())
            l->setText(texts.value(l->objectName()));
    for (QLabel* l : {TitleLabel, Label1, UserLabel, Label2, DateLabel, PageNumLabel})
        if (l)
            l->clear();
    prepareOverprintRow(QStringLiteral("_F4I81"), 120);
}

// The table must stand on the record to print, as the values are read from its current row.
void PrintPaymentSlip(Table& slips)
{
    QVariantMap slip;
    for (const QString& f : {taxga::kXgaNo, taxga::kTax, taxga::kCity})
        slip.insert(f, slips.field(f).value());
    std::unique_ptr<TF4I8R1Fm> fm(CreateReport<TF4I8R1Fm>());
    fm->BuildSlip(slip);
    fm->Preview();
}

// The controller is made in the base class call and fetched back through pickingController(); the
// static_cast holds only while that is a PaymentSlipController.
TF4I8Fm::TF4I8Fm(QWidget* parent)
    : TPickingEntryFm(new PaymentSlipController, PaymentSlipController::WindowCaption(), false, parent),
      m_entry(static_cast<PaymentSlipController*>(pickingController()))
{
    setObjectName(QStringLiteral("F4I8Fm"));
    setGridColumns({taxga::kXgaNo, taxga::kTax, taxga::kCity},
                   {QStringLiteral("缴款月份"), QStringLiteral("本税"), QStringLiteral("缴款县市")});
    addEdit(QStringLiteral("缴款月份"), taxga::kXgaNo, 0, 0)->setToolTip(QStringLiteral("(例如: 0506 0404)"));
    addEdit(QStringLiteral("本    税"), taxga::kTax, 1, 0);
    addEdit(QStringLiteral("缴款县市"), taxga::kCity, 2, 0);
    addEdit(QStringLiteral("原建档者"), taxga::kUsername, 3, 0, true);
    m_edits->setRowStretch(4, 1);
    setNewOnlyField(taxga::kXgaNo);
    OnStateChanged(m_entry->State());
    resize(560, 320);
}

// Gives true only after the preview was shown; a refusal by the base class, an empty table or an
// answer other than 1 ends it with false.
bool TF4I8Fm::PreviewAcExecute()
{
    if (!TPickingEntryFm::PreviewAcExecute())
        return false;
    Table* t = m_entry->MasterDataSet();
    if (!t || t->isEmpty())
        return false;
    if (ShowMsg(m_entry->PrintQuestion(), 3) != 1)
        return false;
    PrintPaymentSlip(*t);
    return true;
}

} // namespace qw
