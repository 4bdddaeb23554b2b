#pragma once
// What a write the user started is refused with when another workstation
// changed or deleted its record meanwhile.
#include "frame/rules/EditConflict.h"

#include <QString>

namespace qwtest {

// The refusal's text (the record changed or gone meanwhile), empty when
// the write went through.
template <class Write>
QString RefusalOf(Write write)
{
    try {
        write();
    } catch (const qw::ERecordGone& e) {
        return e.message();
    } catch (const qw::EEditConflict& e) {
        return e.message();
    }
    return QString();
}

// The refusal of a save over `label` (the field as the window names it),
// which another workstation changed since the edit began.
inline QString RefusedOver(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

} // namespace qwtest
