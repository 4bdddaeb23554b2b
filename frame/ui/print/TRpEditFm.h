#pragma once
// 报表更改 · no function (opened from the layout designer) · engine: none
// The element editor of the layout designer ("报表更改"): position, size,
// print flag, text and font of one element, or the rows, lines, font and
// column widths of the layout grid.
#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace qw {

class TReportFm;

class TRpEditFm : public QDialog {
    Q_OBJECT
public:
    explicit TRpEditFm(TReportFm* layout, QWidget* parent = nullptr);

    QPointer<QWidget> Element;
    int Kind = 4;   // 0 label or edit, 1 memo, 2 grid, 3 image, 4 other

    void LoadFromControl(QWidget* element);
    void ApplyToControl();

    QGroupBox* gbProps;
    QStackedWidget* pages;
    QWidget *pnlLabel, *pnlMemo, *pnlGrid, *pnlImage, *pnlControl;
    QLineEdit *mkedLabelX, *mkedLabelY, *edLabelText;
    QCheckBox* chkbLabelPrint;
    QLineEdit *mkedMemoX, *mkedMemoY, *mkedMemoWidth, *mkedMemoHeight;
    QCheckBox* chkbMemoPrint;
    QPlainTextEdit* mmMemoText;
    QLineEdit *mkedRCnt, *mkedRHeight;
    QCheckBox *chkbBoundsLine, *chkbHorzLine, *chkbVertLine;
    QLabel* lbGridTemp;
    QTableWidget* sgrdColOption;
    QLineEdit *mkedImageX, *mkedImageY, *mkedImageWidth, *mkedImageHeight;
    QCheckBox* chkbImagePrint;
    QLabel* ImgImage;
    QPixmap ImagePicture;
    QLineEdit *mkedControlX, *mkedControlY, *mkedControlWidth, *mkedControlHeight;
    QCheckBox* chkbControlPrint;
    QPushButton *bbtnFont, *bbtnImage, *bbtnOK, *bbtnCancel, *bbtnApply;

private:
    void bbtnFontClick();
    void bbtnImageClick();
    TReportFm* m_layout;
};

} // namespace qw
