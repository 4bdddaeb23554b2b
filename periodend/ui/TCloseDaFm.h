#pragma once
// 关帐日期设定 · function 68 · engine: periodend/ClosingDate.h
// 关帐日期: the closing date of the company, set, moved or cleared. OK puts
// the date typed in force at once and stores it in the company settings;
// "离开" changes nothing.
#include "frame/ui/windows/TRpDlgMFm.h"

#include <QDate>

class QLineEdit;

namespace qw {

class TCloseDaFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TCloseDaFm(QWidget* parent = nullptr);

    QLineEdit* mkedCloseDa = nullptr;
    // The date confirmed by OK (invalid: no closing date).
    QDate chosenDate() const { return m_date; }

protected:
    void bbtnOKClick() override;

private:
    QDate m_date;
};

// The command: the dialog, then on OK the date stored and in force. False
// when the user left without OK.
bool SetClosingDate();

} // namespace qw
