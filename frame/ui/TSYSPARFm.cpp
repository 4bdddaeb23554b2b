/*
 * Lays out the editing window for the company settings and connects its extra buttons to a
 * CompanySettingsWindow, which the base class holds as its controller. Edits are bound to settings
 * fields by their syspar keys, while the picture, folder and second-book buttons pass the user's
 * choice to that controller. The controller answers through pictureChanged, which redraws the
 * preview. State changes decide which controls are usable: the three buttons while editing, the
 * copy command otherwise.
 */
#include "frame/ui/TSYSPARFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/session/CompanySettings.h"
#include "frame/session/Globals.h"
#include "frame/ui/TCpOptFm.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/CodeChoiceControls.h"
#include "frame/ui/windows/DataControls.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>

namespace qw {

TSYSPARFm::TSYSPARFm(QWidget* parent) : TOTOMTFm(new CompanySettingsWindow, QStringLiteral("公司资料档"), false, parent)
{
    // The toolbar actions for adding, deleting, finding, previewing and moving between records are
    // hidden, as the window works on a single settings row.
    for (QAction* a : {NewAC, DeleteAc, FindAc, PreviewAc, FirstAc, PriorAc, NextAc, LastAc})
        a->setVisible(false);
    addFieldEdit(QStringLiteral("公司简称"), syspar::kCusAb);
    addFieldEdit(QStringLiteral("公司全衔"), syspar::kCmpname);
    addFieldEdit(QStringLiteral("负 责 人"), syspar::kChairman);
    addFieldEdit(QStringLiteral("公司电话"), syspar::kTel);
    addFieldEdit(QStringLiteral("公司传真"), syspar::kFax);
    QwDBEdit* unicode = addFieldEdit(CompanySettingsWindow::UnifiedNumberLabel(), syspar::kUnicode);
    // A maximum of 0 or less leaves the edit's own length limit in place.
    if (CompanySettingsWindow::UnifiedNumberMaxLength() > 0)
        unicode->setMaxLength(CompanySettingsWindow::UnifiedNumberMaxLength());
    // The cast is unchecked, so it relies on the base class giving formArea a QFormLayout.
    auto* form = static_cast<QFormLayout*>(formArea()->layout());
    QwDBEdit* taxnum = addFieldEdit(QStringLiteral("税籍编号"), syspar::kTaxnum);
    // The label is kept with its edit so that both disappear together when the tax fields are not
    // shown.
    m_taxControls << taxnum << form->labelForField(taxnum);
    addFieldEdit(QStringLiteral("发票地址"), syspar::kAddr);
    addFieldEdit(QStringLiteral("送货地址"), syspar::kAddrS);
    addFieldEdit(QStringLiteral("图档名称"), syspar::kCmpPic);
    addFieldEdit(QStringLiteral("资料备份目录"), syspar::kBakDir);
    auto* paper = new QwDBCodeCombo(CodeChoicesOf(VoucherPaperSizeTexts()), formArea());
    addFieldControl(QStringLiteral("凭证列印大小"), paper, syspar::kJrnType);
    addFieldEdit(QStringLiteral("Ｂ帐公司代号"), syspar::kCmpNo);
    auto* taxType = new QwDBCodeCombo(CodeChoicesOf(TaxReturnTypeTexts()), formArea());
    addFieldControl(QStringLiteral("营业额与税额"), taxType, syspar::kTax40x);
    m_taxControls << taxType << form->labelForField(taxType);
    addFieldEdit(QStringLiteral("库存系统目录"), syspar::kUx4Dir);
    addFieldEdit(QStringLiteral("目前线上人数 (人)"), syspar::kTuser)->alwaysReadOnly = true;
    addFieldEdit(QStringLiteral("原建档者"), syspar::kUsername)->alwaysReadOnly = true;
    if (!CompanySettingsWindow::TaxFieldsShown())
        for (QWidget* w : m_taxControls)
            if (w)
                w->setVisible(false);

    auto* side = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setFixedSize(120, 120);
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::Box);
    BitBtn1 = new QPushButton(QStringLiteral("图档"), this);
    BitBtn2 = new QPushButton(QStringLiteral("备份目录"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Ｂ帐公司"), this);
    side->addWidget(Image1);
    side->addWidget(BitBtn1);
    side->addWidget(BitBtn2);
    side->addWidget(BitBtn3);
    side->addStretch();
    m_layout->addLayout(side);

    CopyAc = new QAction(QStringLiteral("拷贝"), this);
    CopyAc->setShortcut(QKeySequence(Qt::Key_F9));
    // F9 fires only while the focus is in this window or one of its children, so other open
    // windows can use the same key.
    CopyAc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(CopyAc);
    ToolBar1->addSeparator();
    ToolBar1->addAction(CopyAc);
    connect(CopyAc, &QAction::triggered, this, [this] { runAction([this] { CopyAcExecute(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        runAction([this] {
            // The field's present value goes along as the starting choice; a successful pick moves
            // the focus on, otherwise it returns to the field.
            const QString now = settings()->DS().table()->field(syspar::kCmpNo).asString();
            if (settings()->PickSecondBookCompany(now))
                focusNextChild();
            else
                focusDataEdit(syspar::kCmpNo);
        });
    });
    connect(settings(), &CompanySettingsWindow::pictureChanged, this, [this](const QString& p) { showPicture(p); });
    // Applies the starting state by hand, and last, because the override uses CopyAc and the three
    // buttons, which must exist by then.
    OnStateChanged(settings()->State());
}

// Valid because the constructor passes a CompanySettingsWindow to the base class.
CompanySettingsWindow* TSYSPARFm::settings() const { return static_cast<CompanySettingsWindow*>(controller()); }

void TSYSPARFm::showEvent(QShowEvent* e)
{
    TOTOMTFm::showEvent(e);
    if (!CompanyPictureFile.isEmpty())
        showPicture(CompanyPictureFile);
}

// The old image is cleared first, so an empty path or an unreadable file leaves the preview blank;
// only the unreadable file brings a message.
void TSYSPARFm::showPicture(const QString& path)
{
    Image1->clear();
    if (path.isEmpty())
        return;
    const QPixmap pic(path);
    if (pic.isNull()) {
        ShowMsg(QStringLiteral("公司图档不存在!!"), 2);
        return;
    }
    Image1->setPixmap(pic);
}

void TSYSPARFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    // Runs after the base class has handled the state, so these four end up disabled whatever it
    // set.
    for (QAction* a : {NewAC, DeleteAc, FindAc, PreviewAc})
        a->setEnabled(false);
    // Copying and editing exclude each other: in StEdit or StNew the buttons are on and CopyAc is
    // off, and in other states the reverse.
    const bool editing = state == StEdit || state == StNew;
    CopyAc->setEnabled(!editing);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3})
        b->setEnabled(editing);
    if (state == StEdit)
        focusDataEdit(syspar::kCusAb);
}

void TSYSPARFm::BitBtn1Click()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("图档名称"), DataRootDir,
                                                      QStringLiteral("图档 (*.bmp *.png *.jpg *.jpeg *.ico);;*.*"));
    // A cancelled file dialog returns an empty string, which is passed on as it is.
    settings()->ChoosePicture(file);
}

void TSYSPARFm::BitBtn2Click()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("资料备份目录"), DataRootDir);
    // Qt returns the folder with forward slashes; on Windows D:/bak becomes D:\bak before it is
    // handed over.
    settings()->ChooseBackupFolder(QDir::toNativeSeparators(folder));
}

void TSYSPARFm::CopyAcExecute()
{
    if (settings()->CanCopy())
        ShowCopyOptions(CurrentCompanyNo, this);
}

} // namespace qw
