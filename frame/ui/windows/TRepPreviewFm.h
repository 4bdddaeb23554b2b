#pragma once
// 预览 · no function (opened from a report window's preview) · engine: none
// Preview of a report: its pages one at a time, with page navigation, zoom,
// printing and PDF output.
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;

namespace qw {

class ReportDocument;

class TRepPreviewFm : public QWidget {
    Q_OBJECT
public:
    // The report is not owned and must outlive the window; it is prepared here.
    TRepPreviewFm(ReportDocument* report, QWidget* parent = nullptr);
    // Shows the report modally until the preview is closed; with an export,
    // the tool bar also has "输出Excel".
    static void ShowModal(ReportDocument* report, const QString& title, const std::function<void()>& exportXlsx = {});

    int pageIndex() const { return m_page; }   // 0-based
    int pageCount() const;
    void FirstPage() { gotoPage(0); }
    void PriorPage() { gotoPage(m_page - 1); }
    void NextPage() { gotoPage(m_page + 1); }
    void LastPage() { gotoPage(pageCount() - 1); }
    void gotoPage(int page);
    // Zoom in percent of the paper's size at 96 dpi; 0 fits the page, -1 the width.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    double pixelsPerMm() const;
    QString pageText() const;   // "第 n 页 / 共 m 页"

    void PrintReport();              // on the report printer, no dialog
    bool ExportPdf(const QString& path);
    void ExportPdfAsked();           // asks for the file

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void refresh();

    ReportDocument* m_report;
    int m_page = 0;
    int m_zoom = 0;
    QWidget* m_pageView;
    QScrollArea* m_scroll;
    QLabel* m_pageLabel;
    QComboBox* m_zoomBox;
};

} // namespace qw
