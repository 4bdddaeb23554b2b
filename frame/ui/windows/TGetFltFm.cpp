/*
 * Runs a modal dialog that asks for a filter text and for which of two fields it applies to.
 * GetFilterText puts in the caller's label and reads the input after OK; each toggle in between
 * changes label and flag together, and that flag becomes the return value.
 */
#include "frame/ui/windows/TGetFltFm.h"

#include "frame/shell/PickSearch.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TGetFltFm::TGetFltFm(int kind, QWidget* parent) : TRpDlgMFm(parent), m_kind(kind)
{
    setWindowTitle(QStringLiteral("过滤资料"));
    auto* outer = new QVBoxLayout(formArea());
    auto* box = new QGroupBox(formArea());
    outer->addWidget(box);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("请输入"), box), 0, 0);
    Label2 = new QLabel(box);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("过滤条件"), box), 0, 2);
    mkedGetFlt = new QLineEdit(box);
    grid->addWidget(mkedGetFlt, 1, 0, 1, 3);
    BitBtn3 = new QPushButton(QStringLiteral("过滤方式"), Panel1);
    // Keeps Enter in the text input from pressing this button, which stands first in the row.
    BitBtn3->setAutoDefault(false);
    static_cast<QBoxLayout*>(Panel1->layout())->insertWidget(0, BitBtn3);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { toggleField(); });
}

void TGetFltFm::toggleField()
{
    const PickFilterFields f = PickFilterFieldsOf(m_kind);
    if (BitBtn3Tag == 1) {
        Label2->setText(f.shortLabel);
        BitBtn3Tag = 0;
    } else {
        Label2->setText(f.altLabel);
        BitBtn3Tag = 1;
    }
}

bool GetFilterText(const QString& label, QString& filterText, int kind, QWidget* parent)
{
    TGetFltFm dlg(kind, parent);
    // The flag starts at 0 whatever label comes in, so the label has to name the short field; the
    // first toggle goes to altLabel.
    dlg.Label2->setText(label);
    if (dlg.exec() == QDialog::Accepted) {
        filterText = dlg.mkedGetFlt->text();
        return dlg.BitBtn3Tag == 1;
    }
    filterText.clear();
    return false;
}

} // namespace qw
