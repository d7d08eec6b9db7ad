// The fake of the TomTom interface library (navigation/tomtom_contract.h).
// The strings the coordinate and location calls hand out are the current
// label split at "|", made whatever the call's result, so the tests see
// that every string is given back; the gift is logged with its text.
#include <cstring>
#include <string>
#include <vector>

#include "fake_vendor.h"
#include "navigation/tomtom_contract.h"

namespace {

// The label's texts, cut to 8 bits, each a new string of the library's.
std::vector<char*> LabelStrings() {
    std::vector<char*> strings;
    std::u16string data = fake::CurrentLabel().data;
    std::size_t start = 0;
    // An empty label hands out no strings; otherwise every bar starts a new part, so "a|b|" gives
    // "a", "b" and an empty third string.
    while (!data.empty()) {
        std::size_t bar = data.find(u'|', start);
        std::u16string part = data.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start);
        // Allocated with new[] to match the delete[] in TomTomFreeCharPBuffer and HandOut.
        char* string = new char[part.size() + 1];
        // Each UTF-16 unit keeps only its low byte; nothing is converted to UTF-8.
        for (std::size_t i = 0; i < part.size(); ++i) string[i] = static_cast<char>(part[i]);
        string[part.size()] = '\0';
        strings.push_back(string);
        if (bar == std::u16string::npos) break;
        start = bar + 1;
    }
    return strings;
}

// Fills the out pointers in order and sets the ones left over to null; label parts beyond the outs
// are freed here. With label "x|y|z" and two outs, the first gets "x", the second "y", and "z" is
// deleted.
void HandOut(std::initializer_list<char**> outs) {
    std::vector<char*> strings = LabelStrings();
    std::size_t i = 0;
    for (char** out : outs) *out = i < strings.size() ? strings[i++] : nullptr;
    for (; i < strings.size(); ++i) delete[] strings[i];
}

}  // namespace

// These only log the call and return the result the test set.
FAKE_ENTRY(int32_t, TomTomInitialize, ())
FAKE_ENTRY(int32_t, TomTomPutOnForeground, ())
FAKE_ENTRY(int32_t, TomTomIsRunning, ())

FAKE_EXPORT int32_t TomTomGetCoordinates(int32_t reserved, char** coordinate1, char** coordinate2, uint8_t flag) {
    // The result is taken first, but the strings are handed out even when it reports failure.
    int32_t result = fake::Call("TomTomGetCoordinates", reserved, flag);
    HandOut({coordinate1, coordinate2});
    return result;
}

FAKE_EXPORT int32_t TomTomGetLocationInfo(int32_t reserved, const char* coordinate1, const char* coordinate2,
                                          char** info1, char** info2, char** info3, char** info4) {
    // The input coordinates are logged as text, or as null when absent.
    int32_t result = fake::Call("TomTomGetLocationInfo", reserved, coordinate1, coordinate2);
    HandOut({info1, info2, info3, info4});
    return result;
}

FAKE_ENTRY(int32_t, TomTomNavigateToCoordinates,
           (int32_t reserved, const char* coordinate1, const char* coordinate2, const char* destination),
           reserved, coordinate1, coordinate2, destination)
FAKE_ENTRY(int32_t, TomTomNavigateToAddress,
           (int32_t reserved, const char* address1, const char* address2, const char* address3,
            const char* address4),
           reserved, address1, address2, address3, address4)
FAKE_ENTRY(int32_t, TomTomNavigateToPostalCode,
           (int32_t reserved, const char* postal1, const char* postal2, const char* postal3), reserved, postal1,
           postal2, postal3)
FAKE_ENTRY(int32_t, TomTomShowCoordinatesOnMap, (int32_t reserved, const char* coordinate1, const char* coordinate2),
           reserved, coordinate1, coordinate2)
FAKE_ENTRY(int32_t, TomTomShowAddressOnMap,
           (int32_t reserved, const char* address1, const char* address2, const char* address3,
            const char* address4),
           reserved, address1, address2, address3, address4)
FAKE_ENTRY(int32_t, TomTomShowPostalCodeOnMap,
           (int32_t reserved, const char* postal1, const char* postal2, const char* postal3), reserved, postal1,
           postal2, postal3)

FAKE_EXPORT int32_t TomTomFreeCharPBuffer(int32_t reserved, char* buffer) {
    // Logging the text before deleting it lets the test match each freed string to the one handed
    // out; a null buffer logs as null.
    fake::Call("TomTomFreeCharPBuffer", reserved, static_cast<const char*>(buffer));
    delete[] buffer;
    // Returns 0 even when the test set a result for this entry point.
    return 0;
}
