#pragma once
// base of the formula statements · no function · engine: none
// What the statements computed from formula tables share over the grid
// report base: the options panel ("资料日期", "报表类别", "确定", "取消")
// over the grid with its kept state, the date refused outside the open year,
// the date line of the title panel ("资料日期:" and "%4d年%2d月%2d日"), the
// statement category and the notes lines kept in "QE7W.Ini" (section: the
// window's name), the notes footer printed under the statement, and the
// preview with the variables "JRN_Data" and "RepName".
//
// A descendant names its texts (StatementTexts), builds its work table in
// MakeReportData() through an engine builder and lays out its printout in
// prepareReport().
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ReportLayout.h"
#include "frame/ui/windows/TFCustomBrowerBaseFrm.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TFormulaReportBaseFm : public TFCustomBrowerBaseFrm {
    Q_OBJECT
public:
    ~TFormulaReportBaseFm() override;

    QFrame* Panel1 = nullptr;
    QDateEdit* DTPicker1 = nullptr;    // "资料日期"
    QLineEdit* Edit1 = nullptr;        // "报表类别"
    QPushButton* bbtnOK = nullptr;     // "确定"
    QPushButton* bbtnCancel = nullptr; // "取消"
    QLabel* Label1 = nullptr;          // "资料日期:"
    QLabel* Label2 = nullptr;          // the date

    Table* workTable() const { return m_work.get(); }
    const QDate& confirmedDate() const { return m_date; }
    const QString& confirmedCategory() const { return m_category; }
    // The text printed under the statement ("\r" breaks its lines).
    const QString& notesFooter() const { return m_notes; }
    bool panelShown() const;

    // Checks the date, hides the panel, keeps date and category, builds with
    // the grid's updates suspended, writes the category back to the ini file
    // and focuses the grid (also when the build fails).
    virtual void bbtnOKClick();
    virtual void bbtnCancelClick();
    void FindBtnExecute() override;
    void PreviewBtnExecute() override;
    void PrintBtnExecute() override;

    // The layout, columns and variables of the printout.
    virtual void prepareReport() = 0;

protected:
    struct StatementTexts {
        QString statementKey;     // the ini key of the category: "资产负债表"
        QString defaultCategory;  // "会工01表"
        int notesLines = 2;       // keys notesKey + "1" .. notesKey + notesLines; 0: no notes
        QString fixedNotes;       // the first notes line unless the ini has one
        QString notesKey;         // the notes keys' stem when not statementKey
    };
    TFormulaReportBaseFm(const QString& name, const QString& caption, const StatementTexts& texts,
                         QWidget* parent = nullptr);

    QGridLayout* panelLayout() const { return m_panelLayout; }
    // Builds the work table and shows it.
    virtual void MakeReportData() = 0;
    // The header lines shared by the printouts: title, category, company,
    // date and unit.
    static ReportLayout statementLayout(bool landscape);
    // The printout's variables, its table and the notes under it.
    void setStatementVariables();

    void FormShow() override;
    void closeEvent(QCloseEvent* e) override;

    TablePtr m_work;
    QDate m_date;
    QString m_category;
    QString m_notes;

private:
    void readNotes();

    StatementTexts m_texts;
    QGridLayout* m_panelLayout = nullptr;
};

} // namespace qw
