#pragma once
// 票态, 作废应收票据, 作废应付票据, 集体兑现 -- 条件设定, 改到期日, 票据贴现(改LC编号) · no function (opened from 应收票据建档, 应付票据建档, 票据贴现作业 and Ｌ／Ｃ作业) · engine: treasury/NoteEntry.h, treasury/NoteVouchers.h
// The small dialogs of the note windows: 票态 (TStaRecFm, TStaPayFm), the
// void dialog (TDelRecDFm), the voucher list (TRecJrnDFm), the batch
// conditions (TBatRecDFm, TBatPayDFm), 改到期日 (TChgDueDFm) and the batch
// renumbering (TChgCk1DFm).
#include "frame/ui/windows/TRpDlgMFm.h"
#include "treasury/NoteVouchers.h"

#include <QDate>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace qw {

// 票态 of a receivable note: 托收兑现, 现金兑现, 退票, 贴现 with their dates and amounts.
class TStaRecFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TStaRecFm(int state, QWidget* parent = nullptr);
    NoteStateChoice choice() const;
    QRadioButton* rb01 = nullptr;
    QRadioButton* rb02 = nullptr;
    QRadioButton* rb03 = nullptr;
    QRadioButton* rb04 = nullptr;
    QLabel* lb01 = nullptr;
    QLineEdit* mked01 = nullptr;
    QLineEdit* mked02 = nullptr;
    QLineEdit* mked03 = nullptr;
    QLineEdit* mked04 = nullptr;
    QLineEdit* mked05 = nullptr;
    QLineEdit* mked06 = nullptr;
    void rbClick();
};

// 票态 of a payable note: 兑现 or 退票 with the date.
class TStaPayFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TStaPayFm(int state, QWidget* parent = nullptr);
    NoteStateChoice choice() const;
    QRadioButton* rb01 = nullptr;
    QRadioButton* rb02 = nullptr;
    QLabel* lb01 = nullptr;
    QLineEdit* mked01 = nullptr;
    void rbClick();
};

// 作废: 1 toggle, 2 delete, 3 nothing.
class TDelRecDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TDelRecDFm(bool receivable, QWidget* parent = nullptr);
    int choice() const;
    QRadioButton* rbToggle = nullptr;
    QRadioButton* rbDelete = nullptr;
    QRadioButton* rbNothing = nullptr;
};

// The vouchers of a note; OK or a double click chooses one.
class TRecJrnDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TRecJrnDFm(const QString& title, const std::vector<std::pair<QString, QString>>& vouchers, QWidget* parent = nullptr);
    QString chosen() const;
    QListWidget* list = nullptr;
    static std::optional<QString> choose(const QString& title, const std::vector<std::pair<QString, QString>>& vouchers,
                                         QWidget* parent);

private:
    std::vector<std::pair<QString, QString>> m_vouchers;
};

// 集体兑现 -- 条件设定: the due-date range (and, payable, combining by date).
class TBatRecDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TBatRecDFm(QWidget* parent = nullptr, bool payable = false);
    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QCheckBox* cbCombine = nullptr;   // payable only
};
class TBatPayDFm : public TBatRecDFm {
    Q_OBJECT
public:
    explicit TBatPayDFm(QWidget* parent = nullptr) : TBatRecDFm(parent, true) {}
};

// 改到期日.
class TChgDueDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TChgDueDFm(const QDate& due, QWidget* parent = nullptr);
    QString dueText() const;   // the new due date as typed
    QLineEdit* mked01 = nullptr;
};

// 票据贴现(改LC编号): the caller gives the text, its length and the validator.
class TChgCk1DFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TChgCk1DFm(const QString& text, int maxLength, std::function<bool(const QString&)> validator,
               QWidget* parent = nullptr);
    QLineEdit* mked01 = nullptr;

protected:
    void bbtnOKClick() override;

private:
    std::function<bool(const QString&)> m_validator;
};

} // namespace qw
