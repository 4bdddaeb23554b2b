/*
 * Builds the common frame of the record and report windows (tool bar, title panel, body, export
 * strip, state line) and the actions that drive it. An action runs its handler inside one shared
 * catch block; most working handlers first ask actionUsable, then switch between browsing and
 * editing, print, or step through records. SetBrowseActions and setState keep buttons and state
 * text in line with the mode. Descendants override handlers and the WriteExcel hooks, which
 * ExportToExcel calls in the order header, rows, footer. FormShow sets the title that captions and
 * reports use.
 */
#include "frame/ui/windows/TFCustombaseFrm.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/shell/RecordSteps.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TRepDesignerFm.h"
#include "frame/ui/windows/TRepPreviewFm.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace qw {

TFCustombaseFrm::TFCustombaseFrm(QWidget* parent) : TFbaseFrm(parent), FrBaseRep(std::make_unique<ReportDocument>())
{
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    FCustombaseControlBar = new QWidget(this);
    FCustombaseControlBar->setObjectName(QStringLiteral("FCustombaseControlBar"));
    auto* barLayout = new QHBoxLayout(FCustombaseControlBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    FCustomToolBar = new QToolBar(FCustombaseControlBar);
    FCustomToolBar->setObjectName(QStringLiteral("FCustomToolBar"));
    FCustomToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FCustomToolBar->setMovable(false);
    barLayout->addWidget(FCustomToolBar);
    main->addWidget(FCustombaseControlBar);

    // makeAction appends to the tool bar, so the bar has to exist by now, and the order of these
    // calls is the order of the buttons.
    Addbtn = makeAction("Addbtn", QStringLiteral("新增"), QStringLiteral("新增"), Qt::Key_F2, &TFCustombaseFrm::AddbtnExecute);
    Modibtn = makeAction("Modibtn", QStringLiteral("修改"), QStringLiteral("修改"), Qt::Key_F3, &TFCustombaseFrm::ModibtnExecute);
    SaveBtn = makeAction("SaveBtn", QStringLiteral("保存"), QStringLiteral("保存"), Qt::Key_F11, &TFCustombaseFrm::SaveBtnExecute);
    Cancelbtn = makeAction("Cancelbtn", QStringLiteral("取消"), QStringLiteral("取消"), Qt::Key_F12,
                           &TFCustombaseFrm::CancelbtnExecute);
    DeleteBtn = makeAction("DeleteBtn", QStringLiteral("删除"), QStringLiteral("删除"), QKeySequence(),
                           &TFCustombaseFrm::DeleteBtnExecute);
    ExitBtn = makeAction("ExitBtn", QStringLiteral("退出"), QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                         &TFCustombaseFrm::ExitBtnExecute);
    HelpBtn = makeAction("HelpBtn", QStringLiteral("帮助"), QStringLiteral("帮助"), Qt::Key_F1, &TFCustombaseFrm::HelpBtnExecute);
    // F12 belongs to Cancel, which stands first: printing has no key of its own.
    PrintBtn = makeAction("PrintBtn", QStringLiteral("列印"), QStringLiteral("列印"), QKeySequence(),
                          &TFCustombaseFrm::PrintBtnExecute);
    PreviewBtn = makeAction("PreviewBtn", QStringLiteral("预览"), QStringLiteral("预览"), Qt::Key_F6,
                            &TFCustombaseFrm::PreviewBtnExecute);
    PrintSetBtn = makeAction("PrintSetBtn", QStringLiteral("设置"), QStringLiteral("列印设置"), Qt::Key_F7,
                             &TFCustombaseFrm::PrintSetBtnExecute);
    FindBtn = makeAction("FindBtn", QStringLiteral("查询"), QStringLiteral("查询"), Qt::Key_F5, &TFCustombaseFrm::FindBtnExecute);
    ReflBtn = makeAction("ReflBtn", QStringLiteral("刷新"), QStringLiteral("刷新"), Qt::Key_F9, &TFCustombaseFrm::ReflBtnExecute);
    FirstBtn = makeAction("FirstBtn", QStringLiteral("首笔"), QStringLiteral("首笔"), QKeySequence(Qt::CTRL | Qt::Key_F),
                          &TFCustombaseFrm::FirstBtnExecute);
    priorBtn = makeAction("priorBtn", QStringLiteral("上笔"), QStringLiteral("上笔"), QKeySequence(Qt::CTRL | Qt::Key_P),
                          &TFCustombaseFrm::priorBtnExecute);
    NextBtn = makeAction("NextBtn", QStringLiteral("下笔"), QStringLiteral("下笔"), QKeySequence(Qt::CTRL | Qt::Key_N),
                         &TFCustombaseFrm::NextBtnExecute);
    LastBtn = makeAction("LastBtn", QStringLiteral("末笔"), QStringLiteral("末笔"), QKeySequence(Qt::CTRL | Qt::Key_L),
                         &TFCustombaseFrm::LastBtnExecute);
    OutBtnAc = makeAction("OutBtnAc", QStringLiteral("输出"), QStringLiteral("输出"), Qt::Key_F10,
                          &TFCustombaseFrm::OutBtnAcExecute);
    // The button that the tool bar made for the action gets a name of its own; the action itself
    // stays OutBtnAc.
    if (auto* b = FCustomToolBar->widgetForAction(OutBtnAc))
        b->setObjectName(QStringLiteral("OutBtn"));

    // The print menu hangs on the print button.
    PrintPopPM = new QMenu(this);
    PrintPopPM->setObjectName(QStringLiteral("PrintPopPM"));
    // Going through the action, not straight to the handler, puts the call inside the catch block
    // of makeAction.
    PrintPopPM->addAction(QStringLiteral("标准报表"), this, [this] { runAction(PreviewBtn); });
    PrintPopPM->addAction(QStringLiteral("自定报表"), this, [this] {
        // This entry calls the method directly, without the catch block of makeAction, and an
        // exception must not escape from a slot into Qt's event loop.
        try {
            LoadLayoutAndPreview();
        } catch (const QwError& e) {
            ShowError(e.message());
        } catch (const ESilentAbort&) {
        }
    });
    PrintPopPM->addAction(QStringLiteral("设计报表"), this, [this] { OpenDesigner(); });
    if (auto* b = qobject_cast<QToolButton*>(FCustomToolBar->widgetForAction(PrintBtn))) {
        b->setMenu(PrintPopPM);
        // Splits the button: its main part prints, and only the arrow beside it opens the menu.
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // Title line and condition inputs.
    auto* top = new QVBoxLayout(TopPanel);
    top->setContentsMargins(6, 4, 6, 4);
    TopImage = new QLabel(TopPanel);
    TopImage->setObjectName(QStringLiteral("TopImage"));
    TopImage->hide();
    RepLabel = new QLabel(TopPanel);
    RepLabel->setObjectName(QStringLiteral("RepLabel"));
    RepLabel->setAlignment(Qt::AlignCenter);
    QFont tf = RepLabel->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    RepLabel->setFont(tf);
    top->addWidget(RepLabel);
    m_conditionRow = new QHBoxLayout();
    top->addLayout(m_conditionRow);
    main->addWidget(TopPanel);

    auto* client = new QWidget(this);
    m_body = new QVBoxLayout(client);
    m_body->setContentsMargins(2, 2, 2, 2);
    // The stretch factor gives the spare height to the body, where descendants put their grids and
    // inputs through m_body.
    main->addWidget(client, 1);

    OutPanel = new QFrame(this);
    OutPanel->setObjectName(QStringLiteral("OutPanel"));
    auto* outLayout = new QHBoxLayout(OutPanel);
    OutLabel = new QLabel(QStringLiteral("正在执行输出到Excel文件，请稍候..."), OutPanel);
    ProgressBar = new QProgressBar(OutPanel);
    outLayout->addWidget(OutLabel);
    outLayout->addWidget(ProgressBar, 1);
    // Takes no room until ExportToExcel shows it.
    OutPanel->hide();
    main->addWidget(OutPanel);

    StaticText1 = new QLabel(QStringLiteral("浏览状态"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    main->addWidget(StaticText1);

    // Has to follow the makeAction calls, since it goes through their pointers.
    SetBrowseActions(true);
}

// Deleting through the unique_ptr needs the complete ReportDocument type, which is known at this
// place.
TFCustombaseFrm::~TFCustombaseFrm() = default;

// Creates an action, puts it on the window and the tool bar and connects it. The handler is a
// member pointer, so for a virtual method such as OutBtnAcExecute the descendant's override runs.
QAction* TFCustombaseFrm::makeAction(const char* name, const QString& caption, const QString& hint,
                                     const QKeySequence& key, void (TFCustombaseFrm::*handler)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The key counts only while the focus is in this window or its children, so several open
        // windows can each use F2 without the shortcut becoming ambiguous.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The shortcut's context is judged by the widgets that hold the action. Without this line that
    // would be the tool bar alone, and the key would not work from the inputs.
    addAction(a);
    FCustomToolBar->addAction(a);
    // The one place where the actions' errors end: ESilentAbort stops the handler without a
    // message, the others are shown. Handlers can therefore simply throw to break off.
    connect(a, &QAction::triggered, this, [this, handler] {
        try {
            (this->*handler)();
        } catch (const ESilentAbort&) {
        } catch (const QwError& e) {
            ShowError(e.message());
        } catch (const std::exception& e) {
            ShowError(QString::fromLocal8Bit(e.what()));
        }
    });
    return a;
}

void TFCustombaseFrm::runAction(QAction* action) { action->trigger(); }

// Handlers ask this themselves because they can also be reached from code, where no button stands
// in the way. A hidden bar refuses every action; with needEnabled false a disabled but visible
// action still passes.
bool TFCustombaseFrm::actionUsable(QAction* a, bool needEnabled) const
{
    if (FCustombaseControlBar->isHidden() || FCustomToolBar->isHidden() || !a->isVisible())
        return false;
    return !needEnabled || a->isEnabled();
}

// Save and Cancel are on exactly when the others are off; Help and Exit stay on in both modes.
// Browsing turns all four record steps on, so enableRecordSteps has to run after this to switch
// off those at an end of the table.
void TFCustombaseFrm::SetBrowseActions(bool browsing)
{
    for (QAction* a : {Addbtn, Modibtn, ReflBtn, DeleteBtn, OutBtnAc, PreviewBtn, PrintBtn, PrintSetBtn, FindBtn,
                       FirstBtn, priorBtn, NextBtn, LastBtn})
        a->setEnabled(browsing);
    SaveBtn->setEnabled(!browsing);
    Cancelbtn->setEnabled(!browsing);
    HelpBtn->setEnabled(true);
    ExitBtn->setEnabled(true);
}

// A window titled "X" while browsing shows "X - [ 浏览状态 ]". With the control bar hidden the title
// is left alone.
void TFCustombaseFrm::updateCaption()
{
    if (!FCustombaseControlBar->isHidden())
        setWindowTitle(Title + QStringLiteral(" - [ ") + StaticText1->text() + QStringLiteral(" ]"));
}

// The label is set before the caption, because updateCaption reads the state from the label.
void TFCustombaseFrm::setState(int state, const QString& text)
{
    EditState = state;
    StaticText1->setText(text);
    updateCaption();
}

void TFCustombaseFrm::AddbtnExecute()
{
    if (!actionUsable(Addbtn, true))
        return;
    // Adding starts from cleared inputs; ModibtnExecute leaves out this step, so there the current
    // contents stay for editing.
    ClearInputs(1);
    // Turns Addbtn off as well, so a second call while adding stops at the check above.
    SetBrowseActions(false);
    EnableByTag(true);
    setState(StateAdding, QStringLiteral("新增状态"));
}

void TFCustombaseFrm::ModibtnExecute()
{
    if (!actionUsable(Modibtn, true))
        return;
    SetBrowseActions(false);
    EnableByTag(true);
    setState(StateModifying, QStringLiteral("修改状态"));
}

// Only leaves the editing mode; nothing is stored here. An override that stores the record should
// do so before calling this, so that a failure leaves the window in editing with its inputs open.
void TFCustombaseFrm::SaveBtnExecute()
{
    if (!actionUsable(SaveBtn, true))
        return;
    SetBrowseActions(true);
    EnableByTag(false);
    Modified = false;
    setState(StateBrowse, QStringLiteral("浏览状态"));
}

void TFCustombaseFrm::CancelbtnExecute()
{
    if (!actionUsable(Cancelbtn, true))
        return;
    SetBrowseActions(true);
    // Unlike saving, cancelling also clears inputs, so what was typed is not left standing as if
    // it were kept.
    ClearInputs(2);
    EnableByTag(false);
    Modified = false;
    setState(StateBrowse, QStringLiteral("浏览状态"));
}

void TFCustombaseFrm::DeleteBtnExecute() {}

void TFCustombaseFrm::ExitBtnExecute()
{
    if (!actionUsable(ExitBtn, true))
        return;
    // Stands last, so that no member is used once the window has been asked to close.
    CloseChildWindow(this);
}

void TFCustombaseFrm::HelpBtnExecute()
{
    // The active input's exit check runs, as when it is left.
    if (!actionUsable(HelpBtn, true))
        return;
    if (QWidget* w = QApplication::focusWidget())
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The focus itself does not move; the edit is only told that it did. The reason
            // matters: QLineEdit emits editingFinished for this one, but not for a switch of
            // windows or a popup.
            QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
            QApplication::sendEvent(e, &out);
        }
}

// Called anew before each print, preview or design, so the report gets the user, company and line
// setting as they are at that moment. While Title is still empty the text of the title label
// stands in.
void TFCustombaseFrm::setReportVariables()
{
    FrBaseRep->setTitle(Title.isEmpty() ? RepLabel->text() : Title);
    FrBaseRep->setVariable(QStringLiteral("BillName"), RepLabel->text());
    FrBaseRep->setVariable(QStringLiteral("UserName"), CurrentUserName);
    FrBaseRep->setVariable(QStringLiteral("CompanyChn"), CompanyName);
    FrBaseRep->setVariable(QStringLiteral("IReport"), ReportLineSetting);
}

bool TFCustombaseFrm::ApplyPageSetup(ReportDocument& report)
{
    // A missing printer is no error here: PreviewBtnExecute ignores the result, so a preview does
    // not depend on one.
    if (!HasPrinter())
        return false;
    QPrinter& p = ReportPrinter();
    p.setPageSize(report.layout().pageSize());
    p.setPageOrientation(report.layout().orientation());
    return true;
}

// Prepares the page and the variables but opens no window; that is left to ShowReportPreview.
void TFCustombaseFrm::PreviewBtnExecute()
{
    // Aborting, where other handlers return, also stops an override that calls this first and
    // would otherwise go on to open its preview.
    if (!actionUsable(PreviewBtn, true))
        Abort();
    ApplyPageSetup(*FrBaseRep);
    setReportVariables();
}

void TFCustombaseFrm::ShowReportPreview()
{
    // The exchange empties m_chosenLayout while passing it on, so a choice is used for one
    // preview. It is loaded before prepare(), so the rows are made ready with the chosen layout in
    // place.
    if (!m_chosenLayout.isEmpty())
        FrBaseRep->loadLayout(std::exchange(m_chosenLayout, QString()));
    if (FrBaseRep->prepare() == 0) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
    // show() does not wait for the preview to close. The preview works on a pointer to the report
    // this window owns, so the report has to outlive it.
    auto* preview = new TRepPreviewFm(FrBaseRep.get(), this);
    preview->show();
}

void TFCustombaseFrm::PrintBtnExecute()
{
    if (!actionUsable(PrintBtn, true))
        return;
    setReportVariables();
    // Rows are checked before the printer, so an empty report gets its own message on a computer
    // without a printer too.
    if (FrBaseRep->prepare() == 0) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
    if (!HasPrinter()) {
        ShowError(QStringLiteral("错误: 找不到印表机  "));
        Abort();
    }
    FrBaseRep->print(ReportPrinter());
}

void TFCustombaseFrm::PrintSetBtnExecute() {}
void TFCustombaseFrm::FindBtnExecute() {}
void TFCustombaseFrm::ReflBtnExecute() {}
// Shared by the four step handlers below, which pass 1 for first, 2 for prior, 3 for next and 4
// for last.
void TFCustombaseFrm::stepRecord(QAction* step, int move)
{
    if (actionUsable(step, true))
        MoveMasterRecord(move);
}
void TFCustombaseFrm::FirstBtnExecute() { stepRecord(FirstBtn, 1); }
void TFCustombaseFrm::priorBtnExecute() { stepRecord(priorBtn, 2); }
void TFCustombaseFrm::NextBtnExecute() { stepRecord(NextBtn, 3); }
void TFCustombaseFrm::LastBtnExecute() { stepRecord(LastBtn, 4); }
void TFCustombaseFrm::OutBtnAcExecute() {}

void TFCustombaseFrm::LoadLayoutAndPreview()
{
    const QString file = Ui().chooseOpenFile(QStringLiteral("自定报表"), LayoutDir,
                                             QStringLiteral("自定义报表(*.frf)"));
    if (file.isEmpty())
        return;
    FrBaseRep->loadLayout(file);
    // PreviewBtnExecute would abort in this case, so the preview is opened directly, with the
    // variables set here in its place.
    if (!actionUsable(PreviewBtn, true)) {
        setReportVariables();
        ShowReportPreview();
        return;
    }
    // The report is made ready as for its own preview (its rows, columns
    // and variables, which a window may set only then); the chosen layout
    // takes the place of its standard one as the preview opens.
    m_chosenLayout = file;
    // Clears the choice however this method is left. If the preview is broken off before it takes
    // the layout, the name would otherwise wait in m_chosenLayout and turn up in the next standard
    // preview.
    struct Forget {
        QString& file;
        ~Forget() { file.clear(); }
    } forget{m_chosenLayout};
    runAction(PreviewBtn);
}

void TFCustombaseFrm::OpenDesigner()
{
    // Set before the designer receives the report; exec() then holds this method until the
    // designer is closed.
    setReportVariables();
    TRepDesignerFm designer(FrBaseRep.get(), this);
    designer.exec();
}

// The hooks are empty here, so a descendant overrides just the parts of the sheet it has content
// for.
void TFCustombaseFrm::WriteExcelRows(ExcelSheet&) {}
void TFCustombaseFrm::WriteExcelHeader(ExcelSheet&) {}
void TFCustombaseFrm::WriteExcelFooter(ExcelSheet&) {}

void TFCustombaseFrm::StepExportProgress()
{
    ProgressBar->setValue(ProgressBar->value() + 1);
    // The counter and the bar move at each step, but the text and the events only at every 500th,
    // since handling events for each row would slow a long export. With 1200 rows the texts are
    // "500 / 1202" and "1000 / 1202".
    if (++m_exportSteps % 500 == 0) {
        StepProgress(QStringLiteral("%1 / %2").arg(ProgressBar->value()).arg(ProgressBar->maximum()));
        Ui().processEvents();
    }
}

// Returns 0 when the file is saved, 1 when the sheet could not be created and 2 when writing was
// broken off. Override cursors are stacked, so each of these ways out restores the cursor exactly
// once.
int TFCustombaseFrm::ExportToExcel(const QString& fileName, const QString& templateName, int rowCount)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<ExcelSheet> sheet;
    try {
        sheet = std::make_unique<ExcelSheet>(fileName);
    } catch (const QwError& e) {
        QApplication::restoreOverrideCursor();
        ShowError(e.message());
        return 1;
    }
    m_exportSteps = 0;
    // One step for each row and one each for header and footer: 100 rows give a range of 0 to 102.
    ProgressBar->setRange(0, rowCount + 2);
    ProgressBar->setValue(0);
    OutPanel->raise();
    OutPanel->show();
    ShowProgress(OutLabel->text());
    int result = 0;
    try {
        // The template in the "VOUCHER" folder, as a .xlsx file of the same name.
        const QString tpl = VoucherDir + QFileInfo(templateName).completeBaseName() + QStringLiteral(".xlsx");
        // "F4E1.xls" is looked up as "F4E1.xlsx" in VoucherDir. The template is copied first
        // because header, rows and footer are then written over it.
        sheet->copyTemplate(tpl, excelTemplateRows());
        WriteExcelHeader(*sheet);
        StepExportProgress();
        Ui().processEvents();
        WriteExcelRows(*sheet);
        Ui().processEvents();
        WriteExcelFooter(*sheet);
        StepExportProgress();
        Ui().processEvents();
        // Comes last and inside the try: an export broken off earlier never reaches it, and a
        // failure to save gives 2, not 0.
        sheet->save();
    } catch (const QwError& e) {
        result = 2;
        // Everything is put back before the message, which would otherwise come up under the wait
        // cursor with the progress display still open.
        sheet.reset();
        OutPanel->hide();
        HideProgress();
        QApplication::restoreOverrideCursor();
        ShowError(e.message());
        return result;
    } catch (const ESilentAbort&) {
        // Broken off on purpose, so there is no message; the clean-up below is shared with the
        // normal end.
        result = 2;
    }
    sheet.reset();
    OutPanel->hide();
    HideProgress();
    QApplication::restoreOverrideCursor();
    return result;
}

void TFCustombaseFrm::FormShow()
{
    // Labels of the title panel are drawn on the panel (the conditions read them).
    for (QLabel* l : TopPanel->findChildren<QLabel*>()) {
        l->setAutoFillBackground(false);
        // GetConditionText of the browse window reads only labels with this mark.
        l->setProperty("qwTransparent", true);
    }
    TFbaseFrm::FormShow();
    // Title is taken from the plain window title, so this has to come before updateCaption adds
    // the state text to it.
    Title = windowTitle();
    RepLabel->setText(Title);
    FrBaseRep->setTitle(Title);
    updateCaption();
}

void TFCustombaseFrm::resizeEvent(QResizeEvent* e) { TFbaseFrm::resizeEvent(e); }

// Backward steps need a record that is not the first, forward steps one that is not the last. With
// no record, or with one that is both first and last, all four are off.
void TFCustombaseFrm::enableRecordSteps(Table& master)
{
    const RecordEnds e = RecordEndsOf(master);
    FirstBtn->setEnabled(e.any && !e.atFirst);
    priorBtn->setEnabled(e.any && !e.atFirst);
    NextBtn->setEnabled(e.any && !e.atLast);
    LastBtn->setEnabled(e.any && !e.atLast);
}

} // namespace qw
