/*
 * Lets the user choose a payment term type by radio button and type its values into edits set
 * inside the term's sentence. The values live in m_form: typing goes into it at once, and showForm
 * copies texts and enabled states back to the edits. Choosing a type or leaving an edit lets the
 * form react and then calls showForm. PickPaymentTerm runs the dialog around this, giving the base
 * date first, then the stored term, and composing the new text at the end.
 */
#include "masterdata/ui/TPickPayFm.h"

#include "frame/ui/windows/DbcsEdit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qw {

TPickPayFm::TPickPayFm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("挑选付款条件"));
    auto* top = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("付款条件"), this);
    auto* grid = new QGridLayout(group);
    auto* buttons = new QButtonGroup(this);
    const auto days = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this);
    // Seven digits, the point and two decimals make the ten characters allowed below. Both
    // patterns also accept an empty edit.
    const auto amount =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}(\\.\\d{0,2})?")), this);
    int row = 0;
    for (const PaymentTermType& t : PaymentTermTypes()) {
        auto* rb = new QRadioButton(QStringLiteral("&") + t.letter, group);
        // The ampersand makes the letter the button's keyboard shortcut.
        rb->setObjectName(QStringLiteral("rb%1PayNo").arg(t.letter));
        buttons->addButton(rb);
        m_buttons.insert(t.letter, rb);
        const QChar letter = t.letter;
        // clicked is not sent by setChecked, so selectType can check the button without calling
        // itself again.
        connect(rb, &QRadioButton::clicked, this, [this, letter] { selectType(letter); });
        grid->addWidget(rb, row, 0);
        // The sentence after "X:", with an edit in place of each value.
        auto* line = new QHBoxLayout;
        // mid(2) drops the letter and the colon. Splitting at the markers gives one piece more
        // than there are markers: "X:a%sb" becomes "a" and "b" with one edit between them, and the
        // last piece has no value after it.
        const QStringList pieces = t.pattern.mid(2).split(QStringLiteral("%s"));
        for (int i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].isEmpty())
                line->addWidget(new QLabel(pieces[i], group));
            if (i >= t.values.size())
                continue;
            const TermValue& v = t.values[i];
            auto* e = new QLineEdit(group);
            // The name of the value is both the object name and the key in m_form and m_edits;
            // eventFilter and PickPaymentTerm rely on this to find the value from the edit.
            e->setObjectName(v.edit);
            e->setReadOnly(v.computed);
            switch (v.kind) {
            case TermValueKind::Days:
                e->setValidator(days);
                e->setMaxLength(3);
                e->setFixedWidth(40);
                break;
            case TermValueKind::Amount:
                e->setValidator(amount);
                e->setMaxLength(10);
                e->setFixedWidth(90);
                break;
            case TermValueKind::Date:
                e->setMaxLength(10);
                e->setFixedWidth(90);
                break;
            case TermValueKind::Text:
                SetDbcsMaxLength(e, 40);
                break;
            }
            const QString name = v.edit;
            // textEdited is sent for typing but not for setText, so what showForm writes does not
            // come back as input.
            connect(e, &QLineEdit::textEdited, this, [this, name](const QString& text) { m_form.SetText(name, text); });
            e->installEventFilter(this);
            m_edits.insert(name, e);
            line->addWidget(e, v.kind == TermValueKind::Text ? 1 : 0);
        }
        line->addStretch(1);
        grid->addLayout(line, row, 1);
        ++row;
    }
    top->addWidget(group);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("取消"), this);
    bar->addWidget(bbtnOK);
    bar->addWidget(bbtnCancel);
    top->addLayout(bar);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Starts on a definite type, so a button is checked and the edits have their enabled states
    // before a term is loaded.
    selectType(QLatin1Char('A'));
}

void TPickPayFm::SetBaseDate(const QDate& base)
{
    m_form.SetBaseDate(base);
    showForm();
}

void TPickPayFm::LoadTerm(const QString& term)
{
    m_form.LoadTerm(term);
    selectType(m_form.Type());
}

void TPickPayFm::selectType(QChar type)
{
    m_form.SelectType(type);
    // The button follows the type the form holds after the call, not the letter passed in. A type
    // without a button leaves the buttons as they were.
    if (QRadioButton* rb = m_buttons.value(m_form.Type()))
        rb->setChecked(true);
    showForm();
}

void TPickPayFm::showForm()
{
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
        QLineEdit* e = it.value();
        // setText moves the cursor to the end and clears the undo history, so an edit that already
        // shows the right text is left alone.
        if (e->text() != m_form.Text(it.key()))
            e->setText(m_form.Text(it.key()));
        const bool on = m_form.IsEnabled(it.key());
        e->setEnabled(on);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
        e->setPalette(pal);
    }
}

bool TPickPayFm::eventFilter(QObject* watched, QEvent* e)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && e->type() == QEvent::FocusOut) {
        // The text goes in before LeaveEdit so that the form works on what the edit now shows;
        // showForm then brings back whatever the form changed, in other edits too.
        m_form.SetText(edit->objectName(), edit->text());
        m_form.LeaveEdit(edit->objectName());
        showForm();
    } else if (edit && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Down moves on like Tab and Up moves back like Shift+Tab. Returning true keeps the
            // key from the edit.
            focusNextPrevChild(key == Qt::Key_Down);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool PickPaymentTerm(QString& term, const QDate& baseDate, QWidget* parent)
{
    TPickPayFm dlg(parent);
    dlg.SetBaseDate(baseDate);
    dlg.LoadTerm(term);
    // On cancel the caller's term stays as it was.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The edit being typed in counts as left.
    if (auto* e = qobject_cast<QLineEdit*>(dlg.focusWidget())) {
        // Enter can press the default button without the focus leaving the edit, in which case
        // eventFilter has not yet passed on the last value.
        dlg.form().SetText(e->objectName(), e->text());
        dlg.form().LeaveEdit(e->objectName());
    }
    term = dlg.BuildTerm();
    return true;
}

} // namespace qw
