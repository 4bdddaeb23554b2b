#pragma once
// What the four formula editors do, without their widgets: the table of the
// statement, the new row number, the marks of the income statement and the
// ratios ("公式"/"说明", "显示"/"不显示"), the formula check on Save (each
// with its statement's vocabulary; the ratios are saved unchecked), and the
// insertion ("插行") and deletion of rows with the renumbering of the rows
// that follow.
#include "masterdata/PickingEntry.h"
#include "reports/general/formula/FormulaChecker.h"
#include "reports/general/formula/FormulaLanguage.h"

#include <QStringList>

namespace qw {

class FormulaEntryController : public PickingEntryController {
    Q_OBJECT
public:
    // Over the statement's formula table of the open year.
    explicit FormulaEntryController(FormulaStatement statement, QObject* parent = nullptr);

    static QString WindowCaption(FormulaStatement statement);
    static QString RightCodeOf(FormulaStatement statement);
    FormulaStatement statement() const { return m_statement; }
    const FormulaChecker& checker() const { return m_checker; }
    // The fields of the formulas, A first, and of the item name the focus goes to.
    const QStringList& formulaFields() const;
    QString itemNameField() const;

    // The check Save makes of one formula field of the record being edited
    // (code 0 for a column marked "说明" and for the ratios).
    FormulaCheck ValidateExpress(const QString& fieldName);

    // "插行": asks, then inserts an empty row before the current one.
    bool InsertFormulaRowAction();
    // Delete: asks, then deletes the current row and renumbers the rest.
    bool DeleteFormulaRowAction();

    // A mark field's code as shown: "0" and "1" become their texts; anything
    // else is shown as it stands.
    static QString MarkText(const QString& fieldName, const QString& code);
    static bool IsMarkField(const QString& fieldName);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    void showMarks(Table& t);
    void checkMarks();

    FormulaStatement m_statement;
    FormulaChecker m_checker;
};

} // namespace qw
