#pragma once
// base of the report windows · no function · engine: none
// Root of the report windows: keyboard navigation, input colours by tag,
// required-input checks, the question on closing with unsaved input, checks on
// leaving an input that are skipped when the user goes for "bbtnCancel", and
// the window's own messages in the system message box.
//
// Inputs carry a tag (WidgetTag/SetWidgetTag, the dynamic property "tag"):
//   8, 9, 10, 13, 14  required (RequiredEditColor, CheckRequiredEdits)
//   2, 6, 10, 14      enabled only while adding or modifying
//   4                 always disabled;  5, 13 always enabled;  18 only while browsing
//   6, 14             show the marker beside them while focused in adding or modifying
// Labels tagged 30 lose caption and hint on ClearInputs, tagged 20 their hint.
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QFrame;

namespace qw {

int WidgetTag(const QWidget* w);
void SetWidgetTag(QWidget* w, int tag);

// A report date: with the Republic calendar the year less 1911 ("%D", two-digit
// month and day), else "YYYY", "MM", "DD"; joined by "/". No date: blanks in
// place of the parts, the separators kept.
QString FormatReportDate(const QDate& date);

class TFbaseFrm : public QWidget {
    Q_OBJECT
public:
    enum { StateBrowse = 1, StateAdding = 2, StateModifying = 3 };

    explicit TFbaseFrm(QWidget* parent = nullptr);
    ~TFbaseFrm() override;

    int EditState = StateBrowse;
    bool Modified = false;
    QPointer<QWidget> LastEntered;

    // The system message box titled with the application title.
    void ShowError(const QString& text);
    void ShowInfo(const QString& text);
    void ShowWarning(const QString& text);
    bool AskOkCancel(const QString& text);
    // Runs a handler of the window: a refusal is shown, a silent abort ends it.
    void guarded(const std::function<void()>& f);

    // Enter and Down move to the next control, Up to the previous one; true when handled.
    bool EnterAsTab(int key);
    // Digits, Backspace, Enter and Ctrl+F pass; "+" and "-" too for an empty text;
    // any other key becomes 0.
    static void DigitKeyFilter(const QString& currentText, int& key, Qt::KeyboardModifiers mods = {});
    // The first required input (in creation order) with a blank text is focused,
    // its tab page brought to the front and "【 hint 】不能为空值,请您输入数据!" shown.
    bool CheckRequiredEdits();
    // Mode 1: mask edits get today's report date; mode 2: cleared. Date edits get today.
    void ClearInputs(int mode);
    void EnableByTag(bool editing);
    // Opens a file with the desktop's program for it; environment variables in
    // the name ("$HOME", "%HOME%") are expanded. Skipped (false) without a screen.
    static bool OpenDocument(const QString& file, const QString& parameters = QString(),
                             const QString& verb = QString(), int showMode = 0);

    // A check run when the input is left, skipped (and the input cleared) when
    // the focus goes to the button named "bbtnCancel". At most 20 per window.
    void setExitCheck(QLineEdit* edit, std::function<void()> check);

    QFrame* topPanel() const { return TopPanel; }

    // Input handlers shared by descendants' inputs (installed on show).
    void Edit1Enter(QWidget* sender);
    void Edit1Exit(QWidget* sender);
    bool Edit1KeyDown(QWidget* sender, int key);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs once, at the first show: the inputs of descendants exist by then.
    virtual void FormShow();
    QList<QWidget*> inputs() const;

    QFrame* TopPanel;

private:
    void PlaceEditMarker(QWidget* input);
    void ColourFocused(QWidget* input);
    void ColourUnfocused(QWidget* input);
    void InitEditColours();
    void HookEditChange();
    void EditAutoAdvance(QLineEdit* edit);
    void ExitWrapper(QLineEdit* edit);
    void setInputColour(QWidget* input, const QColor& c);

    QLabel* BaseBk;
    bool m_shown = false;
    QList<std::function<void()>> ExitHandlers;   // entry 0 unused, 1..20 the checks
    QPoint m_dragFrom;
};

} // namespace qw
