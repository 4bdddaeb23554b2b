#pragma once
// What the foreign-currency windows do, without their widgets: currencies
// with their monthly rates (币别建档), the foreign bank accounts (外币期初建档),
// the register (外币收支建档) with its bank charges (银行手续费), the receipt
// and payment lines (外币收入/支出凭证作业) and the transfer accounts
// (外币传输科目设定).
#include "masterdata/PickingEntry.h"
#include "treasury/ForexVouchers.h"

#include <memory>

namespace qw {

// ---- 币别建档

class CurrencyEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit CurrencyEntryController(QObject* parent = nullptr);
    ~CurrencyEntryController() override;

    static QString WindowCaption() { return QStringLiteral("币别建档"); }
    static QString RateField(bool closing, int month);

    // The private copy of the month template, row n being month n.
    Table* Months() const { return m_months.get(); }
    // The month rows from the current record (the buffer while editing).
    void FillMonths();
    // Where the month grid's cursor goes after a fill: today's month, or 1 on New.
    int MonthCursor() const { return m_cursorMonth; }

    void Create() override;
    void Destroy() override;

Q_SIGNALS:
    void monthsFilled();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    void PostBuffers() override;
    LookupRequest FindRequest() override;

private:
    std::unique_ptr<Table> m_months;
    QMetaObject::Connection m_scroll;
    int m_cursorMonth = 1;
};

// ---- 外币期初建档

class ForexAccountEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit ForexAccountEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("外币期初建档"); }
    // Opened from the chart for one account: its row is edited, or a new one
    // starts with the account filled in.
    void StartForAccount(const QString& account);
    // The currency picker: a chosen currency fills the opening rate with its
    // month-1 opening rate. False when nothing was chosen.
    bool PickCurrency();
    bool PickAccount();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    void setCurrency(const QString& code);
    QString m_account;
};

// ---- 外币收支建档

enum ForexRegisterAction : int {
    ActForexVoucher = 12,
    ActForexAverage = 13,
    ActForexCharges = 14,
    ActForexExtract = 15,
    ActForexTransfer = 16,
};

class ForexRegisterEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit ForexRegisterEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("外币收支建档"); }
    ForexRegisterRow CurrentRow();
    bool PickAccount();
    // The register's commands after their checks; false when refused or declined.
    bool Extract();
    bool UpdateAverage();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;
};

// ---- 银行手续费: one register row.

class ForexChargesEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit ForexChargesEntryController(QObject* parent = nullptr);
    // Stands on the row; false when it is not there.
    bool StartOn(const QString& account, const QDate& date, double item);
    bool PickAccount();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    bool m_editing = false;
    bool m_saved = false;
};

// ---- 外币收入/支出凭证作业: the lines of one register row.

class ForexLineEntryController : public PickingEntryController {
    Q_OBJECT
public:
    ForexLineEntryController(const ForexRegisterRow& row, QObject* parent = nullptr);

    static QString CaptionFor(bool payment)
    {
        return payment ? QStringLiteral("外币支出凭证作业") : QStringLiteral("外币收入凭证作业");
    }
    // The caption with the row's account and date before it.
    static QString TitleFor(const ForexRegisterRow& row);
    bool IsPayment() const { return m_payment; }
    const ForexRegisterRow& Row() const { return m_row; }
    int LineCount();
    // The line the window stands on, 0-based.
    int CurrentLine();

    bool PickAccount();
    bool PickPartner();
    // "主识别码": the open bill or control-account item the line settles.
    bool PickOpenItem();
    // "转暂存凭证"; the staged number, empty when refused or declined.
    QString Generate();

    void Create() override;

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    QList<ShownParent> ShownParents(int kind) override;

private:
    void composeDescription();
    ForexRegisterRow m_row;
    bool m_payment;
};

// ---- 外币传输科目设定

class TransferAccountsController : public PickingEntryController {
    Q_OBJECT
public:
    explicit TransferAccountsController(QObject* parent = nullptr);
    bool PickAccount(const QString& field);
    void Create() override;

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    bool m_editing = false;
    bool m_saved = false;
};

} // namespace qw
