/*
 * Edits employee records with a grid of number and name beside a form of bound controls. Two
 * Boolean fields use the radio pair defined here, which writes a click to its field and then reads
 * the field back. The function-key actions pass through runAction() to the controller and are off
 * while a record is edited. The constructor builds the whole form and applies the controller's
 * state at the end, when the controls exist.
 */
#include "masterdata/ui/TCpbempFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"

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
        // clicked comes from the user and not from setChecked(), so refresh() can set the buttons
        // without writing to the field.
        for (QRadioButton* b : {m_yes, m_no})
            connect(b, &QRadioButton::clicked, this, [this] {
                RunGuarded([this] {
                    Field f = field();
                    // The field is written only while its table is being edited. Otherwise the
                    // click has no lasting effect, because the refresh() that follows puts the
                    // buttons back to the stored value.
                    if (f && f.table()->isEditing())
                        f.setValue(m_yes->isChecked());
                });
                // Outside the guard, so that it also runs when the write failed.
                refresh();
            });
    }
    QWidget* widget() override { return this; }
    // Gives "1" for true and an empty string when the first button is off.
    QString controlText() const override { return m_yes->isChecked() ? QStringLiteral("1") : QString(); }
    void refresh() override
    {
        const Field f = field();
        const QSignalBlocker b1(m_yes), b2(m_no);
        const bool on = f && f.asBoolean();
        // The order matters when the value goes from true to false: Qt does not clear the checked
        // button of an exclusive pair, so m_yes stays on here and goes off when m_no is set below.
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
    setGridColumns({cpbemp::kEmpNo, cpbemp::kEmpName},
                   {QStringLiteral("员工代号"), QStringLiteral("员工姓名")});
    addEdit(QStringLiteral("员工代号"), cpbemp::kEmpNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("员工姓名"), cpbemp::kEmpName, 0, 1);
    auto* idn = addEdit(QStringLiteral("身份证号"), cpbemp::kIdn, 1, 0);
    // Outside the mainland variant the identity number has ten characters.
    if (!MainlandMode)
        SetDbcsMaxLength(idn, 10);
    addEdit(QStringLiteral("出生日期"), cpbemp::kBirth, 1, 1);
    addEdit(QStringLiteral("电话(一)"), cpbemp::kTel1, 2, 0);
    addEdit(QStringLiteral("电话(二)"), cpbemp::kTel2, 2, 1);
    addEdit(QStringLiteral("联 络 人"), cpbemp::kContact, 3, 0);
    addEdit(QStringLiteral("职    称"), cpbemp::kTitName, 3, 1);
    addEdit(QStringLiteral("部    门"), cpbemp::kDepNo, 4, 0)->setRequired(true);
    addEdit(QStringLiteral("部门名称"), employeefigures::kDepName, 4, 1, true);
    addEdit(QStringLiteral("到职日期"), cpbemp::kOnduty, 5, 0);
    addEdit(QStringLiteral("离职日期"), cpbemp::kOffduty, 5, 1);
    auto* sex = new BoolRadioGroup(QStringLiteral("男姓"), QStringLiteral("女姓"), EditPanel);
    sex->setObjectName(cpbemp::kSex);
    placeControl(QStringLiteral("性    别"), sex, 6, 0);
    bindControl(sex, cpbemp::kSex);
    auto* marry = new BoolRadioGroup(QStringLiteral("已婚"), QStringLiteral("未婚"), EditPanel);
    marry->setObjectName(cpbemp::kMarry);
    placeControl(QStringLiteral("婚    姻"), marry, 6, 1);
    bindControl(marry, cpbemp::kMarry);
    auto* blood = new QwDBComboBox(EditPanel);
    blood->setObjectName(cpbemp::kBlood);
    blood->addItems(EmployeeEntryController::BloodTypeTexts());
    placeControl(QStringLiteral("血    型"), blood, 7, 0);
    bindControl(blood, cpbemp::kBlood);
    addEdit(QStringLiteral("原建档者"), cpbemp::kUsername, 7, 1, true);
    addEdit(QStringLiteral("户籍地址"), cpbemp::kAddr1, 8, 0, false, 2);
    addEdit(QStringLiteral("目前地址"), cpbemp::kAddr2, 9, 0, false, 2);
    // Stays hidden until the controller sends a text through infoTextChanged, and is hidden again
    // when that text is empty.
    Label27 = new QLabel(EditPanel);
    Label27->setObjectName(QStringLiteral("Label27"));
    Label27->setVisible(false);
    // Spans the four columns that two pairs of label and edit take up; the stretch on row 11 keeps
    // the rows above together.
    m_edits->addWidget(Label27, 10, 0, 1, 4);
    m_edits->setRowStretch(11, 1);
    setNewOnlyField(cpbemp::kEmpNo);

    // Makes an action for a key and places it on the toolbar. The function is copied into the
    // connection, since the argument is gone when the action is triggered.
    auto add = [this](const QString& text, Qt::Key key, const std::function<void()>& run) {
        auto* a = new QAction(text, this);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, run] { runAction(run); });
        // The window needs the action as well as the toolbar. With this shortcut context the key
        // works only while the focus is in a widget holding the action or in one of its children,
        // and the form's edits are not children of the toolbar.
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
    // A virtual call made in a base constructor does not reach this class, and the controls above
    // did not exist then, so the current state is applied here.
    OnStateChanged(m_entry->State());
    resize(760, 440);
}

// Extends the base's switching to the three actions made here. The null test allows for a call
// that comes before the constructor has made them.
void TCpbempFm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    for (QAction* a : {ChgIdxAc, EmprmkAc, FilterAc})
        if (a)
            a->setEnabled(!editing);
}

} // namespace qw
