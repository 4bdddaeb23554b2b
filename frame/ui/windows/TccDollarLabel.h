#pragma once
// A light control that shows an amount, or a row of unit captions, in digit
// cells: the debit and credit totals of the voucher windows and the headings
// above their amount columns. SetValue fills the symbol lists from an amount;
// the captions of Chinese accounting paper are the default lists.
#include "frame/ui/windows/AmountCells.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace qw {

enum class AmountBorder { None, Single };

class TccDollarLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int CellWidth READ cellWidth WRITE setCellWidth)
    Q_PROPERTY(int DigitalNumber READ digitalNumber WRITE setDigitalNumber)
    Q_PROPERTY(int DecimalNumber READ decimalNumber WRITE setDecimalNumber)
    Q_PROPERTY(bool Ctl3D READ ctl3D WRITE setCtl3D)
    Q_PROPERTY(int GridLineWidth READ gridLineWidth WRITE setGridLineWidth)
    Q_PROPERTY(QColor DecimalSeparatorColor READ decimalSeparatorColor WRITE setDecimalSeparatorColor)
    Q_PROPERTY(QColor GridLineColor READ gridLineColor WRITE setGridLineColor)
    Q_PROPERTY(QColor KilobitSeparatorColor READ kilobitSeparatorColor WRITE setKilobitSeparatorColor)
    Q_PROPERTY(QStringList DigitalSymbols READ digitalSymbols WRITE setDigitalSymbols)
    Q_PROPERTY(QStringList DecimalSymbols READ decimalSymbols WRITE setDecimalSymbols)
public:
    explicit TccDollarLabel(QWidget* parent = nullptr);

    // The unit captions, from the units cell leftwards and after the point.
    static QStringList defaultDigitalSymbols();
    static QStringList defaultDecimalSymbols();

    // Shows an amount (see AmountLabelSymbols); the same amount again changes nothing.
    void SetValue(double amount);
    double value() const { return m_value; }

    AmountBorder borderStyle() const { return m_border; }
    void setBorderStyle(AmountBorder b);
    bool ctl3D() const { return m_ctl3d; }
    void setCtl3D(bool on);
    int cellWidth() const { return m_cellWidth; }
    void setCellWidth(int w);   // below 0: cells share the width
    int digitalNumber() const { return m_digits; }
    void setDigitalNumber(int n);   // ignored above 18 or below the decimals
    int decimalNumber() const { return m_decimals; }
    void setDecimalNumber(int d);   // ignored below 0 or above the cells
    QColor decimalSeparatorColor() const { return m_decimalColor; }
    void setDecimalSeparatorColor(const QColor& c);
    QColor gridLineColor() const { return m_gridColor; }
    void setGridLineColor(const QColor& c);
    int gridLineWidth() const { return m_lineWidth; }
    void setGridLineWidth(int w);
    QColor kilobitSeparatorColor() const { return m_kilobitColor; }
    void setKilobitSeparatorColor(const QColor& c);
    AmountTextLayout textLayout() const { return m_layout; }
    void setTextLayout(AmountTextLayout l);
    QStringList digitalSymbols() const { return m_digitalSymbols; }
    void setDigitalSymbols(const QStringList& s);
    QStringList decimalSymbols() const { return m_decimalSymbols; }
    void setDecimalSymbols(const QStringList& s);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);

    int borderWidth() const;
    // What cell k shows (empty when nothing).
    QString cellText(int k) const;
    AmountGeometry geometry() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void applyFixedWidth();

    AmountBorder m_border = AmountBorder::Single;
    bool m_ctl3d = true;
    int m_cellWidth = -1;
    int m_digits = 10;
    int m_decimals = 2;
    QColor m_decimalColor{255, 0, 0};
    QColor m_gridColor{192, 192, 192};
    int m_lineWidth = 1;
    QColor m_kilobitColor{0, 0, 0};
    AmountTextLayout m_layout = AmountTextLayout::Center;
    QStringList m_digitalSymbols;
    QStringList m_decimalSymbols;
    QColor m_color;
    double m_value = 0;
};

} // namespace qw
