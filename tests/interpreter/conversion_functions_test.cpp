// The conversion functions of the expression language on evaluated
// arguments: character codes, number bases, bits and byte encodings.
#include <gtest/gtest.h>

#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {
namespace {

struct Case {
    const char* what;
    Text actual;
    Text expected;
};

void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

const Text kNul(std::size_t{1}, u'\0');

TEST(ConversionFunctions, CharactersAndCodes) {
    ExpectAll({
        {"CHARACT 65", CharCode(u"65"), u"A"},
        {"CHARACT reads the integer part", CharCode(u"65.9"), u"A"},
        {"CHARACT 233 takes no code page", CharCode(u"233"), u"\u00e9"},
        {"CHARACT 256", CharCode(u"256"), kNul},
        {"CHARACT -1", CharCode(u"-1"), kNul},
        {"CHARACT empty", CharCode(u""), kNul},
        {"ASCII of empty", Ascii(u""), u"0"},
        {"ASCII of the first character", Ascii(u"AB"), u"65"},
        {"ASCII low byte", Ascii(u"\u00e9"), u"233"},
        {"ASCII low byte only", Ascii(u"\u0141"), u"65"},
    });
}

TEST(ConversionFunctions, Bits) {
    ExpectAll({
        {"AND", BitAnd(u"12", u"10"), u"8"},
        {"OR", BitOr(u"12", u"10"), u"14"},
        {"XOR", BitXor(u"12", u"10"), u"6"},
        {"OR of -1", BitOr(u"-1", u"0"), u"-1"},
        {"AND with a missing argument", BitAnd(u"6", u""), u"0"},
        {"XOR sets the sign bit", BitXor(u"2147483647", u"-1"), u"-2147483648"},
        {"both missing", BitOr(u"", u""), u"0"},
    });
}

}  // namespace
}  // namespace wc::builtins
