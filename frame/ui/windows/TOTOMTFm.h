#pragma once
// base of the one-table entry windows · no function · engine: frame/shell/EntryController.h
// The base of every window that maintains one table record by record. The
// life cycle lives in its EntryController (which tests drive without a
// screen); this window only shows it: the tool bar and the "项目(&P)" menu with
// their keys, the caption with the state, the data controls bound to the
// controller's DataSource, their colours and their checks on leaving.
//
// A descendant makes its controller (a descendant of EntryController with
// the table and the checks), passes it here, and lays out its controls:
//
//   TDepartFm::TDepartFm(QWidget* parent)
//       : TOTOMTFm(new DepartEntry, QStringLiteral("部门资料"), false, parent)
//   {
//       addFieldEdit(QStringLiteral("部门代号"), "DEP_NO", true);
//       addFieldEdit(QStringLiteral("部门名称"), "DEP_NAME", true);
//   }
//
// The window tells the main window (MainFrame.h) its status text and its
// activation; the same and its creation, closing and the delete-mode request
// of opening mode 1 are also signals: statusTextChanged, childCreated,
// childActivated, childClosed, deleteModeRequested.
#include "frame/shell/EntryController.h"
#include "frame/ui/windows/MainFrame.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QEventLoop;
class QFormLayout;
class QMenuBar;
class QPushButton;
class QToolBar;
class QVBoxLayout;

namespace qw {

class DataControl;
class QwDBEdit;

class TOTOMTFm : public QWidget, public EntryView, public ActivatingChild {
    Q_OBJECT
public:
    // Takes the controller over, opens its table and starts browsing.
    TOTOMTFm(EntryController* controller, const QString& caption, bool modal = false, QWidget* parent = nullptr);
    ~TOTOMTFm() override;

    EntryController* controller() const { return m_controller; }
    // Where a descendant puts its controls; it scrolls when the window
    // cannot show it whole.
    QWidget* formArea() const { return m_form; }
    // What holds the form area in the window's layout (for stretch factors).
    QWidget* formHolder() const { return m_formHolder; }
    // A labelled edit for a field in a two-column form in the form area.
    QwDBEdit* addFieldEdit(const QString& label, const QString& fieldName, bool required = false);
    void addFieldControl(const QString& label, DataControl* control, const QString& fieldName);
    // Binds a control placed by the descendant itself.
    void bindControl(DataControl* control, const QString& fieldName);

    // Shows the window as a modal dialog (a window made with modal set) and
    // gives the controller's modal result once it closes.
    int execModal();
    // Runs when the window becomes the active one: as a top-level window on
    // its window activation, as a child window from the main window.
    void FormActivate() override;

    // EntryView
    bool hasDataEdit(const QString& fieldName) const override;
    void focusDataEdit(const QString& fieldName) override;
    // The master's field as its control's caption or its list column's title.
    QString fieldCaption(const QString& table, const QString& fieldName) const override;

    QToolBar* ToolBar1 = nullptr;
    QMenuBar* ModuleMenu = nullptr;
    QAction* NewAC = nullptr;
    QAction* EditAc = nullptr;
    QAction* DeleteAc = nullptr;
    QAction* FindAc = nullptr;
    QAction* PreviewAc = nullptr;
    QAction* SaveAc = nullptr;
    QAction* CancelAc = nullptr;
    QAction* CloseAc = nullptr;
    QAction* FirstAc = nullptr;
    QAction* PriorAc = nullptr;
    QAction* NextAc = nullptr;
    QAction* LastAc = nullptr;

Q_SIGNALS:
    void statusTextChanged(const QString& text);
    void childCreated(QWidget* window);
    void childActivated(QWidget* window);
    void childClosed(QWidget* window);
    void deleteModeRequested();

protected:
    // Find and preview: the base asks the controller; descendants call the
    // base first and then search or preview when it gives true.
    virtual bool FindAcExecute();
    virtual bool PreviewAcExecute();
    // Save step 1: the control being typed in gives its text to the field.
    virtual void CommitActiveInput();
    // The window's share of a state change (actions, controls, hooks).
    virtual void OnStateChanged(int state);
    virtual void SetActionsForEditing(bool editing);
    // Entering and leaving a data control while editing: colours, and the
    // check of an empty field while a new record is typed.
    void ControlExit(DataControl* control, bool entering);
    void runAction(const std::function<void()>& action);
    // A picker button run guarded: once `pick` has taken something the focus
    // goes on to the next field, the same for every picker that does so.
    void connectPicker(QPushButton* button, const std::function<bool()>& pick);
    // An action of the window with its key, its handler run guarded.
    QAction* makeAction(const QString& text, const QKeySequence& key, const std::function<void()>& handler);
    // For a window whose own buttons carry its work: the tool bar is hidden
    // and stays so when the window is activated (which shows it otherwise).
    void keepToolBarHidden();

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    QVBoxLayout* m_layout = nullptr;

private:
    void buildActions();
    // The keys of its top-level window are in this window.
    bool holdsKeys() const;
    // Keys that no control of the window holds go to the window itself.
    void takeKeysLeftAlone();

    EntryController* m_controller;
    QWidget* m_form = nullptr;
    QWidget* m_formHolder = nullptr;
    QFormLayout* m_formLayout = nullptr;
    bool m_modal;
    bool m_toolBarHidden = false;
    bool m_shown = false;
    QEventLoop* m_loop = nullptr;
};

} // namespace qw
