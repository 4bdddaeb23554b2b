/*
 * Asks the user for the details of operations on notes: a new state, voiding or deleting, a
 * voucher from a list, the conditions of a batch, a changed due date or a changed number. The
 * dialogs change no records; the caller runs one and then reads the answer through methods such as
 * choice(), chosen() or dueText(). Dates are masked edits and are passed on as text. A failed
 * check on leaving an edit sets the focus back and calls Abort() to end the action under way.
 */
#include "treasury/ui/TNoteDialogsDlg.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/rules/EditMasks.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridHelpers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qw {

namespace {

QLineEdit* maskedDateEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    SetEditMask(*e, DateEditMask());
    return e;
}

// Leaving a date edit whose text is neither blank nor a date typed in full
// keeps the focus there.
void checkDate(QLineEdit* e)
{
    // Blank passes because several dates in the state dialog may not apply. The due date dialog
    // has a stricter check of its own.
    const QString text = EditMaskText(*e);
    if (text.isEmpty() || ParseFullDateText(text, false).isValid())
        return;
    e->setFocus();
    Abort();
}

QString dateText(QLineEdit* e) { return EditMaskText(*e); }

} // namespace

// ---------------------------------------------------------------- 票态

TStaRecFm::TStaRecFm(int state, QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("票态"));
    auto* v = new QVBoxLayout(formArea());
    auto* g = new QGroupBox(QStringLiteral("票据状态"), formArea());
    auto* gl = new QVBoxLayout(g);
    rb01 = new QRadioButton(QStringLiteral("托收兑现"), g);
    rb02 = new QRadioButton(QStringLiteral("现金兑现"), g);
    rb03 = new QRadioButton(QStringLiteral("退票"), g);
    rb04 = new QRadioButton(QStringLiteral("贴现"), g);
    // The order of this list is the numbering of the states, 1 to 4. The constructor and choice()
    // each repeat it, so all three have to be changed together.
    for (QRadioButton* rb : {rb01, rb02, rb03, rb04}) {
        gl->addWidget(rb);
        connect(rb, &QRadioButton::clicked, this, &TStaRecFm::rbClick);
    }
    v->addWidget(g);
    auto* f = new QFormLayout;
    lb01 = new QLabel(QStringLiteral("托收兑现日"), formArea());
    mked01 = maskedDateEdit(formArea());
    mked02 = maskedDateEdit(formArea());
    mked03 = maskedDateEdit(formArea());
    mked04 = maskedDateEdit(formArea());
    mked05 = new QLineEdit(formArea());
    mked06 = new QLineEdit(formArea());
    f->addRow(lb01, mked01);
    f->addRow(QStringLiteral("申请贴现日"), mked02);
    f->addRow(QStringLiteral("银行放款日"), mked03);
    f->addRow(QStringLiteral("还  款  日"), mked04);
    f->addRow(QStringLiteral("贴  现  额"), mked05);
    f->addRow(QStringLiteral("贴  现  息"), mked06);
    v->addLayout(f);
    for (QLineEdit* e : {mked01, mked02, mked03, mked04})
        setExitCheck(e, checkDate);
    // State 3, for example, takes index 2 and checks rb03. A state outside 1 to 4 leaves all
    // buttons unchecked, and rbClick then disables every edit.
    if (state >= 1 && state <= 4)
        QList<QRadioButton*>{rb01, rb02, rb03, rb04}[state - 1]->setChecked(true);
    // setChecked does not emit clicked, so the edits and the caption are brought in line by hand.
    rbClick();
}

void TStaRecFm::rbClick()
{
    // The first three states need the one date in mked01; discounting needs the five edits below
    // it instead. Switching disables edits but does not clear them.
    const bool discount = rb04->isChecked();
    const bool stage = rb01->isChecked() || rb02->isChecked() || rb03->isChecked();
    for (QLineEdit* e : {mked02, mked03, mked04, mked05, mked06})
        e->setEnabled(discount);
    mked01->setEnabled(stage);
    if (rb01->isChecked())
        lb01->setText(QStringLiteral("托收兑现日"));
    else if (rb02->isChecked())
        lb01->setText(QStringLiteral("现金兑现日"));
    else if (rb03->isChecked())
        lb01->setText(QStringLiteral("退  票  日"));
    // The constructor calls this before the window is shown, when moving the focus would make no
    // sense.
    if (isVisible())
        (stage ? mked01 : mked02)->setFocus();
}

NoteStateChoice TStaRecFm::choice() const
{
    NoteStateChoice c;
    const QList<QRadioButton*> rbs{rb01, rb02, rb03, rb04};
    // With no button checked the state keeps the default of NoteStateChoice.
    for (int i = 0; i < rbs.size(); ++i)
        if (rbs[i]->isChecked())
            c.state = i + 1;
    // All edits are read, disabled ones too, so text typed before a switch of state is still
    // returned. The caller has to judge by the state which values count.
    c.stageDate = dateText(mked01);
    c.applyDate = dateText(mked02);
    c.loanDate = dateText(mked03);
    c.repayDate = dateText(mked04);
    c.amount = mked05->text();
    c.interest = mked06->text();
    return c;
}

TStaPayFm::TStaPayFm(int state, QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("票态"));
    auto* v = new QVBoxLayout(formArea());
    auto* g = new QGroupBox(QStringLiteral("票据状态"), formArea());
    auto* gl = new QVBoxLayout(g);
    rb01 = new QRadioButton(QStringLiteral("兑现"), g);
    rb02 = new QRadioButton(QStringLiteral("退票"), g);
    for (QRadioButton* rb : {rb01, rb02}) {
        gl->addWidget(rb);
        connect(rb, &QRadioButton::clicked, this, &TStaPayFm::rbClick);
    }
    v->addWidget(g);
    auto* f = new QFormLayout;
    lb01 = new QLabel(QStringLiteral("兑现日"), formArea());
    mked01 = maskedDateEdit(formArea());
    f->addRow(lb01, mked01);
    v->addLayout(f);
    setExitCheck(mked01, checkDate);
    // Payable notes use two of the same state numbers, 1 for cashed and 3 for returned; 2 has no
    // button here. Any other state leaves both unchecked and the date disabled until a click.
    rb01->setChecked(state == 1);
    rb02->setChecked(state == 3);
    mked01->setEnabled(state == 1 || state == 3);
}

void TStaPayFm::rbClick()
{
    // Runs on a click, so one of the two is checked by then, and not rb01 means returned.
    lb01->setText(rb01->isChecked() ? QStringLiteral("兑现日") : QStringLiteral("退  票  日"));
    mked01->setEnabled(true);
    if (isVisible())
        mked01->setFocus();
}

NoteStateChoice TStaPayFm::choice() const
{
    NoteStateChoice c;
    // -1 tells the caller that neither state was chosen.
    c.state = rb01->isChecked() ? 1 : (rb02->isChecked() ? 3 : -1);
    c.stageDate = dateText(mked01);
    return c;
}

// ---------------------------------------------------------------- 作废

TDelRecDFm::TDelRecDFm(bool receivable, QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(receivable ? QStringLiteral("作废应收票据") : QStringLiteral("作废应付票据"));
    auto* v = new QVBoxLayout(formArea());
    rbToggle = new QRadioButton(QStringLiteral("切换回复／作废"), formArea());
    rbDelete = new QRadioButton(receivable ? QStringLiteral("删除此张应收票据") : QStringLiteral("删除此张应付票据"), formArea());
    rbNothing = new QRadioButton(QStringLiteral("取消此操作"), formArea());
    rbToggle->setChecked(true);
    for (QRadioButton* rb : {rbToggle, rbDelete, rbNothing})
        v->addWidget(rb);
}

// Gives 1 for switching between void and restored, 2 for deleting and 3 for doing nothing. As 1 is
// preset, the value alone does not show consent; the result of the dialog has to be looked at too.
int TDelRecDFm::choice() const { return rbToggle->isChecked() ? 1 : (rbDelete->isChecked() ? 2 : 3); }

// ---------------------------------------------------------------- vouchers

TRecJrnDFm::TRecJrnDFm(const QString& title, const std::vector<std::pair<QString, QString>>& vouchers, QWidget* parent)
    : TRpDlgMFm(parent), m_vouchers(vouchers)
{
    setWindowTitle(title);
    auto* v = new QVBoxLayout(formArea());
    v->addWidget(new QLabel(QStringLiteral("凭证编号        说    明"), formArea()));
    list = new QListWidget(formArea());
    // The list rows follow the order of m_vouchers, and chosen() uses the row as an index into it.
    // Sorting the list widget would return the wrong voucher.
    for (const auto& [no, caption] : vouchers)
        list->addItem(QStringLiteral("%1     %2").arg(no, caption));
    list->setCurrentRow(0);
    KeepCurrentRowSelected(list);
    v->addWidget(list);
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

QString TRecJrnDFm::chosen() const
{
    const int r = list->currentRow();
    // An empty list has no current row, so currentRow() is -1 and the result is an empty string.
    return r >= 0 && r < int(m_vouchers.size()) ? m_vouchers[size_t(r)].first : QString();
}

std::optional<QString> TRecJrnDFm::choose(const QString& title, const std::vector<std::pair<QString, QString>>& vouchers,
                                          QWidget* parent)
{
    TRecJrnDFm d(title, vouchers, parent);
    // Leaving without accepting gives nullopt, which keeps it apart from the empty string of an
    // accepted dialog with nothing selected.
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.chosen();
}

// ---------------------------------------------------------------- batch conditions

TBatRecDFm::TBatRecDFm(QWidget* parent, bool payable) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("集体兑现 -- 条件设定"));
    auto* v = new QVBoxLayout(formArea());
    auto* g = new QGroupBox(QStringLiteral("设定条件"), formArea());
    auto* f = new QFormLayout(g);
    // Today's month and day in the open year.
    const QDate today = QDate::currentDate();
    // Starting from the first of the month avoids an invalid date when the open year lacks today's
    // day. On 29 February 2024 with 2023 open, min(29, 28) - 1 adds 27 days to 1 February and
    // gives 28 February 2023. If no year is open, today's year is used.
    QDate start(CurrentYear > 0 ? CurrentYear : today.year(), today.month(), 1);
    start = start.addDays(std::min(today.day(), start.daysInMonth()) - 1);
    dtpFrom = new QDateEdit(start, g);
    dtpTo = new QDateEdit(start, g);
    for (QDateEdit* d : {dtpFrom, dtpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    auto* range = new QWidget(g);
    auto* h = new QHBoxLayout(range);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(dtpFrom);
    h->addWidget(new QLabel(QStringLiteral("至"), range));
    h->addWidget(dtpTo);
    f->addRow(QStringLiteral("日期区间"), range);
    v->addWidget(g);
    // The checkbox is created for payables only, so code that reads cbCombine has to allow for
    // receivables, where it is not made.
    if (payable) {
        cbCombine = new QCheckBox(QStringLiteral("相同票据到期日合并成同一张凭证"), formArea());
        v->addWidget(cbCombine);
    }
}

TChgDueDFm::TChgDueDFm(const QDate& due, QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("改到期日"));
    auto* f = new QFormLayout(formArea());
    mked01 = maskedDateEdit(formArea());
    mked01->setText(FormatDateText(true, due));
    f->addRow(QStringLiteral("更改票据到期日"), mked01);
    // Unlike checkDate, this refuses a blank as well, since a note cannot be given an empty due
    // date.
    setExitCheck(mked01, [](QLineEdit* e) {
        if (!ParseFullDateText(EditMaskText(*e), false).isValid()) {
            e->setFocus();
            Abort();
        }
    });
}

QString TChgDueDFm::dueText() const { return EditMaskText(*mked01); }

TChgCk1DFm::TChgCk1DFm(const QString& text, int maxLength, std::function<bool(const QString&)> validator,
                       QWidget* parent)
    : TRpDlgMFm(parent), m_validator(std::move(validator))
{
    setWindowTitle(QStringLiteral("票据贴现(改LC编号)"));
    auto* f = new QFormLayout(formArea());
    mked01 = new QLineEdit(formArea());
    SetDbcsMaxLength(mked01, maxLength);
    mked01->setText(text);
    f->addRow(QStringLiteral("作业编号"), mked01);
    // The validator is optional: an empty function lets any text pass. When one is given, false
    // keeps the user in the edit.
    setExitCheck(mked01, [this](QLineEdit* e) {
        if (m_validator && !m_validator(e->text())) {
            e->setFocus();
            Abort();
        }
    });
}

void TChgCk1DFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // The same test is made at OK, so the number is also checked when the edit was not left
    // beforehand.
    if (m_validator && !m_validator(mked01->text())) {
        mked01->setFocus();
        Abort();
    }
}

} // namespace qw
