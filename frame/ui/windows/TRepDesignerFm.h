#pragma once
// 设计报表 · no function (opened from a report window's print menu) · engine: none
// The report designer: paper, orientation, margins, font size, the header and
// footer texts (with report variables in brackets), whether the company
// picture prints, and the columns (shown, title, width, alignment, group
// title, order) of a report. It saves and opens user
// layout files (".frf") and applies the layout to the report.
#include "frame/ui/windows/ReportLayout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QTableWidget;

namespace qw {

class ReportDocument;

class TRepDesignerFm : public QDialog {
    Q_OBJECT
public:
    TRepDesignerFm(ReportDocument* report, QWidget* parent = nullptr);

    void setLayout(const ReportLayout& layout);
    ReportLayout editedLayout() const;
    void apply();                                 // the report takes the edited layout
    void saveLayoutTo(const QString& path) const;  // EAppErr when it cannot be written
    void openLayoutFrom(const QString& path);      // EAppErr when it is not a layout
    void moveColumn(int row, int by);

    QTableWidget* columnsTable() const { return m_columns; }
    QTableWidget* headerTable() const { return m_header; }
    QTableWidget* footerTable() const { return m_footer; }

private:
    void fillTexts(QTableWidget* t, const QList<ReportText>& texts);
    QList<ReportText> readTexts(const QTableWidget* t) const;
    void saveAsked();
    void openAsked();

    ReportDocument* m_report;
    QString m_fontFamily;
    QComboBox* m_paper;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_margins[4];
    QDoubleSpinBox* m_fontSize;
    QCheckBox* m_picture;
    QTableWidget* m_header;
    QTableWidget* m_footer;
    QTableWidget* m_columns;
};

} // namespace qw
