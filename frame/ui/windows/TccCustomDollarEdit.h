#pragma once
// The amount edit: an amount in digit cells typed like a calculator. A caret
// sits on one cell; digits enter at the caret (at the units cell they push the
// number left), the point key jumps between the integer part and the decimals,
// the arrow keys move the caret and, with MoveOutAllowed, leave the control.
//
//   auto* e = new TccCustomDollarEdit(parent);
//   e->setDecimalNumber(AmountDecimals);
//   e->setTypingLock(false);            // a plain edit starts locked
//   connect(e, &TccCustomDollarEdit::changed, ...);
//   double v = e->GetValue();
//
// Typing rules are those of AmountTyping (AmountCells.h); drawing is shared with
// DrawAmountCells, which paints grid cells that are not being edited.
#include "frame/ui/windows/AmountCells.h"
#include "frame/ui/windows/TccDollarLabel.h"

#include <QColor>
#include <QFont>
#include <QFrame>

class QTimer;

namespace qw {

class TccCustomDollarEdit : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int DigitalNumber READ digitalNumber WRITE setDigitalNumber)
    Q_PROPERTY(int DecimalNumber READ decimalNumber WRITE setDecimalNumber)
    Q_PROPERTY(int CellWidth READ cellWidth WRITE setCellWidth)
    Q_PROPERTY(QString CurrencySymbol READ currencySymbol WRITE setCurrencySymbol)
    Q_PROPERTY(bool CurrencySymbolAligned READ currencySymbolAligned WRITE setCurrencySymbolAligned)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool MoveOutAllowed READ moveOutAllowed WRITE setMoveOutAllowed)
    Q_PROPERTY(bool ShowNegativeSign READ showNegativeSign WRITE setShowNegativeSign)
    Q_PROPERTY(bool ShowNegativeColor READ showNegativeColor WRITE setShowNegativeColor)
    Q_PROPERTY(bool ShowNegativeFont READ showNegativeFont WRITE setShowNegativeFont)
    Q_PROPERTY(bool ZeroEmpty READ zeroEmpty WRITE setZeroEmpty)
    Q_PROPERTY(double Value READ GetValue WRITE SetValue)
public:
    explicit TccCustomDollarEdit(QWidget* parent = nullptr);
    ~TccCustomDollarEdit() override;

    double GetValue() const { return m_typing.value(); }
    // Program-side assignment: no change events; the next typed change fires
    // beforeChange again.
    void SetValue(double amount);

    // Settings (out-of-range values are ignored, the old value stays).
    AmountBorder borderStyle() const { return m_border; }
    void setBorderStyle(AmountBorder b);
    bool ctl3D() const { return m_ctl3d; }
    void setCtl3D(bool on);
    int cellWidth() const { return m_cellWidth; }
    void setCellWidth(int w);
    QString currencySymbol() const { return m_symbol; }
    void setCurrencySymbol(const QString& s);
    bool currencySymbolAligned() const { return m_symbolAligned; }
    void setCurrencySymbolAligned(bool on);
    int digitalNumber() const { return m_typing.cells(); }
    void setDigitalNumber(int n);   // from the decimals to 18
    int decimalNumber() const { return m_typing.decimals(); }
    void setDecimalNumber(int d);   // from 0 to the cells less one
    QColor decimalSeparatorColor() const { return m_decimalColor; }
    void setDecimalSeparatorColor(const QColor& c);
    QColor focusedColor() const { return m_focusedColor; }
    void setFocusedColor(const QColor& c);
    QColor gridLineColor() const { return m_gridColor; }
    void setGridLineColor(const QColor& c);
    int gridLineWidth() const { return m_lineWidth; }
    void setGridLineWidth(int w);
    QColor kilobitSeparatorColor() const { return m_kilobitColor; }
    void setKilobitSeparatorColor(const QColor& c);
    int maxLength() const { return m_typing.maxLength; }
    void setMaxLength(int n);   // 0 to 18
    bool moveOutAllowed() const { return m_moveOut; }
    void setMoveOutAllowed(bool on) { m_moveOut = on; }
    QColor negativeColor() const { return m_negativeColor; }
    void setNegativeColor(const QColor& c);
    QFont negativeFont() const { return m_negativeFont; }
    void setNegativeFont(const QFont& f);
    QColor negativeFontColor() const { return m_negativeFontColor; }
    void setNegativeFontColor(const QColor& c);
    bool showNegativeColor() const { return m_showNegColor; }
    void setShowNegativeColor(bool on);
    bool showNegativeFont() const { return m_showNegFont; }
    void setShowNegativeFont(bool on);
    bool showNegativeSign() const { return m_showNegSign; }
    void setShowNegativeSign(bool on);
    AmountTextLayout textLayout() const { return m_layout; }
    void setTextLayout(AmountTextLayout l);
    bool zeroEmpty() const { return m_zeroEmpty; }
    void setZeroEmpty(bool on);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& c);
    // Takes every cell and colour setting of another edit (grid editors copy their column's).
    void copySettingsFrom(const TccCustomDollarEdit& other);

    // Editing state.
    bool typingLock() const { return m_lock; }
    void setTypingLock(bool on) { m_lock = on; }
    bool insertMode() const { return m_typing.insertMode; }
    int caretCell() const { return m_typing.caret(); }
    void setCaretCell(int k);
    int leftmostCell() const { return m_typing.leftmost(); }
    int lastCell() const { return m_typing.lastCell(); }
    bool caretShown() const { return m_caretShown; }
    AmountGeometry cellGeometry() const;   // for the client width

public Q_SLOTS:
    // The clipboard's amount, checked as the same text typed: taken whole
    // as a typed change, or refused in words with the amount kept (Ctrl+V,
    // Shift+Insert and the main window's 贴上 come here).
    void paste();

public:
    // Paints an amount as a non-focused (or focused) edit with these settings would.
    void paintAmount(QPainter& p, const QRect& r, double amount, bool focused) const;

Q_SIGNALS:
    void beforeChange();                                  // once per edit of a value
    void changed();                                       // after every typed change
    void movedOut(int key, Qt::KeyboardModifiers mods);   // an arrow key left the control

protected:
    // Hooks in this order: before the first typed change (false refuses the
    // change), when a key leaves the control, after a typed change.
    virtual bool BeforeChange();
    virtual void MoveOut(int key, Qt::KeyboardModifiers mods);
    virtual void Change();
    // Esc: nothing here; the data-aware edit shows the field's value again.
    virtual bool escape() { return false; }
    bool changeBegun() const { return m_changeBegun; }

    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void applyFrame();
    void applyFixedWidth();
    void runTyped(AmountTyping::Result (AmountTyping::*op)());
    void finishTyped(const AmountTyping& next, AmountTyping::Result r, int key, Qt::KeyboardModifiers mods);

    AmountTyping m_typing;
    AmountBorder m_border = AmountBorder::Single;
    bool m_ctl3d = true;
    int m_cellWidth = -1;
    QString m_symbol;
    bool m_symbolAligned = false;
    QColor m_decimalColor{255, 0, 0};
    QColor m_focusedColor{255, 255, 0};
    QColor m_gridColor{192, 192, 192};
    int m_lineWidth = 1;
    QColor m_kilobitColor{0, 0, 0};
    bool m_moveOut = false;
    QColor m_negativeColor{255, 0, 0};
    QFont m_negativeFont;
    QColor m_negativeFontColor{0, 0, 0};
    bool m_showNegColor = false;
    bool m_showNegFont = false;
    bool m_showNegSign = true;
    AmountTextLayout m_layout = AmountTextLayout::Center;
    bool m_zeroEmpty = true;
    QColor m_color;
    QColor m_textColor{0, 0, 0};

    bool m_lock = true;
    bool m_changeBegun = false;
    bool m_caretShown = false;
    QTimer* m_blink = nullptr;
};

// Paints `amount` into `r` of any painter as a non-focused edit with the cell
// settings of `settings` shows it; the painter's state is restored.
void DrawAmountCells(QPainter& p, const QRect& r, const TccCustomDollarEdit& settings, double amount);

} // namespace qw
