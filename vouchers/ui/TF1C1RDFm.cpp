/*
 * Shows the gaps in the voucher numbers in a five-column grid and passes them on to a printed
 * report or a spreadsheet. Both outputs read the grid back through gridRows, so FillVoucherGapGrid
 * has to run before either has numbers to give; the constructor leaves one blank row.
 */
#include "vouchers/ui/TF1C1RDFm.h"

#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "vouchers/ui/TF1C1RFm.h"
#include "vouchers/VoucherMaintenance.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qw {

TF1C1RDFm::TF1C1RDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1C1RDFm"));
    setWindowTitle(QStringLiteral("凭证跳号报告"));
    StayOpen = true;
    auto* layout = new QVBoxLayout(formArea());
    sgrdSkipNo = new QTableWidget(1, 5, formArea());
    sgrdSkipNo->setObjectName(QStringLiteral("sgrdSkipNo"));
    sgrdSkipNo->setHorizontalHeaderLabels(QStringList(5, QStringLiteral("凭证编号")));
    sgrdSkipNo->verticalHeader()->hide();
    sgrdSkipNo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 5; ++c)
        sgrdSkipNo->setColumnWidth(c, 80);
    sgrdSkipNo->verticalHeader()->setDefaultSectionSize(20);
    sgrdSkipNo->setMinimumSize(5 * 80 + 24, 260);
    layout->addWidget(sgrdSkipNo);
    bbtnOK->setText(QStringLiteral("列印(F6)"));
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    // F6 goes through the button's click, so key and mouse take the same path.
    connect(f6, &QShortcut::activated, bbtnOK, &QPushButton::click);
    bbtnExcel = new QPushButton(QStringLiteral("转存 Excel"), formArea());
    bbtnExcel->setObjectName(QStringLiteral("bbtnExcel"));
    layout->addWidget(bbtnExcel, 0, Qt::AlignLeft);
    connect(bbtnExcel, &QPushButton::clicked, this, [this] {
        const QString file = Ui().chooseSaveFile(QStringLiteral("转存 Excel"), QStringLiteral("凭证跳号报告.xlsx"),
                                                 QStringLiteral("Excel 文件 (*.xlsx)"));
        // An empty name means no file was chosen, and nothing is written.
        if (!file.isEmpty())
            RunGuarded([&] { SaveAsSheet(file); });
    });
}

void TF1C1RDFm::FillVoucherGapGrid()
{
    const QList<QStringList> rows = VoucherGapRows(FindVoucherGaps());
    // Cells are emptied before refilling because a row may have fewer than five numbers; a new row
    // of two would otherwise keep old numbers in columns three to five.
    sgrdSkipNo->clearContents();
    sgrdSkipNo->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sgrdSkipNo->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

QList<QStringList> TF1C1RDFm::gridRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < sgrdSkipNo->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < 5; ++c)
            if (const QTableWidgetItem* it = sgrdSkipNo->item(r, c); it && !it->text().isEmpty())
                row << it->text();
        rows << row;
    }
    return rows;
}

bool TF1C1RDFm::SaveAsSheet(const QString& fileName)
{
    ExcelSheet sheet(fileName);
    sheet.setCell(1, 1, QStringLiteral("凭证跳号报告"));
    for (int c = 1; c <= 5; ++c) {
        sheet.setCell(2, c, QStringLiteral("凭证号码"));
        sheet.setColumnWidth(c, 12);
    }
    int row = 3;
    // Row 1 holds the title and row 2 the headings, so data starts at 3. Sheet columns count from
    // 1, hence c + 1. An empty row still advances the counter and leaves a blank line.
    for (const QStringList& r : gridRows()) {
        for (int c = 0; c < r.size(); ++c)
            sheet.setCell(row, c + 1, r[c]);
        ++row;
    }
    sheet.save();
    return true;
}

void TF1C1RDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // Prints the grid as it stands, without searching for gaps again.
    PrintVoucherGapReport(gridRows());
}

} // namespace qw
