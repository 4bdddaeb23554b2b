#pragma once
// The shared message box: a text, an icon and one to three buttons whose
// captions may carry a prefix: "+" the button that has the focus when the box
// opens (Enter chooses it), "-" the button that Esc chooses. The box closes
// only through its buttons. With no window of the program to stand over, it
// stays above other programs' windows until answered.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QWidget;

namespace qw {

class TMultiAskMenu : public QDialog {
    Q_OBJECT
public:
    explicit TMultiAskMenu(QWidget* parent = nullptr);

    // Captions (with prefixes) of the buttons of a message kind:
    // 0 save confirmation, 1 error, 2 information, 3 confirmation, 4 confirmation
    // with "确认操作" the default, else information.
    static QStringList ButtonCaptions(int kind, bool saveDefaultsToOk);
    // Shows the box of a kind modally; the number of the button pressed (1 first).
    static int Execute(const QString& text, int kind);

    // Lays the box out for a text, an icon kind and prefixed captions.
    void setup(const QString& text, int kind, const QStringList& captions);
    int defaultButton() const { return m_default; }   // 0 when none
    int cancelButton() const { return m_cancel; }     // 0 when none

    QLabel* Image1 = nullptr;
    QLabel* LAsk = nullptr;
    QWidget* PButtons = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

public Q_SLOTS:
    void reject() override;

private:
    int m_default = 0;
    int m_cancel = 0;
};

} // namespace qw
