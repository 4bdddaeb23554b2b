#include "frame/ui/windows/TAppGaugeFm.h"

#include "frame/rules/AppConstants.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace qw {

namespace {

QFont gaugeFont(int pixels)
{
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPixelSize(pixels);
    return f;
}

constexpr int ClientWidth = 469;
constexpr int MostWidth = 900;
constexpr int FullHeight = 254;
constexpr int LineHeight = 18;
constexpr int TitleHeight = 22;
constexpr int Side = 12;        // the window's edge to the title and the panel
constexpr int Padding = 4;      // a text's room at either end of its line
constexpr int CancelRoom = FullHeight - (34 + 9 * LineHeight + 6);   // below the panel
// The panel's rows from top to bottom: Label6 5 4 3, Label2, Label8 9 10 11.
constexpr int RowOrder[9] = {6, 5, 4, 3, 2, 8, 9, 10, 11};

void setTextColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// A line of the window: its text broken onto more lines where it is wider
// than the line, between words where it can, inside a word only where a
// word alone is wider; drawn centred in what it is given.
class GaugeLine : public QLabel {
public:
    using QLabel::QLabel;

    // The width the text takes on one line, its padding included.
    int naturalWidth() const
    {
        return text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 2 * Padding + 1;
    }
    // The height of its row at this width: `oneLine` while the text fits
    // on one, else what it takes broken onto more.
    int heightFor(int width, int oneLine) const
    {
        if (naturalWidth() <= width)
            return oneLine;
        QTextLayout layout;
        return std::max(oneLine, qCeil(layOut(layout, width)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QTextLayout layout;
        const qreal height = layOut(layout, width());
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        layout.draw(&p, QPointF(0, (this->height() - height) / 2));
    }

private:
    qreal layOut(QTextLayout& layout, int width) const
    {
        layout.setText(text());
        layout.setFont(font());
        QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const qreal room = std::max(1, width - 2 * Padding);
        qreal y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            line.setPosition(QPointF(Padding, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
    }
};

} // namespace

TAppGaugeFm::TAppGaugeFm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AppGaugeFm"));
    setWindowTitle(ApplicationTitle);
    setFont(gaugeFont(13));
    setModal(false);

    Label1 = new GaugeLine(QStringLiteral("请稍候..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(gaugeFont(16));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColor(Label1, Qt::blue);

    m_lines = new QWidget(this);
    m_lines->setObjectName(QStringLiteral("PLines"));
    m_lines->setAutoFillBackground(true);
    QPalette pal = m_lines->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_lines->setPalette(pal);

    const QColor byAge[4] = {QColor(0, 192, 0), QColor(0, 128, 0), QColor(0, 80, 0), QColor(0, 48, 0)};
    for (const int n : RowOrder) {
        auto* l = new GaugeLine(m_lines);
        l->setObjectName(QStringLiteral("Label%1").arg(n));
        l->setFont(gaugeFont(16));
        l->setAlignment(Qt::AlignCenter);
        QColor c = QColor(0, 255, 0);   // lime
        if (n >= 3 && n <= 6)
            c = byAge[n - 3];
        else if (n >= 8)
            c = byAge[n - 8];
        setTextColor(l, c);
        Lines[n] = l;
    }

    PBottom = new QWidget(this);
    PBottom->setObjectName(QStringLiteral("PBottom"));
    bbtnCancel = new QPushButton(QStringLiteral("取消"), PBottom);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    // Only a click stops the work: an Enter pressed for the question the
    // work was about to ask (是否确定保存?) must not.
    bbtnCancel->setAutoDefault(false);
    bbtnCancel->setDefault(false);
    bbtnCancel->setFocusPolicy(Qt::NoFocus);
    connect(bbtnCancel, &QPushButton::clicked, this, &TAppGaugeFm::bbtnCancelClick);
    auto* bar = new QProgressBar(PBottom);
    bar->hide();
    auto* percent = new QLabel(PBottom);
    percent->hide();

    SetCancelAllowed(false);
}

void TAppGaugeFm::SetTitle(const QString& text)
{
    Label1->setText(text);
    fitTexts();
}

void TAppGaugeFm::AddLine(const QString& text)
{
    for (int n = 6; n > 3; --n)
        Lines[n]->setText(Lines[n - 1]->text());
    Lines[3]->setText(Lines[2]->text());
    for (int n = 3; n <= 6; ++n)
        Lines[n + 5]->setText(Lines[n]->text());
    Lines[2]->setText(text);
    fitTexts();
}

void TAppGaugeFm::SetCancelAllowed(bool allowed)
{
    CancelAllowed = allowed;
    bbtnCancel->setVisible(allowed);
    bbtnCancel->setEnabled(allowed && !Cancelled);
    PBottom->setVisible(allowed);
    fitTexts();
}

void TAppGaugeFm::fitTexts()
{
    auto* title = static_cast<GaugeLine*>(Label1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, ClientWidth, FullHeight);
    // The window manager's frame, once known; before that a border's room.
    QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0)
        frame = QSize(8, 32);
    // Wider than this a line wraps rather than stretching the window across
    // the screen: a long holder's name reads better on two lines.
    const int widest = std::max(ClientWidth, std::min(MostWidth, avail.width() - frame.width()));
    int want = title->naturalWidth();
    for (const QLabel* l : Lines)
        if (l)
            want = std::max(want, static_cast<const GaugeLine*>(l)->naturalWidth());
    m_width = std::clamp(std::max(m_width, want + 2 * Side), ClientWidth, widest);
    const int inner = m_width - 2 * Side;

    const int titleHeight = title->heightFor(inner, TitleHeight);
    title->setGeometry(Side, 8, inner, titleHeight);
    int y = 3;
    for (const int n : RowOrder) {
        auto* l = static_cast<GaugeLine*>(Lines[n]);
        const int h = l->heightFor(inner, LineHeight);
        l->setGeometry(0, y, inner, h);
        y += h;
    }
    const int panelTop = 8 + titleHeight + 4;
    m_lines->setGeometry(Side, panelTop, inner, y + 3);
    const int panelBottom = panelTop + y + 3;
    PBottom->setGeometry(0, panelBottom, m_width, CancelRoom);
    bbtnCancel->setGeometry((m_width - 90) / 2, (CancelRoom - 30) / 2, 90, 30);
    const QSize wanted(m_width, panelBottom + (CancelAllowed ? CancelRoom : 8));
    if (wanted != size() || minimumSize() != wanted) {
        setFixedSize(wanted);
        // Centred by its frame, which a window's place is.
        const QSize outer = wanted + frame;
        move(avail.left() + std::max(0, (avail.width() - outer.width()) / 2),
             avail.top() + std::max(0, (avail.height() - outer.height()) / 2));
    }
}

void TAppGaugeFm::bbtnCancelClick()
{
    if (!CancelAllowed || Cancelled)
        return;
    // It stays up, in front, until the work has stopped: behind it nothing
    // may start meanwhile.
    Cancelled = true;
    bbtnCancel->setEnabled(false);
    AddLine(QStringLiteral("正在取消, 请稍候..."));
}

void TAppGaugeFm::closeEvent(QCloseEvent* e)
{
    // Closed only by the job that opened it.
    e->ignore();
}

void TAppGaugeFm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qw
