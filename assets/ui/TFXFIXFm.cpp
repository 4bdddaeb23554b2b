/*
 * Builds the asset register window, with one page for the asset's data and one for its
 * depreciation by month, and runs the commands on it. A command checks state and permission where
 * needed, asks for its values in a dialog and hands them to the entry controller, which does the
 * work. State changes come back through OnStateChanged and SetActionsForEditing, which switch
 * buttons, pages and actions. The same window also opens modally for a voucher line and returns a
 * result to it.
 */
#include "assets/ui/TFXFIXFm.h"

#include "assets/AssetRecords.h"
#include "assets/ui/TFXFIMFm.h"
#include "assets/ui/TPosFixDFm.h"
#include "assets/ui/TPsFixDFm.h"
#include "assets/ui/TStaFixFm.h"
#include "frame/catalogue/CatalogueAssets.h"
#include "frame/data/DataSource.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/CodeChoiceControls.h"
#include "frame/ui/windows/DataControls.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include <memory>

namespace qw {

namespace {

// Needs m from 1 up, because m - 1 indexes the digit string: 3 gives ３月, 12 gives 12月.
QString monthCaption(int m)
{
    // Single months in full-width digits, as the page has always shown them.
    static const QString wide = QStringLiteral("１２３４５６７８９");
    return (m < 10 ? QString(wide.at(m - 1)) : QString::number(m)) + QStringLiteral("月");
}

QPushButton* registerPickerButton(const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(name);
    // Otherwise Qt could let Enter in a field press this button when the window is a dialog.
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    return b;
}

} // namespace

TFXFIXFm::TFXFIXFm(bool modal, QWidget* parent)
    : TPickingEntryFm(new AssetEntryController, AssetEntryController::WindowCaption(), modal, parent),
      m_entry(static_cast<AssetEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("FXFIXFm"));
    setGridColumns({fxfix::kFixNo, fxfix::kFixEno, fxfix::kGainDa},
                   {QStringLiteral("资产代号"), QStringLiteral("续"), QStringLiteral("取得日期")});
    PageControl1 = new QTabWidget(EditPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_edits->addWidget(PageControl1, 0, 0, 1, 4);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("资产"));
    PageControl1->addTab(TabSheet2, QStringLiteral("折旧"));
    buildAssetPage();
    buildDepreciationPage();
    setNewOnlyField(fxfix::kFixNo);

    // Without a hint the tool tip falls back to the action's text. The action is returned so that
    // it can be kept in a member, which SetActionsForEditing needs to switch it.
    auto add = [this](const QString& text, const QKeySequence& key, const QString& hint,
                      const std::function<void()>& run) {
        QAction* a = makeAction(text, key, run);
        a->setToolTip(hint.isEmpty() ? text : hint);
        ToolBar1->addAction(a);
        return a;
    };
    ToolBar1->addSeparator();
    PsFixAc = add(QStringLiteral("提列"), QKeySequence(Qt::Key_F9), QString(), [this] { PsFixAcExecute(); });
    ConFixAc = add(QStringLiteral("续提"), QKeySequence(Qt::Key_F10), QString(), [this] { ConFixAcExecute(); });
    PosFixAc = add(QStringLiteral("传输"), QKeySequence(Qt::Key_F7), QString(), [this] { PosFixAcExecute(); });
    StaFixAc = add(QStringLiteral("状况"), QKeySequence(Qt::Key_F8), QStringLiteral("资产状况"),
                   [this] { StaFixAcExecute(); });
    DepAc = add(QStringLiteral("部门"), QKeySequence(Qt::CTRL | Qt::Key_F3), QStringLiteral("部门折旧费用分摊"),
                [this] { DepAcExecute(); });

    // Whether the write-off date can be edited depends on the status, which may change by typing,
    // by moving to another record or by a change of table. Leaving out one of the three signals
    // would let the edit keep a stale setting.
    connect(&m_entry->DS(), &DataSource::fieldChanged, this, [this] { updateWriteOffEdit(); });
    connect(&m_entry->DS(), &DataSource::recordChanged, this, [this] { updateWriteOffEdit(); });
    connect(&m_entry->DS(), &DataSource::tableChanged, this, [this] { updateWriteOffEdit(); });
    // Called here because virtual calls made while the base is constructed do not reach this
    // class. Controls and actions all exist by now, so both overrides take full effect.
    OnStateChanged(m_entry->State());
    SetActionsForEditing(m_entry->IsEditing());
    resize(900, 560);
}

// Puts a labelled, bound edit on a page. The column counts label and edit pairs, so col 1 uses
// grid columns 2 and 3. The page must already have a QGridLayout, since the cast is not checked.
QwDBEdit* TFXFIXFm::addPageEdit(QWidget* page, const QString& label, const QString& field, int row, int col,
                                bool readOnly)
{
    auto* grid = static_cast<QGridLayout*>(page->layout());
    auto* e = new QwDBEdit(page);
    e->setObjectName(field);
    e->alwaysReadOnly = readOnly;
    auto* l = new QLabel(label, page);
    l->setBuddy(e);
    grid->addWidget(l, row, col * 2);
    grid->addWidget(e, row, col * 2 + 1);
    bindControl(e, field);
    return e;
}

void TFXFIXFm::buildAssetPage()
{
    QWidget* p = TabSheet1;
    auto* grid = new QGridLayout(p);
    // Columns 1 and 3 hold the edits, so these take the spare width and the labels keep theirs.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    addPageEdit(p, QStringLiteral("资产代号"), fxfix::kFixNo, 0, 0)->setRequired(true);
    addPageEdit(p, QStringLiteral("续"), fxfix::kFixEno, 0, 1, true);
    addPageEdit(p, QStringLiteral("资产名称"), fxfix::kFixName, 1, 0);
    addPageEdit(p, QStringLiteral("凭证号码"), fxfix::kSerNo, 1, 1);

    // An edit with its picker button beside it.
    auto withButton = [&](const QString& label, const QString& field, const QString& buttonName, int row) {
        auto* box = new QWidget(p);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        auto* e = new QwDBEdit(box);
        e->setObjectName(field);
        e->setRequired(true);
        // Edit and button share one box because the grid has a single cell for both. This is why
        // addPageEdit is not used here.
        QPushButton* b = registerPickerButton(buttonName, box);
        h->addWidget(e, 1);
        h->addWidget(b);
        auto* l = new QLabel(label, p);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(box, row, 1);
        bindControl(e, field);
        return b;
    };
    bbtnSbjNo = withButton(QStringLiteral("会计科目"), fxfix::kSbjNo, QStringLiteral("bbtnSbjNo"), 2);
    addPageEdit(p, QStringLiteral("科目名称"), assetnames::kSbjName, 2, 1, true);
    bbtnDepNo = withButton(QStringLiteral("归属部门"), fxfix::kDepNo, QStringLiteral("bbtnDepNo"), 3);
    addPageEdit(p, QStringLiteral("部门名称"), assetnames::kDepName, 3, 1, true);
    connectPicker(bbtnSbjNo, [this] { return m_entry->PickClass(); });
    connectPicker(bbtnDepNo, [this] { return m_entry->PickDepartment(); });

    addPageEdit(p, QStringLiteral("数    量"), fxfix::kQty, 4, 0);
    addPageEdit(p, QStringLiteral("单位"), fxfix::kUnit, 4, 1);
    addPageEdit(p, QStringLiteral("取得日期"), fxfix::kGainDa, 5, 0)->setRequired(true);
    {
        auto* box = new QWidget(p);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        dbedRate = new QwDBEdit(box);
        dbedRate->setObjectName(QStringLiteral("RATE"));
        lbRateUnit = new QLabel(QStringLiteral("／1000"), box);
        h->addWidget(dbedRate, 1);
        h->addWidget(lbRateUnit);
        lbRate = new QLabel(QStringLiteral("摊提比例"), p);
        grid->addWidget(lbRate, 5, 2);
        grid->addWidget(box, 5, 3);
        // Bound even when hidden below. Whether it is shown is decided once, while the page is
        // built.
        bindControl(dbedRate, fxfix::kRate);
        // The rate serves the fixed-rate declining method only.
        const bool shown = m_entry->RateShown();
        lbRate->setVisible(shown);
        // Hiding the box hides the edit and its ／1000 label together.
        box->setVisible(shown);
    }
    {
        auto* life = new QGroupBox(QStringLiteral("耐用年数"), p);
        auto* h = new QGridLayout(life);
        int col = 0;
        const std::pair<const char*, const QString&> lives[] = {
            {"原表", fxfix::kOYear}, {"新表", fxfix::kNYear}, {"换算", fxfix::kCYear}};
        // Each pair takes two columns, so the three fill columns 0 to 5 and the note below spans
        // 6.
        for (const auto& [label, field] : lives) {
            auto* e = new QwDBEdit(life);
            e->setObjectName(field);
            h->addWidget(new QLabel(QString::fromUtf8(label), life), 0, col++);
            h->addWidget(e, 0, col++);
            bindControl(e, field);
        }
        h->addWidget(new QLabel(QStringLiteral("注意: 提列折旧时用 换算 年数来计算"), life), 1, 0, 1, 6);
        grid->addWidget(life, 6, 0, 1, 4);
    }
    addPageEdit(p, QStringLiteral("取得原值"), fxfix::kOAmt, 7, 0);
    addPageEdit(p, QStringLiteral("修改改良"), fxfix::kFAmt, 7, 1);
    addPageEdit(p, QStringLiteral("预留残值"), fxfix::kPAmt, 8, 0);
    addPageEdit(p, QStringLiteral("原建档者"), fxfix::kUsername, 8, 1, true);
    QList<CodeChoice> statuses;
    // The position in the list is the code that gets stored: the first text is "0", the second
    // "1". Reordering AssetStatusTexts would change the meaning of existing records.
    for (int i = 0; i < AssetStatusTexts().size(); ++i)
        statuses.append({QString::number(i), AssetStatusTexts().at(i)});
    dbrgStatus = new QwDBRadioGroup(QStringLiteral("资产状况"), statuses, p);
    dbrgStatus->setObjectName(QStringLiteral("dbrgStatus"));
    grid->addWidget(dbrgStatus, 9, 0, 1, 4);
    bindControl(dbrgStatus, fxfix::kStatus);
    // Kept in a member because updateWriteOffEdit switches it with the status.
    dbedCanDa = addPageEdit(p, QStringLiteral("销帐日期"), fxfix::kCanDa, 10, 0);
    addPageEdit(p, QStringLiteral("备    注"), fxfix::kRemark, 10, 1);
    grid->setRowStretch(11, 1);
}

void TFXFIXFm::buildDepreciationPage()
{
    QWidget* p = TabSheet2;
    auto* grid = new QGridLayout(p);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The opening amount can be typed, unlike the months below it.
    addPageEdit(p, QStringLiteral("期初"), fxfix::kDAmt[0], 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("折旧金额"), p), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("提列凭证"), p), 1, 3);
    // The months belong to the run and the transfer: shown, never typed.
    for (int m = 1; m <= 12; ++m) {
        // Rows 0 and 1 hold the opening amount and the headings, so month 1 lands in row 2 and
        // month 12 in row 13, just above the totals in row 14.
        addPageEdit(p, monthCaption(m), DepreciationField(m), m + 1, 0, true);
        addPageEdit(p, QString(), DepreciationVoucherField(m), m + 1, 1, true);
    }
    addPageEdit(p, QStringLiteral("已折"), assetvalues::kDStot, 14, 0, true);
    addPageEdit(p, QStringLiteral("未折"), assetvalues::kUStot, 14, 1, true);
    grid->setRowStretch(15, 1);
}

// Lets the controller decide from the edit state and the status whether the write-off date may be
// typed. Without an open table that has a status field, it passes an empty status.
void TFXFIXFm::updateWriteOffEdit()
{
    // Covers a call that comes before the asset page is built.
    if (!dbedCanDa || !dbrgStatus)
        return;
    Table* t = m_entry->DS().table();
    const QString status = t && t->isOpen() && t->hasField(fxfix::kStatus)
                               ? t->field(fxfix::kStatus).asString().trimmed()
                               : QString();
    dbedCanDa->setEditable(AssetEntryController::WriteOffEditable(m_entry->IsEditing(), status));
}

void TFXFIXFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // Deleting leaves buttons and page as they were. The button is null until buildAssetPage has
    // run.
    if (state == StDelete || !bbtnSbjNo)
        return;
    const bool editing = state == StEdit || state == StNew;
    bbtnSbjNo->setEnabled(editing);
    bbtnDepNo->setEnabled(editing);
    if (state == StNew)
        PageControl1->setCurrentWidget(TabSheet1);
    // New and Edit both bring the asset page to the front, so entry starts there even if the
    // depreciation page was showing.
    if (state == StEdit)
        PageControl1->setCurrentWidget(TabSheet1);
    updateWriteOffEdit();
}

void TFXFIXFm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    // The commands work on the stored record, so they are off while it is being edited. The null
    // check covers actions not created yet.
    for (QAction* a : {PsFixAc, ConFixAc, PosFixAc, StaFixAc, DepAc})
        if (a)
            a->setEnabled(!editing);
}

void TFXFIXFm::PsFixAcExecute()
{
    // Checked here as well as by the disabled action, because this method is public and can be
    // called directly.
    if (m_entry->State() != StBrowse || !m_entry->CanRun(ActDepreciate))
        return;
    TPsFixDFm dlg(m_entry, this);
    // Cancelling the dialog ends the command without calling the controller.
    if (dlg.exec() == QDialog::Accepted)
        m_entry->Depreciate(dlg.month(), dlg.simple());
}

void TFXFIXFm::ConFixAcExecute()
{
    // Takes no arguments and shows no dialog, so month and options are not asked for here.
    m_entry->Continue();
}

void TFXFIXFm::PosFixAcExecute()
{
    if (m_entry->State() != StBrowse || !m_entry->CanRun(ActTransfer))
        return;
    // Month, combining and description come from the dialog, and are read after it was accepted
    // but while it still exists.
    TPosFixDFm dlg(this);
    if (dlg.exec() == QDialog::Accepted)
        m_entry->Transfer(dlg.month(), dlg.combine(), dlg.description());
}

void TFXFIXFm::StaFixAcExecute()
{
    Table* t = m_entry->MasterDataSet();
    // The empty check is needed because the write-off date is read from the current record below.
    if (m_entry->State() != StBrowse || !m_entry->CanRun(ActStatus) || t->isEmpty())
        return;
    TStaFixFm dlg(this);
    // Taken before the dialog opens and passed on with the new values, so ChangeStatus receives
    // both what the user saw and what was chosen.
    const ShownAssetStatus shown = m_entry->ShownStatus();
    dlg.setValues(shown.status, t->field(fxfix::kCanDa).displayText(), shown.remark);
    if (dlg.exec() == QDialog::Accepted)
        m_entry->ChangeStatus(shown, dlg.status(shown.status), dlg.writeOffText(), dlg.remark());
}

void TFXFIXFm::DepAcExecute()
{
    if (m_entry->State() != StBrowse || !m_entry->CanRun(ActSplit))
        return;
    Table* t = m_entry->MasterDataSet();
    // Mode 0 opens the split for browsing; New or Edit is then started inside that window.
    EditDepartmentSplit(t->field(fxfix::kFixNo).asString(), t->field(fxfix::kFixName).asString(),
                        0, this);
}

// Opens the register for one voucher line and waits until it closes. The opening is planned from
// the request before the window is created, then handed over before execModal. The result is read
// from the controller afterwards, while the window is still alive.
LineRecordResult RunAssetLineRecord(const LineRecordRequest& request)
{
    const AssetLineOpening opening = PlanAssetLineRecord(request);
    auto w = std::make_unique<TFXFIXFm>(true);
    w->entry()->OpenFor(opening);
    w->execModal();
    return w->entry()->LineResult(request);
}

// Registers the handler for fixed-asset lines. It has to be called before voucher entry can open
// the register through this kind.
void InstallAssetLineRecords()
{
    SetLineRecordHandler(LineRecordKind::FixedAsset, [](const LineRecordRequest& r) { return RunAssetLineRecord(r); });
}

} // namespace qw
