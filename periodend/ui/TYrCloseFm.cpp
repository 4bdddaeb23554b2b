/*
 * Shows the current accounting year with a notice and starts the carry into the next year. The
 * start button marks the result as open with -1, runs the carry under the action guard and then
 * moves the focus to the cancel button. The carry records the folders of the open and the next
 * year before it begins, and its count when it returns.
 */
#include "periodend/ui/TYrCloseFm.h"

#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "periodend/YearEndCarry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qw {

TYrCloseFm::TYrCloseFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("YrCloseFm"));
    setWindowTitle(QStringLiteral("年度结转"));
    auto* layout = new QVBoxLayout(this);
    auto* year = new QHBoxLayout();
    Label1 = new QLabel(QStringLiteral("当前会计年度:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The year is read once, when the window is built; the label does not follow a later change of
    // CurrentYear.
    Label2 = new QLabel(QString::number(CurrentYear), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    year->addWidget(Label1);
    year->addWidget(Label2);
    year->addStretch(1);
    layout->addLayout(year);
    auto* notice = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(32, 32));
    notice->addWidget(icon);
    Label3 = new QLabel(QStringLiteral("讯息提示"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    notice->addWidget(Label3);
    notice->addStretch(1);
    layout->addLayout(notice);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{QStringLiteral("为了最佳使用本功能,请您注意以下几点："),
                                    QStringLiteral("  1.为了安全,年度结转之前请您对数据进行备份。"),
                                    QStringLiteral("  2.年度结转乃本系统之特色,请放心使用。"),
                                    QStringLiteral("  3.系统能够自动同步下年期初数据,同时历史数"),
                                    QStringLiteral("    据还是可以修改,以便下次使用年度结转。")}
                            .join(QLatin1Char('\n')));
    layout->addWidget(Memo1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("开始结转"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Unlike the cancel button, the start button is the default, so Enter begins the carry in a
    // freshly opened window.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Set outside the guarded call, so the -1 remains when the carry ends in an error and can
        // be told apart from the count of a finished run.
        m_count = -1;
        RunGuarded([this] { BitBtn1Click(); });
        // After a run, Enter should leave the window and not start the carry a second time.
        BitBtn2->setFocus();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Both folders are worked out before the carry, from the database open and the CurrentYear in
// force at that moment. They stay set even if the carry throws, whereas m_count is assigned on a
// normal return. With CurrentYear 2023, m_nextDir is the 2024 folder of the same company.
void TYrCloseFm::BitBtn1Click()
{
    m_openDir = Database::normalizeFolder(DataDatabase().dir());
    m_nextDir = YearDataDir(CompanyFolderOf(m_openDir), CurrentYear + 1);
    m_count = RunYearEndCarry();
}

} // namespace qw
