/*
 * Lets the user mark entries in a list of voucher numbers and hands the marked ones back. The four
 * selection buttons all end in selectRange, which sets the state of the whole list. The dialog
 * changes no voucher itself: the caller runs it, checks whether it was accepted and then reads
 * selectedVouchers.
 */
#include "vouchers/ui/TMarkJrnDFm.h"

#include "frame/ui/windows/ControlHelpers.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TMarkJrnDFm::TMarkJrnDFm(const QStringList& vouchers, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MarkJrnDFm"));
    setWindowTitle(QStringLiteral("批次还原凭证成未列印"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("凭证编号列表："), this));
    lsb01 = new QListWidget(this);
    lsb01->setObjectName(QStringLiteral("lsb01"));
    lsb01->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsb01->addItems(vouchers);
    layout->addWidget(lsb01);
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    bbtn01 = button("bbtn01", QStringLiteral("全选"));
    bbtn02 = button("bbtn02", QStringLiteral("全不选"));
    bbtn03 = button("bbtn03", QStringLiteral("以上全选"));
    bbtn04 = button("bbtn04", QStringLiteral("以下全选"));
    layout->addLayout(RightButtonRow({bbtn01, bbtn02, bbtn03, bbtn04}));
    bbtnOK = button("bbtnOK", QStringLiteral("确定"));
    bbtnCancel = button("bbtnCancel", QStringLiteral("离开"));
    layout->addLayout(RightButtonRow({bbtnOK, bbtnCancel}));
    connect(bbtn01, &QPushButton::clicked, this, [this] { selectRange(0, lsb01->count() - 1); });
    // An upper end of -1 matches no row, so this deselects everything.
    connect(bbtn02, &QPushButton::clicked, this, [this] { selectRange(0, -1); });
    connect(bbtn03, &QPushButton::clicked, this, [this] { selectAbove(); });
    connect(bbtn04, &QPushButton::clicked, this, [this] { selectBelow(); });
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets every entry one way or the other, so an earlier selection is replaced and not extended.
void TMarkJrnDFm::selectRange(int from, int to)
{
    for (int i = 0; i < lsb01->count(); ++i)
        lsb01->item(i)->setSelected(i >= from && i <= to);
}

// The current entry belongs to both halves: with five entries and row 2 current, this selects 0 to
// 2 and selectBelow selects 2 to 4. Selecting items does not move the current row, so the two can
// be pressed in turn from the same place.
void TMarkJrnDFm::selectAbove()
{
    const int cur = lsb01->currentRow();
    selectRange(0, cur < 0 ? -1 : cur);
}

void TMarkJrnDFm::selectBelow()
{
    const int cur = lsb01->currentRow();
    selectRange(cur < 0 ? 0 : cur, lsb01->count() - 1);
}

// Returns the numbers in list order, not in the order they were clicked; the result is empty when
// nothing is selected.
QStringList TMarkJrnDFm::selectedVouchers() const
{
    QStringList out;
    for (int i = 0; i < lsb01->count(); ++i)
        if (lsb01->item(i)->isSelected())
            out << lsb01->item(i)->text();
    return out;
}

} // namespace qw
