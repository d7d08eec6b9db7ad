// Quoting values and checking identifiers for SQL the client builds.
#include "data/sql_text.h"

#include <cmath>
#include <cstdlib>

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

bool IsSqlNumber(const Text& value) {
    std::u16string_view v = value.view();
    std::size_t i = 0;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < v.size(); ++i) {
        if (v[i] >= u'0' && v[i] <= u'9') {
            ++digits;
        } else if (v[i] == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    bool exponent = false;
    if (i < v.size() && (v[i] == u'e' || v[i] == u'E')) {
        exponent = true;
        ++i;
        if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) ++i;
        std::size_t start = i;
        while (i < v.size() && v[i] >= u'0' && v[i] <= u'9') ++i;
        if (i == start) return false;
    }
    if (i != v.size()) return false;
    // A literal past the range of a double is read by SQLite as infinity:
    // no number. Only an exponent or a very long run of digits can get there.
    if (!exponent && digits <= 300) return true;
    return std::isfinite(std::strtod(value.ToUtf8().c_str(), nullptr));
}


Text SqlNumberOrText(const Text& value) {
    if (value.IsEmpty()) return Text(u"0");
    if (IsSqlNumber(value)) return value;
    return u"'" + DoubleApostrophes(value) + u"'";
}

}  // namespace wc
