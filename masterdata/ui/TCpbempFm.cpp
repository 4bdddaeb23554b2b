#include "masterdata/ui/TCpbempFm.h"

#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/ActionGuard.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>

namespace qw {

namespace {

// Two radio buttons over a Boolean field: the first stands for true.
class BoolRadioGroup : public QGroupBox, public DataControl {
public:
    BoolRadioGroup(const QString& yes, const QString& no, QWidget* parent) : QGroupBox(parent)
    {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(4, 0, 4, 0);
        m_yes = new QRadioButton(yes, this);
        m_no = new QRadioButton(no, this);
        l->addWidget(m_yes);
        l->addWidget(m_no);
        for (QRadioButton* b : {m_yes, m_no})
            connect(b, &QRadioButton::clicked, this, [this] {
                RunGuarded([this] {
                    Field f = field();
                    if (f && f.table()->isEditing())
                        f.setValue(m_yes->isChecked());
                });
                refresh();
            });
    }
    QWidget* widget() override { return this; }
    QString controlText() const override { return m_yes->isChecked() ? QStringLiteral("1") : QString(); }
    void refresh() override
    {
        const Field f = field();
        const QSignalBlocker b1(m_yes), b2(m_no);
        const bool on = f && f.asBoolean();
        m_yes->setChecked(on);
        m_no->setChecked(f && !on);
    }

private:
    QRadioButton* m_yes;
    QRadioButton* m_no;
};

} // namespace

TCpbempFm::TCpbempFm(QWidget* parent)
    : TPickingEntryFm(new EmployeeEntryController, EmployeeEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<EmployeeEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("CpbempFm"));
    setGridColumns({QStringLiteral("EMP_NO"), QStringLiteral("EMP_NAME")},
                   {QStringLiteral("员工代号"), QStringLiteral("员工姓名")});
    addEdit(QStringLiteral("员工代号"), QStringLiteral("EMP_NO"), 0, 0)->setRequired(true);
    addEdit(QStringLiteral("员工姓名"), QStringLiteral("EMP_NAME"), 0, 1);
    auto* idn = addEdit(QStringLiteral("身份证号"), QStringLiteral("IDN"), 1, 0);
    // Outside the mainland variant the identity number has ten characters.
    if (!MainlandMode)
        idn->setMaxLength(10);
    addEdit(QStringLiteral("出生日期"), QStringLiteral("BIRTH"), 1, 1);
    addEdit(QStringLiteral("电话(一)"), QStringLiteral("TEL1"), 2, 0);
    addEdit(QStringLiteral("电话(二)"), QStringLiteral("TEL2"), 2, 1);
    addEdit(QStringLiteral("联 络 人"), QStringLiteral("CONTACT"), 3, 0);
    addEdit(QStringLiteral("职    称"), QStringLiteral("TIT_NAME"), 3, 1);
    addEdit(QStringLiteral("部    门"), QStringLiteral("DEP_NO"), 4, 0)->setRequired(true);
    addEdit(QStringLiteral("部门名称"), QStringLiteral("DEP_NAME"), 4, 1, true);
    addEdit(QStringLiteral("到职日期"), QStringLiteral("ONDUTY"), 5, 0);
    addEdit(QStringLiteral("离职日期"), QStringLiteral("OFFDUTY"), 5, 1);
    auto* sex = new BoolRadioGroup(QStringLiteral("男姓"), QStringLiteral("女姓"), EditPanel);
    sex->setObjectName(QStringLiteral("SEX"));
    placeControl(QStringLiteral("性    别"), sex, 6, 0);
    bindControl(sex, QStringLiteral("SEX"));
    auto* marry = new BoolRadioGroup(QStringLiteral("已婚"), QStringLiteral("未婚"), EditPanel);
    marry->setObjectName(QStringLiteral("MARRY"));
    placeControl(QStringLiteral("婚    姻"), marry, 6, 1);
    bindControl(marry, QStringLiteral("MARRY"));
    auto* blood = new QwDBComboBox(EditPanel);
    blood->setObjectName(QStringLiteral("BLOOD"));
    blood->addItems(EmployeeEntryController::BloodTypeTexts());
    placeControl(QStringLiteral("血    型"), blood, 7, 0);
    bindControl(blood, QStringLiteral("BLOOD"));
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 7, 1, true);
    addEdit(QStringLiteral("户籍地址"), QStringLiteral("ADDR1"), 8, 0, false, 2);
    addEdit(QStringLiteral("目前地址"), QStringLiteral("ADDR2"), 9, 0, false, 2);
    Label27 = new QLabel(EditPanel);
    Label27->setObjectName(QStringLiteral("Label27"));
    Label27->setVisible(false);
    m_edits->addWidget(Label27, 10, 0, 1, 4);
    m_edits->setRowStretch(11, 1);
    setNewOnlyField(QStringLiteral("EMP_NO"));

    auto add = [this](const QString& text, Qt::Key key, const std::function<void()>& run) {
        auto* a = new QAction(text, this);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, run] { runAction(run); });
        addAction(a);
        ToolBar1->addAction(a);
        return a;
    };
    ToolBar1->addSeparator();
    ChgIdxAc = add(QStringLiteral("改序(F8)"), Qt::Key_F8, [this] { m_entry->ChangeOrder(); });
    EmprmkAc = add(QStringLiteral("备注(F9)"), Qt::Key_F9, [this] { m_entry->Remark(); });
    FilterAc = add(QStringLiteral("过滤(F10)"), Qt::Key_F10, [this] { m_entry->ChangeFilter(); });
    connect(m_entry, &EmployeeEntryController::infoTextChanged, this, [this](const QString& text) {
        Label27->setText(text);
        Label27->setVisible(!text.isEmpty());
    });
    OnStateChanged(m_entry->State());
    resize(760, 440);
}

void TCpbempFm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    for (QAction* a : {ChgIdxAc, EmprmkAc, FilterAc})
        if (a)
            a->setEnabled(!editing);
}

} // namespace qw
