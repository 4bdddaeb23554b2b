/*
 * Asks a question or gives a message in a modal box and returns the number of the button chosen.
 * Execute picks the captions for the kind, setup turns their prefixes into default and Esc buttons
 * and computes the layout, and exec then waits. Clicks and Esc both end in done() with a button
 * number counted from 1, so 0 remains free to mean that no button was chosen.
 */
#include "frame/ui/windows/TMultiAskMenu.h"

#include "frame/rules/AppConstants.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/QwApplication.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace qw {

namespace {

constexpr int AskClientWidth = 375;
// The label starts at x = 66, so it ends at 346 of the 375 pixels.
constexpr int LabelWidth = 280;
constexpr int ButtonHeight = 30;

// The size is in pixels because the layout around the text is in pixels too.
QFont boxFont(int pixels)
{
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPixelSize(pixels);
    return f;
}

} // namespace

TMultiAskMenu::TMultiAskMenu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("MultiAskMenu"));
    setWindowTitle(MessageBoxTitle);
    setFont(boxFont(15));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(18, 18, 32, 32);
    LAsk = new QLabel(this);
    LAsk->setObjectName(QStringLiteral("LAsk"));
    LAsk->setWordWrap(true);
    // Message text may contain "<" or "&"; as plain text it is shown literally and not read as
    // markup.
    LAsk->setTextFormat(Qt::PlainText);
    LAsk->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PButtons = new QWidget(this);
    PButtons->setObjectName(QStringLiteral("PButtons"));
    QPushButton** buttons[] = {&Button1, &Button2, &Button3};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(PButtons);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, i] { done(i + 1); });
        *buttons[i] = b;
    }
}

// "+-" on one button makes Enter and Esc choose the same answer. For kind 0 the flag moves only
// the "+"; Esc means cancelling the save either way.
QStringList TMultiAskMenu::ButtonCaptions(int kind, bool saveDefaultsToOk)
{
    switch (kind) {
    case 0:
        return saveDefaultsToOk ? QStringList{QStringLiteral("+确认保存"), QStringLiteral("-取消保存")}
                                : QStringList{QStringLiteral("确认保存"), QStringLiteral("+-取消保存")};
    case 1:
        return {QStringLiteral("+-确定错误")};
    case 3:
        return {QStringLiteral("确认操作"), QStringLiteral("+-取消操作")};
    case 4:   // a confirmation whose safe answer is to go ahead
        return {QStringLiteral("+确认操作"), QStringLiteral("-取消操作")};
    default:
        return {QStringLiteral("+-确定讯息")};
    }
}

void TMultiAskMenu::setup(const QString& text, int kind, const QStringList& captions)
{
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxQuestion;
    if (kind == 1)
        icon = QStyle::SP_MessageBoxCritical;
    else if (kind == 2)
        icon = QStyle::SP_MessageBoxInformation;
    Image1->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(32, 32));

    LAsk->setText(text);
    LAsk->setFixedWidth(LabelWidth);
    // At least one text line high, also when the text is empty.
    const int labelHeight = qMax(LAsk->heightForWidth(LabelWidth), QFontMetrics(LAsk->font()).height());
    LAsk->setGeometry(66, 22, LabelWidth, labelHeight);

    QPushButton* buttons[] = {Button1, Button2, Button3};
    // An empty list still gives one button, with a blank caption; captions after the third are
    // ignored.
    const int n = qBound(1, int(captions.size()), 3);
    m_default = m_cancel = 0;
    QList<int> widths;
    const QFontMetrics fm(Button1->font());
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = buttons[i];
        if (i >= n) {
            b->hide();
            continue;
        }
        // "+-取消操作" as the second caption sets both m_default and m_cancel to 2 and leaves "取消操作"
        // on the button. If two captions carry the same prefix, the later one wins.
        QString caption = captions.value(i);
        // Prefixes in either order.
        while (caption.startsWith(QLatin1Char('+')) || caption.startsWith(QLatin1Char('-'))) {
            if (caption.startsWith(QLatin1Char('+')))
                m_default = i + 1;
            else
                m_cancel = i + 1;
            caption.remove(0, 1);
        }
        b->setText(caption);
        // With autoDefault, Enter presses whichever button has the focus after the user has moved
        // it.
        b->setAutoDefault(true);
        b->setDefault(false);
        int w = fm.horizontalAdvance(caption) + 66;
        if (n == 3)
            w -= 20;
        widths << w;
        b->show();
    }

    // One button centred; more share the free width in equal gaps.
    const int bottomOfText = qMax(LAsk->geometry().bottom(), Image1->geometry().bottom()) + 1;
    // QRect::bottom() is top + height - 1, hence the + 1 above. With a single short line the icon
    // decides: it ends at 50, the buttons start at 80 and the box becomes 80 + 30 + 14 = 124 high.
    PButtons->setGeometry(0, bottomOfText + 30, AskClientWidth, ButtonHeight);
    int total = 0;
    for (int w : widths)
        total += w;
    // Two captions 60 pixels wide give buttons of 126, a gap of (375 - 252) / 3 = 41 and positions
    // 41 and 208.
    const int gap = (AskClientWidth - total) / (n + 1);
    int x = n == 1 ? (AskClientWidth - widths[0]) / 2 : gap;
    for (int i = 0; i < n; ++i) {
        buttons[i]->setGeometry(x, 0, widths[i], ButtonHeight);
        x += widths[i] + gap;
    }
    setFixedSize(AskClientWidth, PButtons->geometry().bottom() + 1 + 14);

    if (m_default > 0) {
        buttons[m_default - 1]->setDefault(true);
        buttons[m_default - 1]->setFocus();
    }
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // An explicit move also stops QDialog from placing itself over its parent when shown.
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

// Esc and a close request for the window both arrive here. Without a "-" button nothing happens
// and the box stays open.
void TMultiAskMenu::reject()
{
    // Only a button marked for Esc closes the box this way.
    if (m_cancel > 0)
        done(m_cancel);
}

int TMultiAskMenu::Execute(const QString& text, int kind)
{
    QWidget* owner = DialogOwner();
    TMultiAskMenu box(owner);
    // With no window of the program under it (a second copy started, a
    // start that cannot go on) nothing would bring the box back once
    // another program's window came over it, and the program would wait
    // unseen for its answer: it stays above other windows until answered.
    if (!owner)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Must come before exec(): until then the buttons are hidden and have no captions.
    box.setup(text, kind, ButtonCaptions(kind, SaveDefaultsToOk));
    const int r = box.exec();
    if (r >= 1 && r <= 3)
        return r;
    // Closed some other way: never read as a confirmation.
    const int shown = int(box.ButtonCaptions(kind, SaveDefaultsToOk).size());
    // The Esc button stands in for the missing answer, 2 for kind 3; without one it is the last
    // button.
    return box.cancelButton() > 0 ? box.cancelButton() : shown;
}

} // namespace qw
