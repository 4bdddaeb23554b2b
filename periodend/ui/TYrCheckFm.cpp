/*
 * Offers five system checks as tick boxes and runs the ticked ones. The start button turns the
 * boxes into an array of flags for RunSystemCheck, keeps the number of findings in m_count and
 * opens the error list when there are some.
 */
#include "periodend/ui/TYrCheckFm.h"

#include "frame/ui/TErrRepFm.h"
#include "frame/ui/windows/ActionGuard.h"
#include "periodend/SystemCheck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TYrCheckFm::TYrCheckFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("YrCheckFm"));
    setWindowTitle(QStringLiteral("系统侦错"));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("系统侦错"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* boxes = new QVBoxLayout(GroupBox1);
    // Creates one unticked box inside the group, so a check runs when the user has asked for it.
    auto box = [&](const QString& name, const QString& caption) {
        auto* b = new QCheckBox(caption, GroupBox1);
        b->setObjectName(name);
        b->setChecked(false);
        boxes->addWidget(b);
        return b;
    };
    CheckBox1 = box(QStringLiteral("CheckBox1"), QStringLiteral("凭证平衡检查"));
    CheckBox2 = box(QStringLiteral("CheckBox2"), QStringLiteral("凭证合理性检查"));
    CheckBox3 = box(QStringLiteral("CheckBox3"), QStringLiteral("凭证重新核算"));
    CheckBox4 = box(QStringLiteral("CheckBox4"), QStringLiteral("票据金额检查"));
    CheckBox5 = box(QStringLiteral("CheckBox5"), QStringLiteral("进销项税额检查"));
    layout->addWidget(GroupBox1);
    auto* buttons = new QHBoxLayout();
    BitBtn1 = new QPushButton(QStringLiteral("开始侦错"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("离开侦错"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Enter leaves the window by default, unless the focus is on the start button.
    BitBtn2->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TYrCheckFm::BitBtn1Click()
{
    // The position in the array is what identifies a check, so the order must stay that of the
    // boxes. Boxes 1 and 4 ticked give true, false, false, true, false. The flags are copied
    // before the boxes are cleared.
    const std::array<bool, 5> ticked{CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(),
                                     CheckBox4->isChecked(), CheckBox5->isChecked()};
    // The boxes are cleared however the run ends.
    struct Clear {
        // The destructor runs when the method is left, thus after ShowErrorList has returned, or
        // while an error is on its way to the action guard.
        TYrCheckFm* w;
        ~Clear()
        {
            for (QCheckBox* b : {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4, w->CheckBox5})
                b->setChecked(false);
        }
    } clear{this};
    // Reset first, so a run that throws leaves 0 and not the count of the run before.
    m_count = 0;
    m_count = RunSystemCheck(ticked);
    if (m_count > 0)
        ShowErrorList();
}

} // namespace qw
