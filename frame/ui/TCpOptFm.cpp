/*
 * Lets the user pick a target company and the kinds of base data to copy, then starts
 * CopyBaseData. ShowCopyOptions looks up the source company and fills the two read-only edits
 * before the dialog runs. The target is checked when the focus leaves Edit3, and the pick button
 * opens the same company list as that check. On confirmation, kinds() turns the check boxes into
 * one bit mask.
 */
#include "frame/ui/TCpOptFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/BaseDataCopy.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TCpOptFm::TCpOptFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("拷贝选项"));
    auto* outer = new QVBoxLayout(formArea());
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    Edit1 = new QLineEdit(formArea());
    Edit2 = new QLineEdit(formArea());
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    Edit3 = new QLineEdit(formArea());
    SetDbcsMaxLength(Edit3, 8);
    BitBtn1 = new QPushButton(QStringLiteral("..."), formArea());
    BitBtn1->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("从 公司代号："), formArea()), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Edit2, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("拷贝至 公司代号："), formArea()), 1, 0);
    grid->addWidget(Edit3, 1, 1);
    grid->addWidget(BitBtn1, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("(ALL 表示全部)"), formArea()), 2, 1);
    auto* box = new QGroupBox(QStringLiteral("拷贝种类："), formArea());
    auto* kindsLay = new QGridLayout(box);
    // The order must match the bits in kinds(), which pairs them by index. Four boxes go in a row,
    // so index 5 lands in row 1, column 1.
    const char* names[] = {"科目", "权限", "客户", "厂商", "员工", "单品", "料品"};
    for (int i = 0; i < 7; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(names[i]), box);
        kindsLay->addWidget(CheckBox[i], i / 4, i % 4);
    }
    outer->addWidget(box);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
    setExitCheck(Edit3, [this](QLineEdit*) {
        const QString t = Edit3->text().trimmed();
        // The word for all companies is accepted without a lookup; another number that is not in
        // the company table opens the picker. The edit is read again below, because the picker may
        // have replaced its text.
        if (t != AllCompanies && !Query(Database::open(DataRootDir), company::kTable)
                                      .where(Cond::eq(company::kCmpNo, t))
                                      .exists())
            BitBtn1Click();
        // The same company as the source: the focus stays, silently.
        if (Edit3->text().trimmed() == Edit1->text().trimmed())
            Abort();
    });
}

void TCpOptFm::BitBtn1Click()
{
    Table companies(Database::open(DataRootDir), company::kTable);
    companies.open();
    QString picked;
    if (PickRecord(&companies, Edit3->text().trimmed(),
                   QStringList{company::kCmpNo, company::kCmpAb}.join(QLatin1Char(';')),
                   QStringLiteral("公司代号;公司简称"), QStringLiteral("挑选公司"), QStringLiteral("公司代号"),
                   [&](Table& row) { picked = row.field(company::kCmpNo).asString(); },
                   company::kCmpNo, PickTarget(), 501, this)) {
        Edit3->setText(picked);
    } else {
        // On cancel the typed text is kept but selected, ready to be overwritten.
        Edit3->setFocus();
        Edit3->selectAll();
    }
}

unsigned TCpOptFm::kinds() const
{
    // One bit for each check box, in the same order. With boxes 0 and 2 ticked the result is
    // CopyChart | CopyCustomers; with none ticked it is 0.
    const unsigned bits[] = {CopyChart, CopyUsers, CopyCustomers, CopyVendors, CopyEmployees, CopyProducts, CopyMaterials};
    unsigned k = 0;
    for (int i = 0; i < 7; ++i)
        if (CheckBox[i]->isChecked())
            k |= bits[i];
    return k;
}

void TCpOptFm::bbtnOKClick()
{
    // The base handler comes first, so if it throws, no copy is started.
    TRpDlgMFm::bbtnOKClick();
    CopyBaseData(Edit1->text(), Edit3->text(), kinds());
}

void ShowCopyOptions(const QString& companyNo, QWidget* parent)
{
    const std::optional<CopySource> source = CopySourceOf(companyNo);
    // Without a source there is nothing to copy from, and no dialog appears.
    if (!source)
        return;
    TCpOptFm dlg(parent);
    // Filled before exec, because the exit check of the target compares against this edit.
    dlg.Edit1->setText(source->companyNo);
    dlg.Edit2->setText(source->shortName);
    dlg.exec();
}

} // namespace qw
