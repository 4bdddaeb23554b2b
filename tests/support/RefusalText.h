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

} // namespace qwtest
