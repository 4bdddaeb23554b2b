#pragma once
// 讯息窗 · no function (shown by long jobs through the message port) · engine: none
// The shared progress window "讯息窗": a title line, the newest line of text in
// the middle of a black panel with the four previous ones fading above and
// below it, and a Cancel button when the job allows cancelling. A text wider
// than the window widens it, up to the screen's width; beyond that it wraps
// onto more lines, so that every text is read whole.
#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace qw {

class TAppGaugeFm : public QDialog {
    Q_OBJECT
public:
    explicit TAppGaugeFm(QWidget* parent = nullptr);

    void SetTitle(const QString& text);
    void AddLine(const QString& text);
    void SetCancelAllowed(bool allowed);

    bool CancelAllowed = false;
    bool Cancelled = false;

    QLabel* Label1 = nullptr;            // title
    QLabel* Lines[12] = {};              // Label2 .. Label11 by number; [7] unused
    QPushButton* bbtnCancel = nullptr;
    QWidget* PBottom = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void bbtnCancelClick();
    // Lays the texts out whole: the window as wide as its widest text needs
    // (never narrower while it is open), within the screen, and as high as
    // the texts wrapped at that width need; kept in the screen's middle.
    void fitTexts();
    QWidget* m_lines = nullptr;
    int m_width = 0;
};

} // namespace qw
