#pragma once
// base of the option and condition dialogs · no function · engine: none
// The base of the small option and condition dialogs that come before
// reports and jobs. All of them behave alike: Enter moves to the next
// control, a full edit hands the focus on by itself, Ctrl+F4 or Ctrl+Q
// leaves, and an edit's exit check runs before OK acts on the input, but not
// when the user leaves through "离开" (the edit being left is then cleared).
//
// A descendant puts its controls into formArea(), gives an edit its check
// with setExitCheck (the check throws, usually through ShowMsg kind 1, to
// refuse), and overrides bbtnOKClick: base first, then its own checks; when
// it returns normally the dialog closes with OK.
#include <QDialog>
#include <QHash>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace qw {

class TRpDlgMFm : public QDialog {
    Q_OBJECT
public:
    explicit TRpDlgMFm(QWidget* parent = nullptr);

    QWidget* formArea() const { return m_form; }
    QWidget* Panel1 = nullptr;
    QPushButton* bbtnOK = nullptr;       // "确定"
    QPushButton* bbtnCancel = nullptr;   // "离开"
    // A tool dialog runs its OK again and again and closes only by "离开".
    bool StayOpen = false;

    // The check run when the edit is left (and before OK acts).
    void setExitCheck(QLineEdit* edit, std::function<void(QLineEdit*)> check);
    // The slot name of a wrapped edit ("NewExit001" for the first), empty for others.
    static QString exitSlotOf(const QLineEdit* edit);

    // Free for descendants; the base never calls it.
    virtual void ValidateExit(QLineEdit* /*edit*/) {}

protected:
    // The base part of OK: the focused edit's check runs now (its error
    // aborts the OK). Descendants call it first, then check their input.
    virtual void bbtnOKClick();
    virtual void bbtnCancelClick();

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void wrapEdits();
    void runExit(QLineEdit* edit);
    void autoAdvance(QLineEdit* edit);

    QWidget* m_form = nullptr;
    QHash<QLineEdit*, std::function<void(QLineEdit*)>> m_checks;
    std::vector<std::function<void(QLineEdit*)>> m_exitHandlers;   // slot n is entry n-1
    bool m_inExit = false;
    bool m_exitFailed = false;
};

} // namespace qw
