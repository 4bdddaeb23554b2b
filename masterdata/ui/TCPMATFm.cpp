/*
 * Asks for the project a bill is copied to, using the shared copy dialog with
 * ProjectBomCopyTargetValid as its check and adding the source's name.
 */
#include "masterdata/ui/TCPMATFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "masterdata/Projects.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TCPMATFm::TCPMATFm(const QString& source, const QString& sourceName, QWidget* parent)
    : TCopyTargetDFm(QStringLiteral("拷贝料表 -- 条件设定"), QStringLiteral("专案"), source, acprj::kTable,
                     ProjectBomCopyTargetValid, parent)
{
    // The parent is the group box around mked01, which also owns the grid; the base fills columns
    // 0 to 2, so column 3 is free.
    lb01 = new QLabel(sourceName, mked01->parentWidget());
    lb01->setObjectName(QStringLiteral("lb01"));
    conditionGrid()->addWidget(lb01, 0, 3);
}

std::optional<QString> AskProjectBomCopyTarget(const QString& source, const QString& sourceName, QWidget* parent)
{
    TCPMATFm dlg(source, sourceName, parent);
    return dlg.ask();
}

} // namespace qw
