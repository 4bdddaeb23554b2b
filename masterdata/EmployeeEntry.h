#pragma once
// What the employees window (员工基本主档) does, without its widgets: the
// checks of number and department, the three orders and the staff filter,
// and the blood-type texts.
#include "masterdata/PickingEntry.h"

#include <QStringList>

namespace qw {

// Action codes of the window beyond the base's.
enum EmployeeAction : int {
    ActEmployeeOrder = 12,    // 改序 (F8)
    ActEmployeeFilter = 13,   // 过滤 (F10)
    ActEmployeeRemark = 14,   // 备注 (F9)
};

// Worked out beside an employee: the department's name.
namespace employeefigures {
inline const QString kDepName = QStringLiteral("DEP_NAME");
} // namespace employeefigures

class EmployeeEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit EmployeeEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("员工基本主档"); }
    // The six texts of the blood-type box, stored as 0 to 5.
    static const QStringList& BloodTypeTexts();
    static QString BloodTypeText(const Field& field);
    static void SetBloodTypeText(const Field& field, const QString& text);

    enum StaffFilter { FilterAll = 0, FilterOnDuty = 1, FilterLeft = 2, FilterAllAgain = 3 };

    // 改序: primary key, then by name, then by birth date, then the key again.
    bool ChangeOrder();
    int OrderIndex() const { return m_order; }
    // 过滤: all, then those on the staff, those who left, all, on the staff ...
    bool ChangeFilter();
    int Filter() const { return m_filter; }
    // 备注: only the availability check.
    bool Remark() { return CanDoAction(ActEmployeeRemark); }
    // "目前索引:%s" or "目前过滤:%s员工" after the last switch; empty before.
    const QString& InfoText() const { return m_info; }

    static bool NumberEditable(int state) { return state == StNew; }
    static bool DataEditable(int state) { return state == StNew || state == StEdit; }

Q_SIGNALS:
    void infoTextChanged(const QString& text);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    QString orderLabel() const;
    void setInfo(const QString& text);

    int m_order = 0;
    int m_filter = FilterAll;
    QString m_info;
};

} // namespace qw
