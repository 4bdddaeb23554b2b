/*
 * Shows a line's present description above an editable copy of it, with a column ruler between
 * them. The caller reads the new text through description(); nothing is stored here.
 */
#include "vouchers/ui/TF1J3DFm.h"

#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/DbcsEdit.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TF1J3DFm::TF1J3DFm(const QString& description, QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1J3DFm"));
    setWindowTitle(QStringLiteral("修改凭证摘要"));
    auto* grid = new QGridLayout(formArea());
    grid->addWidget(new QLabel(QStringLiteral("设定条件"), formArea()), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("旧摘要: "), formArea()), 1, 0);
    edOld = new QLineEdit(description, formArea());
    edOld->setObjectName(QStringLiteral("edOld"));
    edOld->setReadOnly(true);
    edOld->setEnabled(false);
    grid->addWidget(edOld, 1, 1);
    // The ruler is forty digits long, one for each column allowed. The new description takes over
    // its monospace font below, so the digits line up with the typed characters.
    auto* ruler = new QLabel(QStringLiteral("1234567890123456789012345678901234567890"), formArea());
    ruler->setFont(QFont(QStringLiteral("Monospace")));
    grid->addWidget(ruler, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("新摘要: "), formArea()), 3, 0);
    edNew = new QLineEdit(description, formArea());
    edNew->setObjectName(QStringLiteral("edNew"));
    edNew->setFont(ruler->font());
    SetDbcsMaxLength(edNew, 40);
    grid->addWidget(edNew, 3, 1);
}

// The text is cut again here although the edit has the same limit, so the result keeps to it
// however the text was set. Twenty Chinese characters fill it.
QString TF1J3DFm::description() const
{
    // Forty columns at most: a Chinese character takes two.
    return DbcsLeft(edNew->text(), 40);
}

} // namespace qw
