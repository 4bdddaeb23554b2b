/*
 * Edits the properties of one element of a print layout in a dialog. LoadFromControl sorts the
 * element into one of five kinds, shows the page for that kind and fills its edits; ApplyToControl
 * reads the same page back into the element and has the layout restack its bands. Until OK or
 * Apply is clicked, new values live only in the dialog: numbers and texts in the edits, a new font
 * on a sample widget, a new picture in ImagePicture. Loading has to come first, because applying
 * relies on the Element and Kind it leaves behind.
 */
#include "frame/ui/print/TRpEditFm.h"

#include "frame/shell/UiPort.h"
#include "frame/ui/print/RpControls.h"
#include "frame/ui/print/RpDesigner.h"
#include "frame/ui/print/TReportFm.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/TextCellDelegate.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qw {

namespace {

// Four characters are just enough for the upper limit, 9999.
QLineEdit* numberEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    SetIntegerEdit(e, 0, 9999);
    e->setMaxLength(4);
    // An edit left empty reads 0.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    });
    return e;
}

int numberOf(const QLineEdit* e) { return IntegerEditValue(e); }

// The position and size edits and the print box that memo, image and other
// elements share.
void addBoxRows(QFormLayout* f, QWidget* pnl, QLineEdit*& x, QLineEdit*& y, QLineEdit*& w, QLineEdit*& h,
                QCheckBox*& print, const QString& printCaption)
{
    // The edits are handed back through the reference parameters, so the caller's own members
    // point at them afterwards; the panel is their parent and deletes them.
    x = numberEdit(pnl);
    y = numberEdit(pnl);
    w = numberEdit(pnl);
    h = numberEdit(pnl);
    print = new QCheckBox(printCaption, pnl);
    f->addRow(QStringLiteral("水平位置："), x);
    f->addRow(QStringLiteral("垂直位置："), y);
    f->addRow(QStringLiteral("宽    度："), w);
    f->addRow(QStringLiteral("高    度："), h);
    // The empty caption keeps the check box in the column of the edits instead of letting it span
    // the row.
    f->addRow(QString(), print);
}

// Counterpart of boxOf. Positions are relative to the element's parent widget, not to the page or
// the screen.
void showBox(const QWidget* el, bool printable, QLineEdit* x, QLineEdit* y, QLineEdit* w, QLineEdit* h, QCheckBox* print)
{
    x->setText(QString::number(el->x()));
    y->setText(QString::number(el->y()));
    w->setText(QString::number(el->width()));
    h->setText(QString::number(el->height()));
    print->setChecked(printable);
}

// The last two numbers are a width and a height, not a corner: 10, 20, 100, 30 gives a box whose
// last pixel column is 109.
QRect boxOf(const QLineEdit* x, const QLineEdit* y, const QLineEdit* w, const QLineEdit* h)
{
    return QRect(numberOf(x), numberOf(y), numberOf(w), numberOf(h));
}

} // namespace

// Without a parent the dialog becomes a child of the layout and is deleted with it. The layout is
// also kept in m_layout, since the grid's line switches and the design mode are read from there.
TRpEditFm::TRpEditFm(TReportFm* layout, QWidget* parent) : QDialog(parent ? parent : layout), m_layout(layout)
{
    setWindowTitle(QStringLiteral("报表更改"));
    auto* top = new QVBoxLayout(this);
    gbProps = new QGroupBox(QStringLiteral("属性"), this);
    top->addWidget(gbProps);
    auto* gbl = new QVBoxLayout(gbProps);
    pages = new QStackedWidget(gbProps);
    gbl->addWidget(pages);

    // The five panels are created without a parent; the stacked widget takes them over when they
    // are added below.
    pnlLabel = new QWidget;
    {
        auto* f = new QFormLayout(pnlLabel);
        mkedLabelX = numberEdit(pnlLabel);
        mkedLabelY = numberEdit(pnlLabel);
        chkbLabelPrint = new QCheckBox(QStringLiteral("列    印"), pnlLabel);
        edLabelText = new QLineEdit(pnlLabel);
        f->addRow(QStringLiteral("水平位置："), mkedLabelX);
        f->addRow(QStringLiteral("垂直位置："), mkedLabelY);
        f->addRow(QString(), chkbLabelPrint);
        f->addRow(QStringLiteral("内    容："), edLabelText);
    }
    pnlMemo = new QWidget;
    {
        auto* f = new QFormLayout(pnlMemo);
        addBoxRows(f, pnlMemo, mkedMemoX, mkedMemoY, mkedMemoWidth, mkedMemoHeight, chkbMemoPrint,
                   QStringLiteral("列 印"));
        mmMemoText = new QPlainTextEdit(pnlMemo);
        f->addRow(mmMemoText);
    }
    pnlGrid = new QWidget;
    {
        auto* f = new QFormLayout(pnlGrid);
        mkedRCnt = numberEdit(pnlGrid);
        mkedRHeight = numberEdit(pnlGrid);
        chkbBoundsLine = new QCheckBox(QStringLiteral("列印边界框线"), pnlGrid);
        chkbHorzLine = new QCheckBox(QStringLiteral("列印水平框线"), pnlGrid);
        chkbVertLine = new QCheckBox(QStringLiteral("列印垂直框线"), pnlGrid);
        lbGridTemp = new QLabel(QStringLiteral("字体示例"), pnlGrid);
        // Starts without rows; loading a grid gives it one row per grid column.
        sgrdColOption = new QTableWidget(0, 2, pnlGrid);
        sgrdColOption->setHorizontalHeaderLabels({QStringLiteral("栏位"), QStringLiteral("宽度")});
        sgrdColOption->verticalHeader()->hide();
        // A view does not own its delegate, so the table is made the delegate's parent to have it
        // deleted along with it.
        sgrdColOption->setItemDelegate(new TextCellDelegate(sgrdColOption));
        sgrdColOption->setColumnWidth(0, 32);
        f->addRow(QStringLiteral("每页行数："), mkedRCnt);
        f->addRow(QStringLiteral("默认行高："), mkedRHeight);
        f->addRow(chkbBoundsLine);
        f->addRow(chkbHorzLine);
        f->addRow(chkbVertLine);
        f->addRow(lbGridTemp);
        f->addRow(sgrdColOption);
    }
    pnlImage = new QWidget;
    {
        auto* f = new QFormLayout(pnlImage);
        addBoxRows(f, pnlImage, mkedImageX, mkedImageY, mkedImageWidth, mkedImageHeight, chkbImagePrint,
                   QStringLiteral("列    印"));
        ImgImage = new QLabel(pnlImage);
        ImgImage->setMinimumSize(64, 64);
        f->addRow(ImgImage);
    }
    pnlControl = new QWidget;
    {
        auto* f = new QFormLayout(pnlControl);
        addBoxRows(f, pnlControl, mkedControlX, mkedControlY, mkedControlWidth, mkedControlHeight, chkbControlPrint,
                   QStringLiteral("列    印"));
    }
    // The order here fixes the page indexes 0 to 4, and Kind is used directly as that index.
    // Reordering the panels means renumbering the kinds in LoadFromControl, ApplyToControl and
    // bbtnFontClick.
    for (QWidget* p : {pnlLabel, pnlMemo, pnlGrid, pnlImage, pnlControl})
        pages->addWidget(p);

    auto* buttons = new QHBoxLayout;
    bbtnFont = new QPushButton(QStringLiteral("字体"), this);
    bbtnImage = new QPushButton(QStringLiteral("更换图档"), this);
    bbtnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    bbtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    bbtnApply = new QPushButton(QStringLiteral("应用(&A)"), this);
    bbtnOK->setDefault(true);
    buttons->addStretch();
    for (QPushButton* b : {bbtnFont, bbtnImage, bbtnOK, bbtnCancel, bbtnApply})
        buttons->addWidget(b);
    top->addLayout(buttons);

    // Values are written before the dialog closes, so code waiting for its result already finds
    // the element changed.
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        ApplyToControl();
        accept();
    });
    // Keeps the dialog open. Cancel merely closes it, so what was applied before stays in the
    // element.
    connect(bbtnApply, &QPushButton::clicked, this, [this] { ApplyToControl(); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtnFont, &QPushButton::clicked, this, [this] { bbtnFontClick(); });
    connect(bbtnImage, &QPushButton::clicked, this, [this] { bbtnImageClick(); });
}

// A null element is remembered too: the page shown stays as it was, and ApplyToControl then does
// nothing.
void TRpEditFm::LoadFromControl(QWidget* el)
{
    Element = el;
    if (!el)
        return;
    switch (KindOf(el)) {
    // Labels and edits share a page that offers position, text and print flag but no size.
    case RpKind::Label:
    case RpKind::Edit:
        Kind = 0;
        break;
    case RpKind::Memo:
        Kind = 1;
        break;
    case RpKind::Grid:
        Kind = 2;
        break;
    case RpKind::Image:
        Kind = 3;
        break;
    default:
        Kind = 4;
        break;
    }
    pages->setCurrentIndex(Kind);
    // Kinds 0 to 2 have a font sample to change; the picture button belongs to kind 3 alone.
    bbtnFont->setVisible(Kind <= 2);
    bbtnImage->setVisible(Kind == 3);
    // A tag of 1 means the element is printed; any other value shows as unchecked.
    const bool printable = DesignTag(el) == 1;
    auto num = [](QLineEdit* e, int v) { e->setText(QString::number(v)); };
    switch (Kind) {
    case 0:
        num(mkedLabelX, el->x());
        num(mkedLabelY, el->y());
        chkbLabelPrint->setChecked(printable);
        // The edit doubles as font sample and as storage: bbtnFontClick changes its font, and
        // ApplyToControl copies that font to the element.
        edLabelText->setFont(el->font());
        edLabelText->setText(ElementText(el));
        break;
    case 1:
        showBox(el, printable, mkedMemoX, mkedMemoY, mkedMemoWidth, mkedMemoHeight, chkbMemoPrint);
        mmMemoText->setFont(el->font());
        mmMemoText->setPlainText(ElementText(el));
        break;
    case 2: {
        auto* g = static_cast<TRpGrid*>(el);
        num(mkedRCnt, g->rowCount());
        num(mkedRHeight, g->defaultRowHeight());
        // The three line switches are fields of the layout, not of the grid.
        chkbBoundsLine->setChecked(m_layout->BoundsLine);
        chkbHorzLine->setChecked(m_layout->HorzLine);
        chkbVertLine->setChecked(m_layout->VertLine);
        lbGridTemp->setFont(g->font());
        sgrdColOption->setRowCount(g->colCount());
        for (int c = 0; c < g->colCount(); ++c) {
            // Column numbers are shown from 1 with two digits, so column 0 reads "01" and column
            // 11 reads "12". The cell is made read-only because only the width beside it can be
            // edited.
            auto* no = new QTableWidgetItem(QString::asprintf("  %.2d", c + 1));
            no->setFlags(no->flags() & ~Qt::ItemIsEditable);
            sgrdColOption->setItem(c, 0, no);
            // The table owns its items and deletes the one replaced, so loading again leaks
            // nothing.
            sgrdColOption->setItem(c, 1, new QTableWidgetItem(QString::number(g->colWidth(c))));
        }
        break;
    }
    case 3: {
        auto* im = static_cast<TRpImage*>(el);
        showBox(el, printable, mkedImageX, mkedImageY, mkedImageWidth, mkedImageHeight, chkbImagePrint);
        ImagePicture = im->picture;
        ImgImage->setPixmap(ImagePicture);
        // The sample follows the element's own stretch and center settings, which this dialog
        // shows but does not change.
        ImgImage->setScaledContents(im->stretch);
        ImgImage->setAlignment(im->center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        break;
    }
    default:
        showBox(el, printable, mkedControlX, mkedControlY, mkedControlWidth, mkedControlHeight, chkbControlPrint);
        break;
    }
}

// Writes back by the Kind found at loading, so the casts below hold only while Element is still
// the element that was loaded.
void TRpEditFm::ApplyToControl()
{
    QWidget* el = Element;
    if (!el)
        return;
    auto setTag = [&](bool printable) {
        SetDesignTag(el, printable ? 1 : 0);
        // Outside design mode the print flag is the element's enabled state.
        if (!m_layout->IsDesignMode())
            el->setEnabled(printable);
    };
    switch (Kind) {
    case 0:
        // Only the position is set from the edits, as this page has no size to offer.
        el->move(numberOf(mkedLabelX), numberOf(mkedLabelY));
        setTag(chkbLabelPrint->isChecked());
        el->setFont(edLabelText->font());
        SetElementText(el, edLabelText->text());
        break;
    case 1:
        el->setGeometry(boxOf(mkedMemoX, mkedMemoY, mkedMemoWidth, mkedMemoHeight));
        setTag(chkbMemoPrint->isChecked());
        el->setFont(mmMemoText->font());
        SetElementText(el, mmMemoText->toPlainText());
        break;
    // The grid has no print box, so its design tag is left alone.
    case 2: {
        auto* g = static_cast<TRpGrid*>(el);
        const int rows = numberOf(mkedRCnt);
        const int rh = numberOf(mkedRHeight);
        if (rows != g->rowCount())
            g->setRowCount(rows);
        // A height of 0, as an emptied edit gives, keeps the present row height.
        if (rh != g->defaultRowHeight() && rh > 0)
            g->setDefaultRowHeight(rh);
        g->setFont(lbGridTemp->font());
        m_layout->BoundsLine = chkbBoundsLine->isChecked();
        m_layout->HorzLine = chkbHorzLine->isChecked();
        m_layout->VertLine = chkbVertLine->isChecked();
        // Bounded by both counts, because the table was filled at loading and the grid may have a
        // different number of columns by now.
        for (int c = 0; c < g->colCount() && c < sgrdColOption->rowCount(); ++c) {
            const QTableWidgetItem* it = sgrdColOption->item(c, 1);
            bool ok = false;
            // Text that is no whole number, or is negative, leaves that column as it is: " 80 "
            // sets 80, "0" sets 0, while "abc", "-5" and an empty cell are skipped.
            const int w = it ? it->text().trimmed().toInt(&ok) : -1;
            if (ok && w >= 0)
                g->setColWidth(c, w);
        }
        break;
    }
    case 3: {
        auto* im = static_cast<TRpImage*>(el);
        el->setGeometry(boxOf(mkedImageX, mkedImageY, mkedImageWidth, mkedImageHeight));
        setTag(chkbImagePrint->isChecked());
        im->picture = ImagePicture;
        break;
    }
    default:
        el->setGeometry(boxOf(mkedControlX, mkedControlY, mkedControlWidth, mkedControlHeight));
        setTag(chkbControlPrint->isChecked());
        break;
    }
    el->update();
    // A changed row count, row height or band height moves whatever stands below, so the bands and
    // the grid are placed anew after every apply.
    m_layout->LayoutBands();
}

void TRpEditFm::bbtnFontClick()
{
    // The font goes to the sample widget of the current page, from which ApplyToControl takes it;
    // the element itself is not touched here.
    QWidget* target = Kind == 0 ? static_cast<QWidget*>(edLabelText)
                      : Kind == 1 ? static_cast<QWidget*>(mmMemoText)
                                  : static_cast<QWidget*>(lbGridTemp);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, target->font(), this);
    if (ok)
        target->setFont(f);
}

void TRpEditFm::bbtnImageClick()
{
    const QString file = Ui().chooseOpenFile(QStringLiteral("更换图档"), QString(),
                                             QStringLiteral("图档 (*.bmp *.png *.jpg *.jpeg *.gif)"));
    // An empty name means no file was chosen.
    if (file.isEmpty())
        return;
    QPixmap p(file);
    // A file that cannot be read as a picture leaves the previous one in place.
    if (p.isNull())
        return;
    // Held here for ApplyToControl; the label below only displays it.
    ImagePicture = p;
    ImgImage->setPixmap(p);
}

} // namespace qw
