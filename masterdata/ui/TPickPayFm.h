#pragma once
// 挑选付款条件 · no function (opened from 客户主档 and 厂商主档) · engine: masterdata/PaymentTerms.h
// The payment terms of a customer or vendor picked from the sixteen term
// types, each with its values typed into the sentence.
#include "masterdata/PaymentTerms.h"

#include <QDate>
#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qw {

class TPickPayFm : public QDialog {
    Q_OBJECT
public:
    explicit TPickPayFm(QWidget* parent = nullptr);

    void SetBaseDate(const QDate& base);
    void LoadTerm(const QString& term);
    QString BuildTerm() const { return m_form.BuildTerm(); }
    PaymentTermForm& form() { return m_form; }

    QRadioButton* typeButton(QChar type) const { return m_buttons.value(type); }
    QLineEdit* edit(const QString& name) const { return m_edits.value(name); }
    QPushButton* bbtnOK = nullptr;       // "确定"
    QPushButton* bbtnCancel = nullptr;   // "取消"

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void selectType(QChar type);
    void showForm();

    PaymentTermForm m_form;
    QHash<QChar, QRadioButton*> m_buttons;
    QHash<QString, QLineEdit*> m_edits;
};

// Shows the picker on a stored term text; on OK the text is replaced by the
// one composed and true is given. A base date of none computes no dates.
bool PickPaymentTerm(QString& term, const QDate& baseDate, QWidget* parent = nullptr);

} // namespace qw
