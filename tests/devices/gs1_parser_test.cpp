// The GS1 parser: the identifier table, one table of parse cases and one of
// format cases, each written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/scanners/gs1_parser.h"

namespace wc {
namespace {

// The ASCII group separator, which is also the separator value 29 that Separator() reports by
// default.
const std::string kGs = "\x1D";

// An element as "key|extra|value" (extra empty when there is none).
std::vector<std::string> Elements(const Gs1Parser::Parsed& parsed) {
    // Keeps elements in parse order; an element without its optional extra shows an empty middle
    // field.
    std::vector<std::string> out;
    for (const Gs1Parser::Element& e : parsed.elements) {
        std::string extra = e.extra ? Text(*e.extra).ToUtf8() : "";
        out.push_back(e.key.ToUtf8() + "|" + extra + "|" + e.value.ToUtf8());
    }
    return out;
}

// Spot checks of the table by key, index, fixed flag and length bounds; 161 is the highest valid
// index, since 162 is refused below.
TEST(Gs1Parser, TheTableHoldsEveryIdentifierWithItsLengths) {
    Gs1Parser parser;
    struct Case {
        const char* key;
        int index;
        bool fixed;
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        {"00", 0, true, 18, 18},    {"23", 13, false, 1, 19},   {"252", 20, true, 27, 27},
        {"310", 25, true, 6, 6},    {"369", 84, true, 6, 6},    {"391", 87, false, 4, 18},
        {"703", 123, false, 4, 30}, {"8003", 131, false, 15, 30}, {"8200", 151, false, 1, 70},
        {"99", 161, false, 1, 30},
    };
    for (const Case& c : cases) {
        int index = parser.FindIdentifier(Text::FromUtf8(c.key).view());
        EXPECT_EQ(index, c.index) << c.key;
        std::optional<Gs1Parser::Entry> entry = parser.GetEntry(index);
        ASSERT_TRUE(entry) << c.key;
        EXPECT_EQ(entry->fixed, c.fixed) << c.key;
        EXPECT_EQ(entry->minimum, c.minimum) << c.key;
        EXPECT_EQ(entry->maximum, c.maximum) << c.key;
    }
    // Keys that are too short, too long, or absent from the table give -1, including a prefix of a
    // real key ("0") and extensions of one ("000", "7030").
    for (const char* missing : {"0", "3103", "4711", "XY", "7030", "000"}) {
        EXPECT_EQ(parser.FindIdentifier(Text::FromUtf8(missing).view()), -1) << missing;
    }
    EXPECT_FALSE(parser.GetEntry(-1));
    EXPECT_FALSE(parser.GetEntry(162));
    // A separator of 0, or one outside the character range such as 300, falls back to 29; any
    // other value is used as given.
    EXPECT_EQ(Gs1Parser(0).Separator(), 29);
    EXPECT_EQ(Gs1Parser(300).Separator(), 29);
    EXPECT_EQ(Gs1Parser('|').Separator(), u'|');
}

TEST(Gs1Parser, DataSplitsIntoItsElements) {
    struct Case {
        const char* name;
        std::string data;
        std::vector<std::string> elements;
        bool consumed;
    };
    // Measures place the decimal point by their digit: "3103000500" gives "000.500", digit 0
    // leaves the point last, and a digit above 6 puts it before all six digits. A variable value
    // stops at its maximum (25 'A' keep 20), and leftover text that starts no key makes consumed
    // false.
    const Case cases[] = {
        {"fixed, variable and a measure", "0101234567890128" + kGs + "10ABC" + kGs + "3103000500",
         {"01||01234567890128", "10||ABC", "310|3|000.500"}, true},
        {"two decimals", "3102001250", {"310|2|0012.50"}, true},
        {"no decimals still has the point", "3100001250", {"310|0|001250."}, true},
        {"a variable value at the end", "10ABC", {"10||ABC"}, true},
        {"a variable value longer than its maximum", "10" + std::string(25, 'A'),
         {"10||" + std::string(20, 'A')}, false},
        {"leading separators", kGs + kGs + "10ABC", {"10||ABC"}, true},
        {"only separators", kGs + kGs, {}, true},
        {"counted value", "232ABCDE", {"23|2|ABCDE"}, true},
        {"counted value, the rest is no key", "231ABCDE", {"23|1|ABC"}, false},
        {"an empty value", "99", {"99||"}, true},
        {"an empty value before a separator", "10" + kGs + "21X", {"10||", "21||X"}, true},
        {"no key at all", "4711", {}, false},
        {"a short fixed value takes what is left", "01123", {"01||123"}, true},
        {"a weight with a variable amount", "3922" + std::string("1250") + kGs + "10A", {"392|2|12.50", "10||A"}, true},
        {"a sequence of 703", "7031" + std::string("0123ABC"), {"703|1|0123ABC"}, true},
        {"a prefix is not the parser's", "]C1" "10ABC", {}, false},
        {"a measure digit above 6", "3109123456", {"310|9|.123456"}, true},
    };
    // One parser serves every case, so these results rely on Parse carrying nothing over between
    // calls.
    Gs1Parser parser;
    for (const Case& c : cases) {
        // When consumed is false, the elements read before the unmatched text are still returned.
        Gs1Parser::Parsed parsed = parser.Parse(Text::FromUtf8(c.data));
        EXPECT_EQ(Elements(parsed), c.elements) << c.name;
        EXPECT_EQ(parsed.consumed, c.consumed) << c.name;
    }
    // A parser built with '|' splits on that character rather than on the group separator.
    Gs1Parser::Parsed other = Gs1Parser('|').Parse(u"10AB|21C");
    EXPECT_EQ(Elements(other), (std::vector<std::string>{"10||AB", "21||C"})) << "the parser's own separator";
}

// FormatElement builds one element string, may rewrite the identifier (a lowercase or uppercase y
// becomes the decimals digit), and reports whether a separator must follow.
TEST(Gs1Parser, AnElementIsFittedToItsIdentifier) {
    struct Case {
        const char* identifier;
        const char* value;
        int decimals;
        const char* element;
        const char* identifierAfter;
        bool separatorNeeded;
    };
    // Worked numbers: "12.5" with 2 decimals fills six digits as 001250. A fixed value is padded
    // with leading zeros, and "8003" keeps the sign in front of zeros up to 15 characters. Only a
    // variable value shorter than its maximum needs a separator; an over-long one keeps its last
    // 20 characters.
    const Case cases[] = {
        {"310y", "12.5", 2, "3102001250", "3102", false},
        {"310Y", "1.5", 3, "3103001500", "3103", false},
        {"10", "ABC", 0, "10ABC", "10", true},
        {"01", "123", 0, "0100000000000123", "01", false},
        {"10", "ABCDEFGHIJKLMNOPQRSTUVWXY", 0, "10FGHIJKLMNOPQRSTUVWXY", "10", false},
        {"10", "ABCDEFGHIJKLMNOPQRST", 0, "10ABCDEFGHIJKLMNOPQRST", "10", false},
        {"8003", "-12", 0, "8003-00000000000012", "8003", true},
        {"XY", "1", 0, "", "XY", true},
        {"4321", "1", 0, "", "4321", true},
        // A measure's decimals are one digit: other counts make no element.
        {"310y", "1.5", 2147483647, "", "310Y", true},
        {"310y", "1.5", -1, "", "310Y", true},
        {"310y", "1.5", 10, "", "310Y", true},
        {"310y", "1.5", 9, "3109000000", "3109", false},
    };
    // An unknown identifier gives an empty element and leaves both the identifier and
    // separatorNeeded unchanged.
    Gs1Parser parser;
    for (const Case& c : cases) {
        Text identifier = Text::FromUtf8(c.identifier);
        // Starts true so that the cases expecting false prove FormatElement clears it.
        bool separatorNeeded = true;
        EXPECT_EQ(parser.FormatElement(identifier, Text::FromUtf8(c.value), c.decimals, separatorNeeded).ToUtf8(),
                  c.element)
            << c.identifier << " " << c.value;
        // The identifier is passed in and out: a refused decimals count still uppercases "310y" to
        // "310Y".
        EXPECT_EQ(identifier.ToUtf8(), c.identifierAfter) << c.identifier;
        EXPECT_EQ(separatorNeeded, c.separatorNeeded) << c.identifier << " " << c.value;
    }
}

}  // namespace
}  // namespace wc
