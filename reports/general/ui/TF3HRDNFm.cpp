#include "reports/general/ui/TF3HRDNFm.h"

#include <QLabel>
#include <QLineEdit>

namespace qw {

TF3HRDNFm::TF3HRDNFm(QWidget* parent) : TF3GRDNFm(CategoryIncomeBuilder::Department, parent)
{
    setObjectName(QStringLiteral("TF3HRDNFm"));
    setWindowTitle(QStringLiteral("部门损益表"));
    Label8 = DepLb;
    Label8->setObjectName(QStringLiteral("Label8"));
}

QString TF3HRDNFm::departmentText() const
{
    const QString code = m_confirmed.department.trimmed();
    if (code.isEmpty())
        return QStringLiteral("部门: 全部部门");
    return QStringLiteral("部门: %1 %2").arg(code, m_keptDepName);
}

} // namespace qw
