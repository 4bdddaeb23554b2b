/*
 * Collects two accounts and a month range and passes them to ReplaceVoucherAccount(), then shows
 * the count it returns. The constructor builds the paired edits with two local lambdas, which also
 * attach the exit checks. bbtnOKClick() repeats those checks before it asks, so the engine call
 * gets accounts found in the chart or chosen in the picker, and months from 1 to 12.
 */
#include "vouchers/ui/TF1C4DFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditMasks.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "masterdata/ui/TPkAcsbjFm.h"
#include "vouchers/VoucherMaintenance.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// An empty account counts as missing without a query, so a blank edit leads to the picker just as
// an unknown account does.
bool accountExists(const QString& account)
{
    return !account.isEmpty()
        && Query(DataDatabase().get(), acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exists();
}

// Returns quietly for a month from 1 to 12; otherwise it beeps, puts the focus back and ends in
// Abort(). "0", "13" and a blank edit are refused, the blank one because toInt() clears ok.
void checkMonth(QLineEdit* e)
{
    bool ok = false;
    const int m = EditMaskText(*e).trimmed().toInt(&ok);
    if (ok && m >= 1 && m <= 12)
        return;
    QApplication::beep();
    e->setFocus();
    Abort();
}

} // namespace

QString TF1C4DFm::accountOf(const QLineEdit* edit)
{
    return AccountEditText(*edit);
}

TF1C4DFm::TF1C4DFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1C4DFm"));
    setWindowTitle(QStringLiteral("凭证科目集体替换"));
    StayOpen = true;
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    (new QVBoxLayout(formArea()))->addWidget(box);
    auto* grid = new QGridLayout(box);
    // The button comes back through the reference b, so the caller's member is set by the same
    // call that returns the edit.
    const auto account = [&](const char* name, const char* button, QPushButton*& b, int row, const QString& caption) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        SetAccountEditMask(*e, false);
        b = new QPushButton(QStringLiteral("..."), box);
        b->setObjectName(QString::fromLatin1(button));
        b->setFixedWidth(28);
        // Without a focus policy a click on the button leaves the focus in the edit. Otherwise the
        // click itself would count as leaving the edit, and the exit check could open a picker of
        // its own.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [e] { PickAccount(e); });
        grid->addWidget(new QLabel(caption, box), row, 0);
        auto* h = new QHBoxLayout();
        h->addWidget(e);
        h->addWidget(b);
        grid->addLayout(h, row, 1);
        // Leaving an account that is not in the chart opens the picker on it.
        setExitCheck(e, [](QLineEdit* edit) {
            if (!accountExists(accountOf(edit)) && !PickAccount(edit))
                Abort();
        });
        return e;
    };
    mkedSbjNo = account("mkedSbjNo", "bbtnSbjNo", bbtnSbjNo, 0, QStringLiteral("欲替换之凭证科目"));
    mkedNewSbjNo = account("mkedNewSbjNo", "bbtnNewSbjNo", bbtnNewSbjNo, 1, QStringLiteral("替换后之凭证科目"));
    const auto month = [&](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, box);
        e->setObjectName(QString::fromLatin1(name));
        SetEditMask(*e, QStringLiteral("99"));
        e->setText(text);
        e->setMaximumWidth(48);
        setExitCheck(e, [](QLineEdit* edit) { checkMonth(edit); });
        return e;
    };
    mkedMonth1 = month("mkedMonth1", QStringLiteral("1"));
    mkedMonth2 = month("mkedMonth2", QStringLiteral("12"));
    grid->addWidget(new QLabel(QStringLiteral("替换月份区间"), box), 2, 0);
    auto* range = new QHBoxLayout();
    range->addWidget(mkedMonth1);
    range->addWidget(new QLabel(QStringLiteral("至"), box));
    range->addWidget(mkedMonth2);
    range->addStretch();
    grid->addLayout(range, 2, 1);
}

void TF1C4DFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // The exit checks depend on an edit being left, so one that was never entered has not been
    // checked yet. A value picked here goes into the edit and is read again below.
    for (QLineEdit* e : {mkedSbjNo, mkedNewSbjNo})
        if (!accountExists(accountOf(e)) && !PickAccount(e))
            Abort();
    checkMonth(mkedMonth1);
    checkMonth(mkedMonth2);
    if (ShowMsg(QStringLiteral("是否确定集体替换凭证科目？"), 3) != 1)
        return;
    const QString from = accountOf(mkedSbjNo), to = accountOf(mkedNewSbjNo);
    // Replacing an account by itself changes nothing, so the dialog stops here without a count.
    if (from == to)
        return;
    // The conversions need no ok flag, as checkMonth() has already accepted both texts.
    const int n = ReplaceVoucherAccount(from, to, EditMaskText(*mkedMonth1).trimmed().toInt(),
                                        EditMaskText(*mkedMonth2).trimmed().toInt());
    ShowMsg(QStringLiteral("凭证总共替换 %1 笔").arg(n), 2);
}

} // namespace qw
