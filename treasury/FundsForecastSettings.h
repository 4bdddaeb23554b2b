#pragma once
// The funds forecast settings without their windows: the main accounts whose
// balance is money at hand (ACPR1, 可用资金设定), the budgeted accounts with
// the day of the month their budget falls due (ACPR2, 预算资金科目设定), the
// one-off amounts (ACPR3, 不定期资金金额设定), and the item rights of the
// container window 资金预估作业.
#include "masterdata/PickingEntry.h"

namespace qw {

// The container's actions: 6 the forecast, 12-14 the three settings. Each
// asks its item right under "047"; "错误: 权限不足" when refused.
bool FundsForecastActionAllowed(int action);

// Worked out beside a setting: the chart's name of its main account (ACPR1)
// or of its account (ACPR2).
namespace fundsettingfigures {
inline const QString kSbj4Name = QStringLiteral("SBJ4_NAME");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
} // namespace fundsettingfigures

class AvailableFundsEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit AvailableFundsEntryController(QObject* parent = nullptr);
    static QString WindowCaption() { return QStringLiteral("可用资金设定"); }
    // The name of the first account at or after the main account, when it is under it.
    static QString MainAccountName(const QString& main);
    // The picker on the account edit (parents allowed); false when cancelled.
    bool PickAccount();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
};

class BudgetFundsEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit BudgetFundsEntryController(QObject* parent = nullptr);
    static QString WindowCaption() { return QStringLiteral("预算资金科目设定"); }
    bool PickAccount();   // leaf accounts only

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void SetFieldText(Field& field, const QString& text) override;
};

class OneOffFundsEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit OneOffFundsEntryController(QObject* parent = nullptr);
    static QString WindowCaption() { return QStringLiteral("不定期资金金额设定"); }

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
};

} // namespace qw

namespace qw {

// The container 资金预估作业: stays browsing over ACPR1; its actions are
// guarded by the item rights.
class FundsForecastController : public EntryController {
    Q_OBJECT
public:
    explicit FundsForecastController(QObject* parent = nullptr);
    static QString WindowCaption() { return QStringLiteral("资金预估作业"); }
    bool CanRun(int action) { return CanDoAction(action); }

protected:
    bool CanDoAction(int action) override { return FundsForecastActionAllowed(action); }
};

} // namespace qw
