// Quoting values and checking identifiers for SQL the client builds.
#include "data/sql_text.h"

namespace wc {

Text DoubleApostrophes(const Text& value) {
    Text doubled = value;
    doubled.Replace(u"'", u"''");
    return doubled;
}

Text QuotedIdentifier(const Text& name) {
    Text inner = name;
    inner.Replace(u"\"", u"\"\"");
    return u"\"" + inner + u"\"";
}

bool IsSafeIdentifier(const Text& name) {
    for (char16_t unit : name.view()) {
        bool safe = (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
                    (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'.';
        if (!safe) return false;
    }
    return true;
}

}  // namespace wc
