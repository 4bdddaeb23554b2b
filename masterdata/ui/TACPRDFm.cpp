/*
 * Sets up the products form on top of TStockItemFm: the shared item edits, a check box for
 * assembled products, a remark and the grid of members. Its browse actions hand the work to
 * ProductEntryController, which calls back through AskCopyTarget when a structure copy needs a
 * target.
 */
#include "masterdata/ui/TACPRDFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/ui/TErrRepFm.h"
#include "frame/ui/windows/DataControls.h"
#include "masterdata/ui/TAPRDMFm.h"
#include "masterdata/ui/TCPPRDFm.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QTableView>

namespace qw {

TACPRDFm::TACPRDFm(QWidget* parent)
    : TStockItemFm(new ProductEntryController, parent),
      m_entry(static_cast<ProductEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACPRDFm"));
    m_entry->AskCopyTarget = [this](const QString& source) { return AskAssemblyCopyTarget(source, this); };
    setGridColumns({acprd::kPrdNo, acprd::kBegQty},
                   {QStringLiteral("品号"), QStringLiteral("期初数量")});
    int row = addItemEdits();
    wwCheckBox1 = new QwDBCheckBox(QStringLiteral("组合商品"), EditPanel);
    wwCheckBox1->setObjectName(acprd::kIsAsm);
    m_edits->addWidget(wwCheckBox1, 5, 2, 1, 2);
    bindControl(wwCheckBox1, acprd::kIsAsm);
    // The remark takes the row that addItemEdits returned and the member grid the one below: with
    // 7 returned, the remark is in row 7 and the grid in row 8.
    addEdit(QStringLiteral("备注"), acprd::kRemark, row++, 0, false, 2);
    m_edits->addWidget(DBGrid2, row, 0, 1, 4);
    m_edits->setRowStretch(row, 1);
    setDetailColumns({aprdm::kAsmPrd, aprdm::kAsmQty, aprdm::kInprc, aprdm::kAsmAmt},
                     {QStringLiteral("组合零件品号"), QStringLiteral("组合数量"), QStringLiteral("组合单价"),
                      QStringLiteral("组合售价")});

    ChgPrdAc = addBrowseAction(QStringLiteral("品名"), QKeySequence(Qt::Key_F9), QStringLiteral("改品号"),
                             [this] { m_entry->ChangeProductNo(); });
    ChgPrdAc->setIconText(QStringLiteral("品号"));
    AsmPrdAc = addBrowseAction(QStringLiteral("组合"), QKeySequence(Qt::Key_F10), QStringLiteral("组合商品"), [this] {
        if (!m_entry->CanOpenMembers())
            return;
        Table& t = *m_entry->MasterDataSet();
        // The dialog gets the controller's Members table and whether the current product is marked
        // as assembled; the table is refreshed after it returns.
        ShowAssemblyMembers(m_entry->Members(), m_entry->CurrentNo(), t.field(acprd::kIsAsm).asBoolean(),
                            0, this);
        m_entry->Members()->refresh();
    });
    AsmChkAc = addBrowseAction(QStringLiteral("检查"), QKeySequence(Qt::Key_F7), QStringLiteral("检查结构"), [this] {
        // CheckStructure returns a number, and the error list opens when it is above zero.
        if (m_entry->CheckStructure() > 0)
            ShowErrorList();
    });
    cpPrdAc = addBrowseAction(QStringLiteral("拷贝"), QKeySequence(Qt::Key_F8), QStringLiteral("拷贝组合品结构"),
                            [this] { m_entry->CopyStructure(); });
    GetPrdAc = addBrowseAction(QStringLiteral("获取"), QKeySequence(Qt::CTRL | Qt::Key_F3),
                             QStringLiteral("从凭证获取单品"), [this] {
                                 QApplication::setOverrideCursor(Qt::WaitCursor);
                                 // The destructor puts the cursor back on every way out, an
                                 // exception included. Qt stacks override cursors, so one set
                                 // needs exactly one restore.
                                 struct Restore {
                                     ~Restore() { QApplication::restoreOverrideCursor(); }
                                 } restore;
                                 m_entry->FetchFromVouchers();
                             });
    OnStateChanged(m_entry->State());
    resize(820, 480);
}

} // namespace qw
