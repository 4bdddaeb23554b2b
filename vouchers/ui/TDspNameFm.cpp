/*
 * Shows a voucher line's description as up to three edits and composes them into one text. The
 * edits hold what the user types and a DspNameEditor holds the captions, widths and composing
 * rules; texts are copied into the editor before it is asked for anything, and back after it has
 * changed them. A focus filter remembers which part a standard description should go to. The code
 * also has a general row picker and the callbacks through which the description builder opens the
 * partner, stock and control-account dialogs.
 */
#include "vouchers/ui/TDspNameFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/shell/PickSearch.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/ui/TJrDsp2Fm.h"
#include "vouchers/ui/TJrDsp3Fm.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qw {

namespace {

constexpr int kCaptionTop = 4;
constexpr int kEditTop = 22;

} // namespace

bool PickTableRow(Table& table, const QString& keyField, const QString& text, bool always, const QString& lookup,
                  QWidget* parent)
{
    // A closed table is opened here and left open, since the caller reads the chosen row from it.
    if (!table.isOpen())
        table.open();
    if (!always && FindUniquePrefix(table, keyField, text))
        return true;
    // A lookup name that is not found gives null; the pick then goes ahead with empty columns,
    // captions, title and label.
    const PickLookup* l = FindPickLookup(lookup);
    return PickRecord(&table, text, l ? l->columns : QString(), l ? l->captions : QString(),
                      l ? l->title : QString(), l ? l->label : QString(), {}, keyField, PickTarget(), 501, parent);
}

TDspNameFm::TDspNameFm(const QString& initial, const QStringList& captions, const QList<int>& widths, QWidget* parent)
    : TDspNameFm(std::make_unique<DspNameEditor>(initial, captions, widths), parent)
{
}

// The editor is moved into its member before build runs, because build reads the captions, widths
// and texts from it.
TDspNameFm::TDspNameFm(std::unique_ptr<DspNameEditor> editor, QWidget* parent)
    : TRpDlgMFm(parent), m_editor(std::move(editor))
{
    setWindowTitle(QStringLiteral("凭证摘要"));
    build();
}

TDspNameFm::~TDspNameFm() = default;

void TDspNameFm::build()
{
    auto* outer = new QVBoxLayout(formArea());
    auto* area = new QWidget(formArea());
    outer->addWidget(area);
    const QFontMetrics fm(font());
    const int letter = fm.horizontalAdvance(QLatin1Char('A'));
    QLabel** labels[] = {&Label1, &Label2, &Label3};
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3};
    int x = 0;
    int height = 0;
    // Hidden parts get their widgets too, so the loops over three edits elsewhere never meet a
    // null pointer.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(m_editor->caption(i), area);
        auto* edit = new QLineEdit(area);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        *labels[i] = label;
        *edits[i] = edit;
        const int w = m_editor->width(i);
        // A part of width 0 still gets a limit of one column.
        SetDbcsMaxLength(edit, qMax(1, w));
        edit->setText(m_editor->text(i));
        // Room for one letter more than the width plus 8 pixels, or the caption plus 4 if that is
        // wider. With 8-pixel letters and width 10 the edit needs 96 pixels; a 100-pixel caption
        // makes it 104.
        const int px = qMax((w + 1) * letter + 8, fm.horizontalAdvance(label->text()) + 4);
        label->setGeometry(x, kCaptionTop, px, fm.height());
        edit->setGeometry(x, kEditTop, px, edit->sizeHint().height());
        height = kEditTop + edit->sizeHint().height();
        const bool shown = m_editor->partVisible(i);
        label->setVisible(shown);
        edit->setVisible(shown);
        edit->installEventFilter(this);
        setExitCheck(edit, [this](QLineEdit* e) { ValidateExit(e); });
        // A hidden part takes no room, so the next shown part moves left into its place.
        if (shown)
            x += px + 2;
    }
    // The children are placed by hand, so the outer layout learns the space they need only from
    // this minimum size.
    area->setMinimumSize(x, height + 4);

    ButtonRow = new QWidget(formArea());
    auto* row = new QHBoxLayout(ButtonRow);
    row->setContentsMargins(0, 0, 0, 0);
    DspBtn = new QPushButton(QStringLiteral("标准摘要(F2)"), ButtonRow);
    DspBtn->setObjectName(QStringLiteral("DspBtn"));
    DspBtn->setAutoDefault(false);
    row->addWidget(DspBtn);
    row->addStretch(1);
    outer->addWidget(ButtonRow);
    // DspBtnClick is virtual and resolved at the click, so button and F2 both reach a descendant's
    // override.
    connect(DspBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { DspBtnClick(); }); });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] { RunGuarded([this] { DspBtnClick(); }); });
}

QLineEdit* TDspNameFm::edit(int part) const
{
    return part == 0 ? Edit1 : (part == 1 ? Edit2 : (part == 2 ? Edit3 : nullptr));
}

// Only the three edits are recorded. Moving the focus to the button therefore keeps the last edit
// as the target. The event still goes on to the base.
bool TDspNameFm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        for (int i = 0; i < 3; ++i)
            if (watched == edit(i))
                m_editor->lastFocused = i;
    return TRpDlgMFm::eventFilter(watched, e);
}

// Leaving an edit checks nothing here; build connects the exits so that a descendant can override
// this.
void TDspNameFm::ValidateExit(QLineEdit*) {}

void TDspNameFm::syncToEditor()
{
    for (int i = 0; i < 3; ++i)
        m_editor->setText(i, edit(i)->text());
}

void TDspNameFm::syncFromEditor()
{
    for (int i = 0; i < 3; ++i)
        if (edit(i)->text() != m_editor->text(i))
            edit(i)->setText(m_editor->text(i));
}

void TDspNameFm::DspBtnClick()
{
    // Must come first: syncFromEditor below would otherwise put older editor texts over what was
    // typed.
    syncToEditor();
    // Limits the remembered part to those that exist: with two parts, a lastFocused of 2 becomes
    // 1.
    QLineEdit* target = edit(qBound(0, m_editor->lastFocused, m_editor->partCount() - 1));
    QString picked;
    if (!PickStandardDsp(target->text(), picked))
        return;
    m_editor->takeStandardDsp(picked);
    syncFromEditor();
    // The focus may be on the button, so it returns to the target first; focusNextChild then steps
    // on from there.
    target->setFocus();
    focusNextChild();
}

QString TDspNameFm::ComposeDescription()
{
    syncToEditor();
    return m_editor->ComposeDescription();
}

// Composes through the virtual method, so a descendant's form of the text is stored. The
// description is empty until this or finishConfirmed has run.
void TDspNameFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    m_description = ComposeDescription();
}

// Calling accept directly bypasses bbtnOKClick, so the text is composed here before closing.
void TDspNameFm::finishConfirmed()
{
    m_description = ComposeDescription();
    accept();
}

// ---------------------------------------------------------------- the builder's dialogs

void InstallVoucherLineDialogs()
{
    // All three callbacks are set together and return the incoming text on cancel. Running this
    // again merely assigns them anew.
    VoucherLineDialogs.partnerLine = [](const QString& account, const QString& dsp, bool multi,
                                        const OffsetCallback& addLine, bool receivable, QObject* window) {
        // The amount and purchase arguments belong to the stock kinds and are passed as 0 and
        // false. A window that is no widget casts to null, and the dialog then has no parent.
        TJrDsp2Fm dlg(receivable ? PartnerStockDspEditor::Customer : PartnerStockDspEditor::Vendor, dsp, account, 0,
                      false, multi, addLine, qobject_cast<QWidget*>(window));
        return dlg.exec() == QDialog::Accepted ? dlg.description() : dsp;
    };
    VoucherLineDialogs.stockLine = [](const QString& dsp, bool material, bool purchase, double amount,
                                      QObject* window) {
        // The stock kinds have no account, no multiple choice and no callback for further lines.
        TJrDsp2Fm dlg(material ? PartnerStockDspEditor::Material : PartnerStockDspEditor::Product, dsp, QString(),
                      amount, purchase, false, {}, qobject_cast<QWidget*>(window));
        return dlg.exec() == QDialog::Accepted ? dlg.description() : dsp;
    };
    VoucherLineDialogs.controlItem = [](const ControlAccountDef& account, const QString& dsp, bool multi,
                                        const OffsetCallback& addLine, QObject* window) {
        TJrDsp3Fm dlg(account, dsp, multi, addLine, qobject_cast<QWidget*>(window));
        return dlg.exec() == QDialog::Accepted ? dlg.description() : dsp;
    };
}

} // namespace qw
