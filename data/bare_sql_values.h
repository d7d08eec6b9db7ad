// Values that the client writes bare into SQL that a designer wrote around
// them, such as a date inside a server function of a column's pattern
// ("CONVERT(date,YYYYMMDD)"). Only digits may stand there: anything else
// would be read as SQL.
#pragma once

#include "platform/text.h"

namespace wc {

// True when the value is digits alone (or empty).
inline bool IsPlainDateTimeValue(const Text& value) {
    for (char16_t unit : value.view()) {
        if (unit < u'0' || unit > u'9') return false;
    }
    return true;
}

}  // namespace wc
