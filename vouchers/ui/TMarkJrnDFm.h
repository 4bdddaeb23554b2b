#pragma once
// 批次还原凭证成未列印 · no function (opened from 凭证批次列印) · engine: vouchers/VoucherPrint.h
// The vouchers of the last batch print, of which the user picks those whose
// print mark is to be cleared.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace qw {

class TMarkJrnDFm : public QDialog {
    Q_OBJECT
public:
    TMarkJrnDFm(const QStringList& vouchers, QWidget* parent = nullptr);

    QListWidget* lsb01 = nullptr;
    QPushButton* bbtn01 = nullptr;   // "全选"
    QPushButton* bbtn02 = nullptr;   // "全不选"
    QPushButton* bbtn03 = nullptr;   // "以上全选"
    QPushButton* bbtn04 = nullptr;   // "以下全选"
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;

    // Selects the entries from..to (inclusive) and deselects the others.
    void selectRange(int from, int to);
    void selectAbove();   // the first entry through the current one; none without a current entry
    void selectBelow();   // the current entry through the last; all without a current entry
    QStringList selectedVouchers() const;
};

} // namespace qw
