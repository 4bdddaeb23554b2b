#include "reports/general/ui/TGroupLedgerRDNFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/shell/RecordSteps.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "frame/ui/windows/GridSheetExport.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/WindowColors.h"
#include "reports/general/DetailLedger.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TGroupLedgerRDNFm::TGroupLedgerRDNFm(QWidget* parent)
    : TLedgerBaseRDNFm(parent), m_master(std::make_unique<Table>(nullptr, QString())),
      m_rows(std::make_unique<Table>(nullptr, QString()))
{
}

TGroupLedgerRDNFm::~TGroupLedgerRDNFm() { releaseTables(); }

void TGroupLedgerRDNFm::addGroupNavigation(std::initializer_list<WorkGrid*> drillGrids)
{
    SBJ_NOLb = new QLabel(this);
    SBJ_NOLb->setObjectName(QStringLiteral("SBJ_NOLb"));
    body()->insertWidget(1, SBJ_NOLb);
    for (WorkGrid* grid : drillGrids)
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    for (QAction* a : {FirstBtn, priorBtn, NextBtn, LastBtn, PrintSetBtn})
        a->setVisible(true);
    PrintSetBtn->setText(QStringLiteral("凭证"));
}

void TGroupLedgerRDNFm::FormShow()
{
    TLedgerBaseRDNFm::FormShow();
    DTPicker1->setFocus();
}

void TGroupLedgerRDNFm::switchItemKind(bool keyed)
{
    const QString caption = ComboBox1->currentText();
    if (Label7->text() != caption) {
        MaskEdit1->clear();
        MaskEdit2->clear();
    }
    Label7->setText(caption);
    if (!keyed) {
        MaskEdit1->clear();
        MaskEdit2->clear();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{MaskEdit1, MaskEdit2, BitBtn1, BitBtn2})
        w->setEnabled(keyed);
}

void TGroupLedgerRDNFm::pickItemKey(QLineEdit* edit, const QString& table, const QString& keyField)
{
    try {
        const bool chosen = PickByField(edit, table, true, [edit, keyField](Table& t) {
            edit->setText(t.field(keyField).asString().trimmed());
        });
        if (!chosen)
            edit->setFocus();
    } catch (const ESilentAbort&) {
    } catch (const QwError& e) {
        ShowError(e.message());
    }
}

void TGroupLedgerRDNFm::showCurrentGroup()
{
    showGroupRows();
    for (WorkGrid* grid : {DBGrid1, wwDBGrid1, DBGrid2})
        if (grid->workTable())
            grid->reload();
    SBJ_NOLb->setText(m_master->isOpen() && m_master->hasRecord() ? m_master->field(detailmaster::kSbjAb).asString()
                                                                  : QString());
}

void TGroupLedgerRDNFm::MoveMasterRecord(int move)
{
    if (!StepRecord(*m_master, move))
        return;
    showCurrentGroup();
    enableRecordSteps(*m_master);
}

void TGroupLedgerRDNFm::PrintSetBtnExecute() { DBGrid1DblClick(); }

void TGroupLedgerRDNFm::DBGrid1DblClick() { openVoucherOfRow(shownGrid(), m_rows.get()); }

bool TGroupLedgerRDNFm::hasGroups() const
{
    return m_rows->isOpen() && m_master->isOpen() && m_master->recordCount() > 0;
}

void TGroupLedgerRDNFm::previewAllGroups(const std::function<void()>& prepare)
{
    TLedgerBaseRDNFm::PreviewBtnExecute();
    if (!hasGroups()) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
    prepare();
    ShowReportPreview();
    MoveMasterRecord(1);
    if (WorkGrid* g = shownGrid())
        g->setFocus();
}

void TGroupLedgerRDNFm::writeGroupedRows(ExcelSheet& sheet, const QList<WorkColumn>& cols, bool skipNulls,
                                         const std::function<void(Table&)>& prepareRows)
{
    TablePtr groups = CloneTable(*m_master);
    groups->open();
    TablePtr rows = CloneTable(*m_rows);
    rows->setIndexName(QStringLiteral("TempTb1"));
    rows->open();
    if (prepareRows)
        prepareRows(*rows);
    QList<Field> fields;
    for (const WorkColumn& c : cols)
        fields << rows->findField(c.field);
    int r = ExcelStartRow;
    for (groups->first(); !groups->eof(); groups->next()) {
        const QString group = groups->field(detailmaster::kSbjNo).asString();
        sheet.setCell(r, 1, QStringLiteral("会计科目:%1").arg(groups->field(detailmaster::kSbjAb).asString()));
        sheet.setRowColour(r, QColor(192, 192, 192));   // the sheet program's colour 15
        ++r;
        rows->setRange({group}, {group});
        for (rows->first(); !rows->eof(); rows->next()) {
            for (int n = 0; n < fields.size(); ++n)
                if (fields.at(n) && !(skipNulls && fields.at(n).isNull()))
                    sheet.setCell(r, n + 1, fields.at(n).value());
            if (rows->field(QStringLiteral("FLAG")).asString().trimmed() == QLatin1String("TOT"))
                sheet.setRowColour(r, TotalRowColor);
            ++r;
            StepExportProgress();
            Ui().processEvents();
        }
    }
    MoveMasterRecord(1);
}

} // namespace qw
