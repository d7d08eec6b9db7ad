// Quoting of values and checking of prefixes (see the header).
#include "interpreter/sql_text.h"

namespace wc::interp {

Text QuotedSqlValue(const Text& value) {
    if (value.Find(u'\'') < 0) return value;
    Text quoted = value;
    quoted.Replace(u"'", u"''");
    return quoted;
}

bool IsSafeTablePrefix(const Text& prefix) {
    for (char16_t u : prefix.view()) {
        bool plain = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                     u == u'_' || u == u'.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace wc::interp
