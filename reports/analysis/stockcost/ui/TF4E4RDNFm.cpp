/*
 * Shows the stock movements of materials, with a material filter and a choice to hide idle ones.
 * The filter field takes a typed number or one from the picker. storePanel() keeps the panel's
 * state and compute() passes only the stored values to BuildMaterialLedger, so restorePanel() can
 * put the material and the check box back to what was last stored.
 */
#include "reports/analysis/stockcost/ui/TF4E4RDNFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/TPickDlgMFm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

TF4E4RDNFm::TF4E4RDNFm(QWidget* parent)
    : TManufBaseRDNFm(parent, QStringLiteral("TF4E4RDNFm"), QStringLiteral("进料进销存明细表"), 0,
                      materialledgerrows::kJrnNo)
{
    const int row = nextPanelRow();
    // Sets up MatEdit and bbtnMatNo, so it must come before the tab order and the connections that
    // use them.
    addCodeRow(row, 0, QStringLiteral("料品代号"), 18, MatEdit, QStringLiteral("Edit2"), bbtnMatNo,
               QStringLiteral("bbtnMatNo"));
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("无交易发生不显示"), row + 1, 0);
    CB1->setChecked(true);
    setTabOrder(DTPicker2, MatEdit);
    setTabOrder(MatEdit, CB1);
    connect(bbtnMatNo, &QPushButton::clicked, this, [this] { bbtnMatNoClick(); });
    connect(MatEdit, &QLineEdit::editingFinished, this, [this] { MatEditExit(); });
    MatEdit->setFocus();
}

void TF4E4RDNFm::storePanel()
{
    TManufBaseRDNFm::storePanel();
    // The material as stored: a leading blank is part of its number.
    m_material = TrimRight(MatEdit->text());
    m_hideIdle = CB1->isChecked();
}

void TF4E4RDNFm::restorePanel()
{
    TManufBaseRDNFm::restorePanel();
    MatEdit->setText(m_material);
    CB1->setChecked(m_hideIdle);
}

void TF4E4RDNFm::MatEditExit()
{
    // A blank field is left as it is. editingFinished also comes when the field loses focus, so
    // nothing is looked up unless the panel is shown. A number TakeStoredKey() does not accept
    // opens the picker.
    if (MatEdit->text().trimmed().isEmpty() || !panelShown())
        return;
    if (!TakeStoredKey(MatEdit, acmat::kTable))
        bbtnMatNoClick();
}

void TF4E4RDNFm::bbtnMatNoClick()
{
    guarded([this] {
        const bool chosen = PickByField(MatEdit, acmat::kTable, true, [this](Table& t) {
            MatEdit->setText(t.field(acmat::kMatNo).asString());
        });
        // After a choice the focus goes to the first date; without one it returns to the material,
        // unless the panel is no longer shown.
        if (chosen)
            DTPicker1->setFocus();
        else if (panelShown())
            MatEdit->setFocus();
    });
}

void TF4E4RDNFm::compute()
{
    RepLabel->setText(QStringLiteral("进料进销存明细表"));
    BuildMaterialLedger(*m_work, {m_from, m_to, m_material, m_hideIdle});
}

QList<WorkColumn> TF4E4RDNFm::columns() const
{
    using namespace materialledgerrows;
    return {{kTrx10Da, QStringLiteral("日  期"), 100, Qt::AlignLeft},
            {kJrnNobak, QStringLiteral("凭证编号"), 95, Qt::AlignLeft},
            {kQty, QStringLiteral("数  量"), 90},
            {kPrice, QStringLiteral("单  价"), 85},
            {kJramt, QStringLiteral("金  额"), 105},
            {kSbjName, QStringLiteral("会计科目"), 170, Qt::AlignLeft},
            {kDepNo, QStringLiteral("部门"), 45, Qt::AlignLeft},
            {kPrjNo, QStringLiteral("专案"), 70, Qt::AlignLeft}};
}

} // namespace qw
