#pragma once
// What the project window (专案建档) and its hours window (实际制造工时) do,
// without their widgets; the browser of project openings shares the project
// file's number check, Find and delete rule.
#include "masterdata/PickingEntry.h"

#include <functional>
#include <memory>
#include <optional>

namespace qw {

// The project file as both project windows keep it: the number typed once
// and never taken twice, Find over number and name, and one delete rule
// (refused while bill rows, opening or budget lines name the project;
// otherwise the project goes with its hours rows in one transaction).
class ProjectFileController : public PickingEntryController {
    Q_OBJECT
public:
    // firstRight: the rights position of New; Edit, Delete and Find follow.
    ProjectFileController(const QString& caption, const QString& rightCode, int firstRight, QObject* parent = nullptr);

    static QString NumberLabel() { return QStringLiteral("专案代号"); }
    static QString NameLabel() { return QStringLiteral("专案名称"); }
    QString CurrentNo() const;
    bool IsEmpty() const;

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;
    // The number as typed, trailing blanks cut, checked again before a save.
    void RecheckNumber();
};

// Action codes of the project window beyond the base's.
enum ProjectAction : int {
    ActProjectBom = 12,     // 料表
    ActProjectCheck = 13,   // 检查
    ActProjectCopy = 14,    // 拷贝
    ActProjectPrint = 15,   // 列印
    ActProjectHours = 16,   // the month buttons (right of Edit)
};

class ProjectEntryController : public ProjectFileController {
    Q_OBJECT
public:
    explicit ProjectEntryController(QObject* parent = nullptr);
    ~ProjectEntryController() override;

    static QString WindowCaption() { return QStringLiteral("专案建档"); }

    // The bill of the current project (AMATM on AMATM2), open while the window lives.
    Table* Bills() const { return m_bills.get(); }
    // The record shown (the buffer while editing) is a manufactured product.
    bool IsManufactured();

    // Set by the window: the copy dialog giving the target project (it
    // refuses unfit targets itself); nothing when left.
    std::function<std::optional<QString>(const QString& source, const QString& name)> AskCopyTarget;
    // Set by the window: the print of a project's bill.
    std::function<void(const QString& productNo, const QString& projectNo)> PrintBom;

    // 料表: the checks before the bill window opens.
    bool CanOpenBill();
    // The product button: the product list, always shown; the choice also sets the unit.
    bool PickProduct();
    // A month button: true when the hours of a month may be opened.
    bool CanOpenHours();
    // 检查: gives the number of errors written to the error list; -1 when nothing ran.
    int CheckBoms();
    // 拷贝: the bill of the current project into another one.
    bool CopyBom();
    // 列印: asks, then prints through PrintBom.
    bool PrintCurrentBom();

    void Create() override;
    void Destroy() override;

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    void followProject();
    void setProductNo(Field& field, const QString& text);
    void setParent(Field& field, const QString& text);
    void takeProduct(Field& field, const QString& productNo);

    std::unique_ptr<Table> m_bills;
    bool m_billsOpen = false;
};

// The hours window of one project and month: the row is edited when it
// exists, else made; a Save or Cancel closes the window.
class ProjectHoursEntryController : public EntryController {
    Q_OBJECT
public:
    ProjectHoursEntryController(const QString& projectNo, const QString& month, QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("实际制造工时"); }
    const QString& ProjectNo() const { return m_project; }
    const QString& Month() const { return m_month; }
    // The days of the month in the open year.
    int DayCount() const { return m_days; }

    void Create() override;

protected:
    bool CanDoAction(int action) override;
    void PrepareNew() override;
    void PrepareEdit() override;
    QList<ShownParent> ShownParents(int kind) override;

private:
    void captionForEditing();

    QString m_project;
    QString m_month;
    int m_days = 0;
};

} // namespace qw
