#pragma once
// base of the report windows with a tool bar · no function · engine: none
// Report-window base with the tool bar: its seventeen actions, the state text,
// the title line, the report (FrBaseRep, a ReportDocument) with the variables
// every report uses, the print menu (standard report, a user layout file, the
// designer) and the export of a sheet to a .xlsx file with its progress bar.
//
// A descendant puts its condition inputs into TopPanel (conditionLayout()),
// its grid or options into body(), hides the actions it does not use
// (action->setVisible(false)) and overrides the handlers it shows, calling the
// base handler first:
//
//   void PreviewBtnExecute() override {
//       TFCustombaseFrm::PreviewBtnExecute();     // page set-up and variables
//       FrBaseRep->setVariable("JRN_Data", period);
//       ShowReportPreview();                       // "无任何资料可供列印!" when empty
//   }
//
// Every base handler acts only while the control bar, the tool bar and its
// action are visible (and, where it acts, enabled). Errors of a handler are
// shown in the system message box; a silent abort ends it quietly.
#include "frame/ui/windows/ExcelSheet.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/TFbaseFrm.h"

#include <QAction>
#include <memory>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QVBoxLayout;

namespace qw {

class Table;

class TFCustombaseFrm : public TFbaseFrm {
    Q_OBJECT
public:
    explicit TFCustombaseFrm(QWidget* parent = nullptr);
    ~TFCustombaseFrm() override;

    // Actions of the tool bar, in the order of the tool bar.
    QAction* Addbtn;
    QAction* Modibtn;
    QAction* SaveBtn;
    QAction* Cancelbtn;
    QAction* DeleteBtn;
    QAction* ExitBtn;
    QAction* HelpBtn;
    QAction* PrintBtn;
    QAction* PreviewBtn;
    QAction* PrintSetBtn;
    QAction* FindBtn;
    QAction* ReflBtn;
    QAction* FirstBtn;
    QAction* priorBtn;
    QAction* NextBtn;
    QAction* LastBtn;
    QAction* OutBtnAc;

    QString Title;                    // the caption at show
    std::unique_ptr<ReportDocument> FrBaseRep;

    QLabel* stateText() const { return StaticText1; }
    QLabel* titleLabel() const { return RepLabel; }
    QMenu* printMenu() const { return PrintPopPM; }
    QToolBar* toolBar() const { return FCustomToolBar; }
    QWidget* controlBar() const { return FCustombaseControlBar; }
    QWidget* outPanel() const { return OutPanel; }
    QHBoxLayout* conditionLayout() const { return m_conditionRow; }
    QVBoxLayout* body() const { return m_body; }

    // First/prior/next/last on as far as the master table lets the record move.
    void enableRecordSteps(Table& master);

    // Browsing true: the browse actions on, Save and Cancel off; false the reverse.
    void SetBrowseActions(bool browsing);
    // The layout's paper and orientation into the report printer's settings;
    // false when the system has no printer (the preview still works).
    bool ApplyPageSetup(ReportDocument& report);
    // 0 written and saved, 1 the file could not be made, 2 writing failed.
    int ExportToExcel(const QString& fileName, const QString& templateName, int rowCount);
    // Prepares FrBaseRep and shows its preview; tells the user when it has no rows.
    void ShowReportPreview();

    // Runs an action's handler the way the tool bar does (tests and hot keys).
    void runAction(QAction* action);

    // Handlers of the actions (base behaviour; descendants call it first).
    virtual void AddbtnExecute();
    virtual void ModibtnExecute();
    virtual void SaveBtnExecute();
    virtual void CancelbtnExecute();
    virtual void DeleteBtnExecute();
    virtual void ExitBtnExecute();
    virtual void HelpBtnExecute();
    virtual void PrintBtnExecute();
    virtual void PreviewBtnExecute();
    virtual void PrintSetBtnExecute();
    virtual void FindBtnExecute();
    virtual void ReflBtnExecute();
    virtual void FirstBtnExecute();
    virtual void priorBtnExecute();
    virtual void NextBtnExecute();
    virtual void LastBtnExecute();
    // 1 first, 2 prior, 3 next, 4 last record of the table a window walks; one
    // place for the step buttons of every window that walks one.
    virtual void MoveMasterRecord(int /*move*/) {}
    virtual void OutBtnAcExecute();
    // Print menu: a user layout file, previewed as 预览 shows the report but
    // in that layout; then the designer.
    void LoadLayoutAndPreview();
    void OpenDesigner();

protected:
    // The sheet operations of ExportToExcel, in this order: header, rows, footer.
    virtual void WriteExcelRows(ExcelSheet& sheet);
    virtual void WriteExcelHeader(ExcelSheet& sheet);
    virtual void WriteExcelFooter(ExcelSheet& sheet);
    // Template rows above this row are copied into the sheet.
    virtual int excelTemplateRows() const { return 3; }
    // One step of the export's progress bar.
    void StepExportProgress();
    void setReportVariables();

    bool actionUsable(QAction* a, bool needEnabled) const;
    void FormShow() override;
    void resizeEvent(QResizeEvent* e) override;

    QWidget* FCustombaseControlBar;
    QToolBar* FCustomToolBar;
    QLabel* StaticText1;
    QLabel* TopImage;
    QLabel* RepLabel;
    QWidget* OutPanel;
    QLabel* OutLabel;
    QProgressBar* ProgressBar;
    QMenu* PrintPopPM;

private:
    // A record step runs while its action is usable.
    void stepRecord(QAction* step, int move);
    QAction* makeAction(const char* name, const QString& caption, const QString& hint, const QKeySequence& key,
                        void (TFCustombaseFrm::*handler)());
    void setState(int state, const QString& text);
    void updateCaption();

    QHBoxLayout* m_conditionRow;
    QVBoxLayout* m_body;
    int m_exportSteps = 0;
    QString m_chosenLayout;   // the user's layout file the preview about to open takes
};

} // namespace qw
