/*
 * Asks for the closing date and stores it. The dialog starts from the global ClosingDate, OK keeps
 * the parsed text in m_date, and SetClosingDate saves that value once exec() reports acceptance.
 */
#include "periodend/ui/TCloseDaFm.h"

#include "frame/rules/Dates.h"
#include "frame/rules/EditMasks.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/MainFrame.h"
#include "periodend/ClosingDate.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qw {

TCloseDaFm::TCloseDaFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("CloseDaFm"));
    setWindowTitle(QStringLiteral("关帐日期"));
    auto* layout = new QVBoxLayout(formArea());
    layout->addWidget(new QLabel(QStringLiteral("请输入关帐日期"), formArea()));
    mkedCloseDa = new QLineEdit(formArea());
    mkedCloseDa->setObjectName(QStringLiteral("mkedCloseDa"));
    // A blank date clears the closing date.
    SetEditMask(*mkedCloseDa, DateEditMask());
    layout->addWidget(mkedCloseDa);
    layout->addWidget(new QLabel(QStringLiteral("放心. 关帐日期可随时依需要前后自行调整"), formArea()));
    layout->addWidget(new QLabel(QStringLiteral("关帐日期(含)前之资料将不可修改"), formArea()));
    // With no closing date in force the field stays blank.
    if (ClosingDate.isValid())
        mkedCloseDa->setText(ClosingDateText());
    // The parsed date is discarded here; OK parses the text again to keep it.
    setExitCheck(mkedCloseDa, [](QLineEdit* e) { ParseClosingDateText(EditMaskText(*e)); });
}

void TCloseDaFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    m_date = ParseClosingDateText(EditMaskText(*mkedCloseDa));
}

bool SetClosingDate()
{
    TCloseDaFm dialog(AppMainFrame() ? AppMainFrame()->frameWidget() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // An invalid date is passed on as well, since it stands for no closing date.
    SaveClosingDate(dialog.chosenDate());
    return true;
}

} // namespace qw
