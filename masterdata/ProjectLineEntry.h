#pragma once
// What the browser of project openings (专案期初建档) and its two line
// windows (专案期初建档, 专案预算建档) do, without their widgets: the
// projects with their opening amount, and per project its opening lines
// (APRJM, by voucher number) or budget lines (APREM, by date), each line an
// account, a department and a signed amount.
#include "masterdata/ProjectEntry.h"

namespace qw {

enum class ProjectLineKind { Openings, Budgets };

// Action codes of the browser beyond the base's.
enum ProjectLineAction : int {
    ActProjectOpenings = 12,   // 期初
    ActProjectBudgets = 13,    // 预算
};

// Worked out beside a project line: the chart's name of its account.
namespace projectlinefigures {
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
} // namespace projectlinefigures

class ProjectOpeningBrowserController : public ProjectFileController {
    Q_OBJECT
public:
    explicit ProjectOpeningBrowserController(QObject* parent = nullptr);
    ~ProjectOpeningBrowserController() override;

    static QString WindowCaption() { return QStringLiteral("专案期初建档"); }

    // The lines of the current project, open while the window lives.
    Table* Openings() const { return m_openings.get(); }
    Table* Budgets() const { return m_budgets.get(); }
    Table* Lines(ProjectLineKind kind) const { return kind == ProjectLineKind::Openings ? Openings() : Budgets(); }
    // The lines the lower grid shows; it starts on the openings.
    ProjectLineKind Shown() const { return m_shown; }
    Table* ShownLines() const { return Lines(m_shown); }
    // 切换: the other kind of lines.
    void Exchange();
    // The first column of the lower grid and its title.
    QString FirstColumn() const;
    QString FirstColumnTitle() const;

    // 期初 and 预算: the checks before a line window opens.
    bool CanOpenLines(ProjectLineKind kind);
    QString CurrentName() const;
    // The lines read again after a line window closed.
    void RefreshLines();

    void Create() override;
    void Destroy() override;

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;

private:
    void followProject();

    std::unique_ptr<Table> m_openings;
    std::unique_ptr<Table> m_budgets;
    bool m_linesOpen = false;
    ProjectLineKind m_shown = ProjectLineKind::Openings;
};

// Adds the account name SBJ_NAME and the line labels and formats to a lines table.
void SetUpProjectLines(Table& lines, ProjectLineKind kind);

// One line window over the caller's lines table (ranged to the project):
// new lines belong to the project and are numbered after its highest line.
class ProjectLineEntryController : public PickingEntryController {
    Q_OBJECT
public:
    ProjectLineEntryController(Table* lines, ProjectLineKind kind, const QString& projectNo,
                               const QString& projectName, QObject* parent = nullptr);

    static QString OpeningsCaption() { return QStringLiteral("专案期初建档"); }
    static QString BudgetsCaption() { return QStringLiteral("专案预算建档"); }
    ProjectLineKind Kind() const { return m_kind; }
    // JRN_NO or JRN_DA, and its label.
    QString KeyField() const;
    QString KeyLabel() const;

    // The account button: the account picker from the typed text.
    bool PickLineAccount();
    // The department list: "number name" per department, in number order.
    static QStringList DepartmentItems();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void WriteRecord(int kind) override;
    QList<ShownParent> ShownParents(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    void setAccount(Field& field, const QString& text);
    void setDepartment(Field& field, const QString& text);

    ProjectLineKind m_kind;
    QString m_project;
};

} // namespace qw
