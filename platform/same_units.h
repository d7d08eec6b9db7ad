// Whether two texts are the same units, by one comparison of their memory:
// the row writes compare their table, column and parameter texts with those
// they kept on every row, and the unit-by-unit comparison of the standard
// library takes several steps per unit.
#pragma once

#include <cstring>
#include <string_view>

namespace wc {

inline bool SameUnits(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

}  // namespace wc
