/*
 * Runs the dialogs that change a voucher's printed mark, book kind and approval. Two entry
 * functions read the voucher's number and stored state, show a modal dialog, and on OK hand the
 * engine both the state that was shown and the state now chosen. Their writes go through one
 * helper that rereads the header table. The approval dialog can also start a batch: it fills a
 * work table for a date range, lets the user pick rows from it in a list, and afterwards reads the
 * voucher on screen again.
 */
#include "vouchers/ui/TChgJrnFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "vouchers/VoucherStatus.h"

#include <QAction>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

namespace qw {

namespace {

// Hands the new buttons back through a and b. The group box is their common parent, and Qt keeps
// radio buttons exclusive per parent, so the pairs in different boxes of one dialog do not switch
// each other off.
QGroupBox* radioGroup(QWidget* parent, const QString& title, QRadioButton*& a, const QString& ta, QRadioButton*& b,
                      const QString& tb)
{
    auto* box = new QGroupBox(title, parent);
    auto* lay = new QHBoxLayout(box);
    a = new QRadioButton(ta, box);
    b = new QRadioButton(tb, box);
    lay->addWidget(a);
    lay->addWidget(b);
    return box;
}

OffsetPickerSpec batchSpec()
{
    OffsetPickerSpec s;
    s.caption = QStringLiteral("批次审核(空白键切换选择)");
    s.columns = {
        {QStringLiteral("Selected"), 5, QStringLiteral("已审核"), QString(), false},
        {acjrn::kJrnNo, 9, QStringLiteral("凭证编号"), QString(), false},
        {acjrn::kJrnDa, 10, QStringLiteral("凭证日期"), QString(), false},
        {acjrn::kRemark, 30, QStringLiteral("凭证备注"), QString(), false},
        {acjrn::kUsername, 12, QStringLiteral("原建档者"), QString(), false},
    };
    return s;
}

// The voucher on screen read again after a switch, and after a refusal
// before it is told, so that the user sees the voucher as it is stored.
void switchShown(Table& headers, const std::function<void()>& write)
{
    try {
        write();
    } catch (const EEditConflict&) {
        // Only these two refusals cause a reread here; another exception passes through with the
        // headers as they were.
        headers.refresh();
        throw;
    } catch (const ERecordGone&) {
        headers.refresh();
        throw;
    }
    headers.refresh();
}

} // namespace

TChgJrnFm::TChgJrnFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("切换凭证状态"));
    auto* lay = new QVBoxLayout(formArea());
    lay->addWidget(radioGroup(formArea(), QStringLiteral("列印状态"), rb01, QStringLiteral("已列印"), rb02,
                              QStringLiteral("未列印")));
    // The book kind may be neither: both unchecked keeps it.
    QGroupBox* kind = radioGroup(formArea(), QStringLiteral("凭证性质"), rb03, QStringLiteral("纯Ａ帐"), rb04,
                                 QStringLiteral("ＡＢ帐"));
    lay->addWidget(kind);
    // An auto-exclusive radio button cannot be clicked off again, so this is turned off to allow
    // an empty pair. The two handlers below then keep at most one checked. They act only on a
    // button going on: checking rb04 while rb03 is on clears rb03, and that second signal does
    // nothing.
    rb03->setAutoExclusive(false);
    rb04->setAutoExclusive(false);
    connect(rb03, &QRadioButton::toggled, this, [this](bool on) { if (on) rb04->setChecked(false); });
    connect(rb04, &QRadioButton::toggled, this, [this](bool on) { if (on) rb03->setChecked(false); });
}

// The inverse of what RunVoucherStatusSwitch sets on the buttons: a stored "O" or "X" comes back
// unchanged if the user touches nothing, while any other stored kind shows as both unchecked and
// comes back empty.
QString TChgJrnFm::book() const
{
    if (rb03->isChecked())
        return QStringLiteral("O");
    if (rb04->isChecked())
        return QStringLiteral("X");
    return QString();
}

TChgJrn2Fm::TChgJrn2Fm(QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("切换凭证状态"));
    bbtnOK->setText(QStringLiteral("确认"));
    auto* lay = new QVBoxLayout(formArea());
    lay->addWidget(radioGroup(formArea(), QStringLiteral("单张审核"), rb01, QStringLiteral("已审核"), rb02,
                              QStringLiteral("未审核")));
    auto* batch = new QGroupBox(QStringLiteral("批次审核"), formArea());
    auto* row = new QHBoxLayout(batch);
    const QDate today = QDate::currentDate();
    // Starts on the first of this month, in CurrentYear when that is above 0. With CurrentYear
    // 2023 and today 2024/05/17 the range opens as 2023/05/01 to 2024/05/17. Using day 1 keeps the
    // date valid in every month and year.
    DTPicker1 = new QDateEdit(QDate(CurrentYear > 0 ? CurrentYear : today.year(), today.month(), 1), batch);
    DTPicker2 = new QDateEdit(today, batch);
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        d->setCalendarPopup(true);
    }
    BitBtn1 = new QPushButton(QStringLiteral("批次审核"), batch);
    row->addWidget(new QLabel(QStringLiteral("日期区间"), batch));
    row->addWidget(DTPicker1);
    row->addWidget(new QLabel(QStringLiteral("至"), batch));
    row->addWidget(DTPicker2);
    row->addWidget(BitBtn1);
    lay->addWidget(batch);
    // Push buttons in a dialog are auto-default, so without this Enter could start the batch
    // instead of confirming.
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
}

void TChgJrn2Fm::showVoucher(const QString& jrnNo)
{
    m_voucher = jrnNo;
    // The stored approval is kept apart from the radio buttons, because the user may change those
    // while the caller still needs to know what was shown.
    m_shownApproved = VoucherApproved(jrnNo);
    (m_shownApproved ? rb01 : rb02)->setChecked(true);
}

void TChgJrn2Fm::BitBtn1Click()
{
    Table work(TempDatabase().get(), BatchApprovalWorkTable);
    ShowProgress(QStringLiteral("批次审核"));
    try {
        FillBatchApproval(work, DTPicker1->date(), DTPicker2->date());
    } catch (...) {
        // The progress display has to go on the failure path too, before the exception travels on.
        HideProgress();
        throw;
    }
    HideProgress();
    // The list works on the open table, so the table is closed only after exec has returned.
    TChgJrn3Fm list(work, this);
    list.exec();
    work.close();
    // Empty until showVoucher has been called. Showing the voucher again also discards a choice
    // made in the single group before the batch.
    if (!m_voucher.isEmpty())
        showVoucher(m_voucher);
}

TChgJrn3Fm::TChgJrn3Fm(Table& work, QWidget* parent) : TMsGridFm(work, batchSpec(), parent)
{
    setObjectName(QStringLiteral("TChgJrn3Fm"));
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Gathers the numbers in table order, so record 1 lands at index 0. ApproveClick relies on
    // this when it turns record numbers into voucher numbers.
    for (work.first(); work.hasRecord() && !work.eof(); work.next())
        m_numbers << work.field(acjrn::kJrnNo).asString();
    // The walk above ends past the last row; this puts the table back on its first.
    work.first();
    OkBtn->setText(QStringLiteral("审核"));
    QuitBtn->setText(QStringLiteral("离开"));
    // Drops the connections from this button to the dialog made so far, so that a click runs just
    // the handler below.
    disconnect(OkBtn, &QPushButton::clicked, this, nullptr);
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        RunGuarded([this] { ApproveClick(); });
        accept();
    });
    ExitAc = new QAction(QStringLiteral("放弃"), this);
    ExitAc->setObjectName(QStringLiteral("ExitAc"));
    ExitAc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(ExitAc);
    // Leaving this way never reaches ApproveClick, so approvedCount stays 0.
    connect(ExitAc, &QAction::triggered, this, &QDialog::reject);
}

void TChgJrn3Fm::ApproveClick()
{
    QStringList chosen;
    // Record numbers count from 1 and the list from 0. With numbers A, B, C and rows 3 then 1
    // chosen, the result is C, A. A record number outside the list gives an empty string, which
    // removeAll takes out below.
    for (int recNo : model()->selection().order())
        chosen << m_numbers.value(recNo - 1);
    // Cleared only after the choice has been copied, since the loop above reads it.
    model()->selectNone();
    chosen.removeAll(QString());
    // Reset first, so that an empty choice or a failing approval leaves a count of 0.
    m_done = 0;
    if (chosen.isEmpty())
        return;
    m_done = ApproveVouchers(chosen);
}

void RunVoucherStatusSwitch(Table& headers, QWidget* parent)
{
    TChgJrnFm dlg(parent);
    ShownVoucherStatus shown;
    // The stored values are kept in shown as well as on the buttons, so that the engine receives
    // the state the user decided on next to the new one.
    shown.printed = headers.field(acjrn::kPrnOk).asBoolean();
    shown.book = headers.field(acjrn::kAdjust).asString();
    (shown.printed ? dlg.rb01 : dlg.rb02)->setChecked(true);
    dlg.rb03->setChecked(shown.book == QLatin1String("O"));
    dlg.rb04->setChecked(shown.book == QLatin1String("X"));
    const QString number = headers.field(acjrn::kJrnNo).asString();
    if (dlg.exec() != QDialog::Accepted)
        return;
    switchShown(headers, [&] { SetVoucherStatus(number, shown, dlg.rb01->isChecked(), dlg.book()); });
}

void RunVoucherApprovalSwitch(Table& headers, QWidget* parent)
{
    // Without the right to approve, neither the dialog nor a refresh takes place.
    if (!MayApproveVouchers())
        return;
    TChgJrn2Fm dlg(parent);
    const QString number = headers.field(acjrn::kJrnNo).asString();
    dlg.showVoucher(number);
    const int result = dlg.exec();
    headers.refresh();   // the batch may have approved it
    if (result != QDialog::Accepted)
        return;
    // shownApproved is the latest reading, not the one from opening. If the voucher opened as
    // unapproved and the batch approved it, OK without a further change passes true for both shown
    // and chosen.
    switchShown(headers, [&] { SetVoucherApproval(number, dlg.shownApproved(), dlg.rb01->isChecked()); });
}

} // namespace qw
