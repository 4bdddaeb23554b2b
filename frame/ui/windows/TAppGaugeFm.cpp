#include "frame/ui/windows/TAppGaugeFm.h"

#include "frame/rules/AppConstants.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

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
constexpr int FullHeight = 254;
constexpr int HeightWithoutCancel = 194;
constexpr int LineHeight = 18;

} // namespace

TAppGaugeFm::TAppGaugeFm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AppGaugeFm"));
    setWindowTitle(ApplicationTitle);
    setFont(gaugeFont(13));
    setModal(false);

    Label1 = new QLabel(QStringLiteral("请稍候..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(gaugeFont(16));
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    Label1->setGeometry(12, 8, ClientWidth - 24, 22);

    m_lines = new QWidget(this);
    m_lines->setObjectName(QStringLiteral("PLines"));
    m_lines->setAutoFillBackground(true);
    QPalette pal = m_lines->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_lines->setPalette(pal);
    m_lines->setGeometry(12, 34, ClientWidth - 24, 9 * LineHeight + 6);

    // Rows from top to bottom: Label6 5 4 3, Label2, Label8 9 10 11.
    const int order[9] = {6, 5, 4, 3, 2, 8, 9, 10, 11};
    const QColor byAge[4] = {QColor(0, 192, 0), QColor(0, 128, 0), QColor(0, 80, 0), QColor(0, 48, 0)};
    for (int row = 0; row < 9; ++row) {
        const int n = order[row];
        auto* l = new QLabel(m_lines);
        l->setObjectName(QStringLiteral("Label%1").arg(n));
        l->setFont(gaugeFont(16));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(0, 3 + row * LineHeight, m_lines->width(), LineHeight);
        QColor c = QColor(0, 255, 0);   // lime
        if (n >= 3 && n <= 6)
            c = byAge[n - 3];
        else if (n >= 8)
            c = byAge[n - 8];
        l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
        Lines[n] = l;
    }

    PBottom = new QWidget(this);
    PBottom->setObjectName(QStringLiteral("PBottom"));
    PBottom->setGeometry(0, HeightWithoutCancel, ClientWidth, FullHeight - HeightWithoutCancel);
    bbtnCancel = new QPushButton(QStringLiteral("取消"), PBottom);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnCancel->setGeometry((ClientWidth - 90) / 2, 14, 90, 30);
    connect(bbtnCancel, &QPushButton::clicked, this, &TAppGaugeFm::bbtnCancelClick);
    auto* bar = new QProgressBar(PBottom);
    bar->hide();
    auto* percent = new QLabel(PBottom);
    percent->hide();

    SetCancelAllowed(false);
}

void TAppGaugeFm::SetTitle(const QString& text) { Label1->setText(text); }

void TAppGaugeFm::AddLine(const QString& text)
{
    for (int n = 6; n > 3; --n)
        Lines[n]->setText(Lines[n - 1]->text());
    Lines[3]->setText(Lines[2]->text());
    for (int n = 3; n <= 6; ++n)
        Lines[n + 5]->setText(Lines[n]->text());
    Lines[2]->setText(text);
    if (Cancelled && isVisible())
        hide();
}

void TAppGaugeFm::SetCancelAllowed(bool allowed)
{
    CancelAllowed = allowed;
    bbtnCancel->setVisible(allowed);
    bbtnCancel->setEnabled(allowed);
    PBottom->setVisible(allowed);
    setFixedSize(ClientWidth, allowed ? FullHeight : HeightWithoutCancel);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

void TAppGaugeFm::bbtnCancelClick()
{
    if (!CancelAllowed)
        return;
    hide();
    Cancelled = true;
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
