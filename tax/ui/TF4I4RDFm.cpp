/*
 * Reads a written media file back into a summary window and runs the filing dialog that produces
 * such files. The dialog passes its folder, invoice kind and dates to WriteMediaFiles; when that
 * reports success, CheckMediaFile parses the file and hands the figures to TTotTaxFm. The summary
 * window keeps no numbers of its own: its constructor creates a grid of labels with systematic
 * names, ShowSummary writes texts into them, and SaveAsSheet reads the same texts back for Excel.
 * The label names are therefore the link between all three steps.
 */
#include "tax/ui/TF4I4RDFm.h"

#include "frame/data/TableAccess.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "tax/TaxCodes.h"
#include "frame/ui/windows/QwApplication.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

QLabel* addLabel(QWidget* parent, QGridLayout* g, const QString& name, const QString& text, int row, int col,
                 Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(align);
    g->addWidget(l, row, col);
    return l;
}

// Builds the object name that label() looks up: the prefix, then row and column, each padded to
// two digits. Row 3, column 2 of the output block gives "lbOu0302". Constructor, ShowSummary and
// SaveAsSheet must all go through it, or the lookups find nothing.
QString rowName(const char* prefix, int row, int col)
{
    return QStringLiteral("%1%2%3")
        .arg(QString::fromLatin1(prefix))
        .arg(row, 2, 10, QLatin1Char('0'))
        .arg(col, 2, 10, QLatin1Char('0'));
}

} // namespace

TTotTaxFm::TTotTaxFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TotTaxFm"));
    setWindowTitle(QStringLiteral("营业人媒体档案申报表"));
    auto* outer = new QVBoxLayout(this);
    lbMess = new QLabel(this);
    lbMess->setObjectName(QStringLiteral("lbMess"));
    outer->addWidget(lbMess);

    auto* out = new QGridLayout;
    const QStringList outTitles{QStringLiteral("销项发票种类"), QStringLiteral("销 售 额"), QStringLiteral("应税税额"),
                                QStringLiteral("零税率金额"), QStringLiteral("免税销售额")};
    for (int c = 0; c < outTitles.size(); ++c)
        addLabel(this, out, QString(), outTitles[c], 0, c, Qt::AlignCenter);
    // Column 0 holds the caption and columns 1 to 4 the amounts. These ranges must cover every
    // cell that ShowSummary and SaveAsSheet ask for, because both use the found label without
    // testing it for null.
    for (int r = 1; r <= 8; ++r) {
        // value() yields an empty text when the list is shorter than the grid, so a missing
        // caption leaves a blank cell instead of failing.
        addLabel(this, out, rowName("lbOu", r, 0), OutputFormatTexts().value(r - 1), r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        for (int c = 1; c <= 4; ++c)
            addLabel(this, out, rowName("lbOu", r, c), QStringLiteral("0"), r, c);
    }
    outer->addLayout(out);

    auto* in = new QGridLayout;
    const QStringList inTitles{QStringLiteral("进项发票种类"), QStringLiteral("交 易 额"), QStringLiteral("应税税额")};
    for (int c = 0; c < inTitles.size(); ++c)
        addLabel(this, in, QString(), inTitles[c], 0, c, Qt::AlignCenter);
    // Same scheme as the output block, with nine rows and two amount columns; SaveAsSheet repeats
    // these counts in its call for "lbIn".
    for (int r = 1; r <= 9; ++r) {
        addLabel(this, in, rowName("lbIn", r, 0), InputFormatTexts().value(r - 1), r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        for (int c = 1; c <= 2; ++c)
            addLabel(this, in, rowName("lbIn", r, c), QStringLiteral("0"), r, c);
    }
    outer->addLayout(in);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbtnExcel = new QPushButton(QStringLiteral("转存 Excel"), this);
    bbtnExcel->setObjectName(QStringLiteral("bbtnExcel"));
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    buttons->addWidget(bbtnExcel);
    buttons->addWidget(bbtnOK);
    outer->addLayout(buttons);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    // An empty name means that no file was chosen, and nothing is written. The export itself runs
    // inside RunGuarded.
    connect(bbtnExcel, &QPushButton::clicked, this, [this] {
        const QString file = Ui().chooseSaveFile(QStringLiteral("转存 Excel"), QStringLiteral("营业人媒体档案申报表.xlsx"),
                                                 QStringLiteral("Excel 文件 (*.xlsx)"));
        if (!file.isEmpty())
            RunGuarded([&] { SaveAsSheet(file); });
    });
}

// Searches the children by object name and returns null for a name that was not given to a label.
QLabel* TTotTaxFm::label(const QString& name) const { return findChild<QLabel*>(name); }

void TTotTaxFm::ShowSummary(const MediaSummary& s, const QString& path)
{
    // SaveAsSheet parses these texts back into numbers, so the format chosen here also decides
    // what reaches the spreadsheet.
    const auto amount = [](double v) { return FormatAmount(AmountDecimals, false, false, v); };
    for (int r = 1; r <= 8; ++r) {
        label(rowName("lbIn", r, 0))->setText(InputFormatTexts().value(r - 1));
        // Labels count from 1 and the summary arrays from 0: "lbIn0201" shows s.input[1][0].
        for (int c = 1; c <= 2; ++c)
            label(rowName("lbIn", r, c))->setText(amount(s.input[r - 1][c - 1]));
    }
    for (int r = 1; r <= 6; ++r) {
        label(rowName("lbOu", r, 0))->setText(OutputFormatTexts().value(r - 1));
        for (int c = 1; c <= 4; ++c)
            label(rowName("lbOu", r, c))->setText(amount(s.output[r - 1][c - 1]));
    }
    lbMess->setText(QDir::toNativeSeparators(path) + QStringLiteral(" 核算完毕"));
}

// Exports what the labels show at the moment, so ShowSummary has to run first for the figures of a
// file to appear; before that the amounts are the zeros set by the constructor.
void TTotTaxFm::SaveAsSheet(const QString& fileName) const
{
    ExcelSheet sheet(fileName);
    sheet.setCell(1, 1, windowTitle());
    sheet.setCell(2, 1, lbMess->text());
    // Writes one table: the titles in row `top`, then `rows` lines below it. Sheet columns count
    // from 1, so label column c lands in sheet column c + 1.
    const auto block = [&](int top, const char* prefix, int rows, int cols, const QStringList& titles) {
        for (int c = 0; c < titles.size(); ++c)
            sheet.setCell(top, c + 1, titles[c]);
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                const QString t = label(rowName(prefix, r, c))->text();
                if (c == 0)
                    sheet.setCell(top + r, 1, t);
                else
                    sheet.setCell(top + r, c + 1, t.toDouble());
            }
    };
    // The output block takes rows 4 to 12 (titles plus eight lines) and the input block starts at
    // row 14, which leaves row 13 blank. Adding output rows means moving the second block down.
    block(4, "lbOu", 8, 4,
          {QStringLiteral("销项发票种类"), QStringLiteral("销 售 额"), QStringLiteral("应税税额"),
           QStringLiteral("零税率金额"), QStringLiteral("免税销售额")});
    block(14, "lbIn", 9, 2, {QStringLiteral("进项发票种类"), QStringLiteral("交 易 额"), QStringLiteral("应税税额")});
    sheet.setColumnWidth(1, 32);
    for (int c = 2; c <= 5; ++c)
        sheet.setColumnWidth(c, 16);
    sheet.save();
}

TTotTaxFm* CheckMediaFile(const QString& path, bool modal)
{
    // The file is read before the window is created, so an exception from the reader leaves no
    // half-built dialog behind.
    const MediaSummary s = ReadMediaSummary(path);
    auto* fm = new TTotTaxFm(DialogOwner());
    fm->ShowSummary(s, path);
    // The non-modal caller receives the filled window without it having been shown, and decides
    // itself when to show or delete it. The modal path deletes the window after it closes and
    // returns null.
    if (!modal)
        return fm;
    fm->exec();
    delete fm;
    return nullptr;
}

TF4I4RDFm::TF4I4RDFm(QWidget* parent)
    : TTaxPeriodRDFm(QStringLiteral("F4I4RDFm"), QStringLiteral("进销项税额媒体申报 -- 条件设定"), parent)
{
    QGroupBox* group = conditionGroup();
    QGridLayout* g = conditionGrid();
    addPeriodRow(0);
    g->addWidget(new QLabel(QStringLiteral("输出之磁碟机："), group), 1, 0);
    edFolder = new QLineEdit(group);
    edFolder->setObjectName(QStringLiteral("edFolder"));
    edFolder->setPlaceholderText(QStringLiteral("(空白: 留在本机工作目录)"));
    g->addWidget(edFolder, 1, 1, 1, 2);
    bbtnFolder = new QPushButton(QStringLiteral("..."), group);
    bbtnFolder->setObjectName(QStringLiteral("bbtnFolder"));
    g->addWidget(bbtnFolder, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("输出发票种类："), group), 2, 0);
    ComboBox2 = new QComboBox(group);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Run takes the first character of the chosen text as the kind code, so each entry must keep
    // its leading I, O or X.
    ComboBox2->addItems({QStringLiteral("I. 进项发票"), QStringLiteral("O. 销项发票"), QStringLiteral("X. 全部发票")});
    ComboBox2->setCurrentIndex(2);
    g->addWidget(ComboBox2, 2, 1, 1, 3);
    connect(bbtnFolder, &QPushButton::clicked, this, [this] {
        // Opens where the typed folder is read: under the data root unless a full path.
        const QString typed = SettingFolder(edFolder->text());
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("输出之磁碟机"),
                                                              typed.isEmpty() ? DataRootDir : typed);
        if (!dir.isEmpty())
            edFolder->setText(QDir::toNativeSeparators(dir));
    });
}

// Runs with whatever the controls hold now and hands back the writer's result. The read-back is
// skipped when the run was not completed or ModalSummary is off, so a caller can then inspect the
// result without a window blocking it.
MediaRunResult TF4I4RDFm::Run()
{
    // The combo box is not editable and starts on its third entry, so the text has a first
    // character to take; "O. 销项发票" passes 'O'.
    const MediaRunResult r = WriteMediaFiles(edFolder->text().trimmed(),
                                             ComboBox2->currentText().at(0), DTPicker1->date(), DTPicker2->date());
    if (r.done && ModalSummary)
        CheckMediaFile(r.mediaPath);
    return r;
}

void TF4I4RDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    Run();
}

} // namespace qw
