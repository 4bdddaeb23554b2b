/*
 * Edits the description of a tax line as separate fields and puts it back together as one text.
 * EditVoucherDsp decides by account whether the dialog opens at all. The TaxDspEditor member is
 * built from the incoming description, the constructor fills the widgets from it, and OK copies
 * the widgets back and composes the new text. Any other way out gives the caller the description
 * it passed in.
 */
#include "vouchers/ui/TJrdspDlgFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppConstants.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/ui/TDspNameFm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qw {

TJrdspDlgFm::TJrdspDlgFm(const QString& dsp, const QString& mainAccount, QWidget* parent)
    : TRpDlgMFm(parent), m_editor(dsp, mainAccount)
{
    setWindowTitle(QStringLiteral("凭证摘要"));
    auto* outer = new QVBoxLayout(formArea());
    TAXIO = new QWidget(formArea());
    TAXIO->setObjectName(QStringLiteral("TAXIO"));
    outer->addWidget(TAXIO);
    auto* g = new QGridLayout(TAXIO);
    const auto edit = [this](const char* name, int columns, const QString& text) {
        auto* e = new QLineEdit(TAXIO);
        e->setObjectName(QString::fromLatin1(name));
        SetDbcsMaxLength(e, columns);
        e->setText(text);
        return e;
    };
    TaxNoEd = edit("TaxNoEd", 10, m_editor.invoiceNo);
    TaxTypeCb = new QComboBox(TAXIO);
    TaxTypeCb->setObjectName(QStringLiteral("TaxTypeCb"));
    TaxTypeCb->addItems(TaxKindNames);
    // The list position is the tax kind itself: toEditor stores currentIndex back as kind, so the
    // order of TaxKindNames must match the kind values.
    TaxTypeCb->setCurrentIndex(m_editor.kind);
    FormatEd = edit("FormatEd", 1, m_editor.format);
    AbEd = edit("AbEd", 8, m_editor.partner);
    AbLabel = new QLabel(m_editor.partnerCaption(), TAXIO);
    PickBtn = new QPushButton(QStringLiteral("挑选"), TAXIO);
    PickBtn->setObjectName(QStringLiteral("PickBtn"));
    PickBtn->setAutoDefault(false);
    UniEd = edit("UniEd", 8, m_editor.businessNo);
    DeductEd = edit("DeductEd", 1, m_editor.deduction);

    // The last widget of each row advances r, so a field added here needs the ++ on its final
    // addWidget only.
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("发票号码"), TAXIO), r, 0);
    g->addWidget(TaxNoEd, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("税    别"), TAXIO), r, 0);
    g->addWidget(TaxTypeCb, r++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("发票格式"), TAXIO), r, 0);
    g->addWidget(FormatEd, r, 1);
    g->addWidget(new QLabel(QStringLiteral("(1: 三联 2: 二联 5: 三联收 4: 二联收)"), TAXIO), r++, 2);
    g->addWidget(AbLabel, r, 0);
    g->addWidget(AbEd, r, 1);
    g->addWidget(PickBtn, r++, 2, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("统一编号"), TAXIO), r, 0);
    g->addWidget(UniEd, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("扣抵代号"), TAXIO), r, 0);
    g->addWidget(DeductEd, r, 1);
    g->addWidget(new QLabel(QStringLiteral("(Y:可进 N:不可进 F: 可固 G:不可固)"), TAXIO), r++, 2);
    g->setColumnStretch(2, 1);

    connect(PickBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickPartner(); }); });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] { RunGuarded([this] { pickPartner(); }); });
}

void TJrdspDlgFm::pickPartner()
{
    TablePtr t = OpenTable(m_editor.pickTable(), m_editor.pickIndex());
    if (PickTableRow(*t, m_editor.pickKeyField(), AbEd->text().trimmed(), true, m_editor.pickTable(), this)) {
        AbEd->setText(t->field(m_editor.pickKeyField()).asString().trimmed());
        // Customers and vendors have their own field constant for the business number, so it is
        // chosen by the table the editor picks from.
        const QString& unicode = m_editor.pickTable() == ivcus::kTable ? ivcus::kUnicode : ivvdr::kUnicode;
        // Only a blank business number is filled from the partner; one already entered stays, even
        // when another partner is picked.
        if (t->hasField(unicode) && UniEd->text().trimmed().isEmpty())
            UniEd->setText(t->field(unicode).asString().trimmed());
        UniEd->setFocus();
    }
    CloseTable(t);
}

void TJrdspDlgFm::toEditor()
{
    m_editor.invoiceNo = TaxNoEd->text();
    m_editor.kind = TaxTypeCb->currentIndex();
    m_editor.format = FormatEd->text();
    m_editor.partner = AbEd->text();
    m_editor.businessNo = UniEd->text();
    m_editor.deduction = DeductEd->text();
}

void TJrdspDlgFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    toEditor();
    // compose works on the editor's fields, so toEditor has to run first; otherwise the text would
    // be built from the values the dialog opened with.
    m_description = m_editor.compose();
}

QString EditVoucherDsp(const QString& dsp, const QString& mainAccount, QWidget* parent)
{
    // Trimming comes before the cut so that a leading blank does not use up one of the four
    // characters: " 2264001" gives "2264". The role lookup and the dialog get this prefix too, not
    // the full account.
    const QString main = mainAccount.trimmed().left(4);
    const int role = LineRoleOf(main);
    if (main != QLatin1String("2264") && main != QLatin1String("1273") && role != RoleInputTax
        && role != RoleOutputTax)
        return dsp;
    TJrdspDlgFm dlg(dsp, main, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.description() : dsp;
}

} // namespace qw
