/*
 * Asks for the months, addressee, title and report type of the zero-rate sales list and turns them
 * into a preview or a spreadsheet. Both buttons end in ShowZeroRateList, which gathers the inputs
 * into a settings record, has MakeZeroRateList make the lines and gives them to a TF4I9RFm layout.
 * The member SheetFile decides the output: the Excel button fills it for the length of one run,
 * and while it is empty the list is previewed. Addressee and title are kept in the program's ini
 * between runs.
 */
#include "tax/ui/TF4I9RDFm.h"

#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/print/ProgramIni.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "tax/ZeroRate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qw {

namespace {
// Serves as the dialog's object name and as the ini section, so changing it would lose sight of
// the texts already kept there.
const QString kSection = QStringLiteral("F4I9RDFm");
const QString kNameKey = QStringLiteral("零税率销售额清单-Name");
const QString kTitleKey = QStringLiteral("零税率销售额清单-Title");
} // namespace

// A 183-column line needs a wide page.
TF4I9RFm::TF4I9RFm(QWidget* parent)
    : TLineListRFm({QStringLiteral("零税率销售清单"), QStringLiteral("_F4I9"), QStringLiteral("NewFLAG"),
                    ZeroRateListColumns, 13, true},
                   parent)
{
}

TF4I9RDFm::TF4I9RDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("零税率销售清单"));
    StayOpen = true;
    auto* outer = new QVBoxLayout(formArea());
    auto* group = new QGroupBox(QStringLiteral("设定条件"), formArea());
    auto* g = new QGridLayout(group);
    // The validator limits typing to at most two digits but does not know the range of a month: a
    // blank, 0 or 13 can still be entered.
    const auto month = [&](const QString& name) {
        auto* e = new QLineEdit(group);
        e->setObjectName(name);
        e->setMaxLength(2);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*\\d{0,2}\\s*")), e));
        return e;
    };
    mkedMonth1 = month(QStringLiteral("mkedMonth1"));
    mkedMonth2 = month(QStringLiteral("mkedMonth2"));
    g->addWidget(new QLabel(QStringLiteral("申报所属年月份"), group), 0, 0);
    g->addWidget(mkedMonth1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("月到"), group), 0, 2);
    g->addWidget(mkedMonth2, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("月"), group), 0, 4);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(group);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    g->addWidget(new QLabel(QStringLiteral("受文者："), group), 1, 0);
    g->addWidget(Edit1, 1, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("标  题："), group), 2, 0);
    g->addWidget(Edit2, 2, 1, 1, 4);
    // Never shown. It holds the ZeroRateWithoutInvoice setting, which the end of the constructor
    // uses to choose the report type that starts out selected.
    CheckBox2 = new QCheckBox(QStringLiteral("零税率不开发票"), group);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setVisible(false);
    auto* types = new QGroupBox(QStringLiteral(" 报表类别 "), group);
    auto* tv = new QVBoxLayout(types);
    RG1 = new QButtonGroup(this);
    RG1->setObjectName(QStringLiteral("RG1"));
    const QStringList captions = {QStringLiteral("1. 经海关出口应附证明文件者。"),
                                  QStringLiteral("2. 非经海关出口应附证明文件者,有开发票。"),
                                  QStringLiteral("3. 非经海关出口应附证明文件者,未开发票。"), QStringLiteral("4. 包含全部类别。")};
    // The button id is the caption's index, so caption 1 has id 0 and caption 4 has id 3. This id
    // goes to MakeZeroRateList as the report type, hence the captions must keep their order.
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], types);
        RG1->addButton(b, i);
        tv->addWidget(b);
    }
    g->addWidget(types, 3, 0, 1, 5);
    outer->addWidget(group);
    bbtnExcel = new QPushButton(QStringLiteral("转存 Excel"), formArea());
    bbtnExcel->setObjectName(QStringLiteral("bbtnExcel"));
    outer->addWidget(bbtnExcel);
    connect(bbtnExcel, &QPushButton::clicked, this, [this] {
        const QString file = Ui().chooseSaveFile(QStringLiteral("转存 Excel"), QStringLiteral("零税率销售清单.xlsx"),
                                                 QStringLiteral("Excel 文件 (*.xlsx)"));
        // An empty name means the user cancelled the file choice.
        if (file.isEmpty())
            return;
        SheetFile = file;
        RunGuarded([&] { ShowZeroRateList(); });
        // Cleared again so that the next OK gives a preview and not another file.
        SheetFile.clear();
    });

    // Proposes the month of the day 20 days ago: on 15 March that is still February, on 25 March
    // it is March. Both ends of the range start on the same month.
    const QString m = QString::number(QDate::currentDate().addDays(-20).month());
    mkedMonth1->setText(m);
    mkedMonth2->setText(m);
    Edit1->setText(ReadIniString(kSection, kNameKey, QStringLiteral("财政部台北市国税局______稽徵所")).trimmed());
    Edit2->setText(ReadIniString(kSection, kTitleKey, QStringLiteral("台北市营业人申报适用零税率销售额清单")).trimmed());
    CheckBox2->setChecked(ZeroRateWithoutInvoice());
    // With the setting on, the first type (id 0) is preselected, otherwise the one covering all
    // types (id 3).
    RG1->button(CheckBox2->isChecked() ? 0 : 3)->setChecked(true);
}

// Gives the list back in each case, also when it is empty and nothing is shown.
InvoiceListText TF4I9RDFm::ShowZeroRateList()
{
    ZeroRateListSettings s;
    for (auto [edit, target] : {std::pair{mkedMonth1, &s.firstMonth}, std::pair{mkedMonth2, &s.lastMonth}}) {
        bool ok = false;
        *target = edit->text().trimmed().toInt(&ok);
        if (!ok || *target < 1 || *target > 12) {
            edit->setFocus();
            ShowMsg(QStringLiteral("月份须为 1 至 12 的数字!"), 1);
        }
    }
    // Saved before the list is made, so the texts are kept even when there turns out to be nothing
    // to print.
    WriteIniString(kSection, kNameKey, Edit1->text().trimmed());
    WriteIniString(kSection, kTitleKey, Edit2->text().trimmed());
    // A CurrentYear of zero or less counts as not set, and the calendar year is used.
    s.year = CurrentYear > 0 ? CurrentYear : QDate::currentDate().year();
    s.addressee = Edit1->text().trimmed();
    s.title = Edit2->text().trimmed();
    s.companyName = CompanyName;
    s.decimals = AmountDecimals;
    const InvoiceListText list = MakeZeroRateList(RG1->checkedId(), s);
    if (list.LineCount() == 0) {
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
        return list;
    }
    // PreviewList only holds back the preview; with a file name set, the layout is built and saved
    // all the same.
    if (!SheetFile.isEmpty() || PreviewList) {
        std::unique_ptr<TF4I9RFm> fm(CreateReport<TF4I9RFm>());
        fm->setWindowTitle(windowTitle());
        // Must come before both outputs, since it puts the lines into the layout.
        fm->BuildList(list);
        if (!SheetFile.isEmpty())
            fm->SaveAsSheet(SheetFile);
        else
            fm->Preview();
    }
    return list;
}

void TF4I9RDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    ShowZeroRateList();
}

} // namespace qw
