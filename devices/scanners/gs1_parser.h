// GS1 element strings: the 162 application identifiers the client knows
// with their value lengths, the formatting of one element (identifier and
// value) for building GS1 data, and the splitting of scanned GS1 data into
// its elements. Variable-length values end at the group separator (29, the
// GS a scanner sends for FNC1, unless the caller names another).
//
// Splitting never fails on short data (a value takes what is left); it
// stops where no 2-, 3- or 4-character prefix is an identifier, keeping the
// elements before. Symbology identifiers ("]C1") are not this parser's: the
// caller removes them first. A parser keeps nothing between calls.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wc {

class Gs1Parser {
public:
    static constexpr int kEntryCount = 162;
    static constexpr char16_t kGroupSeparator = 29;

    struct Entry {
        bool fixed = false;
        int minimum = 0;
        int maximum = 0;
    };

    struct Element {
        Text key;                          // the identifier as the table has it ("310" for 3103)
        std::optional<char16_t> extra;     // the digit that followed "23", "310"-"369", "390"-"393", "703"
        Text value;
    };

    struct Parsed {
        std::vector<Element> elements;
        bool consumed = true;              // false when it stopped at data with no identifier
    };

    // A separator from 1 to 255, else the group separator.
    explicit Gs1Parser(int separator = kGroupSeparator);
    virtual ~Gs1Parser() = default;

    char16_t Separator() const { return separator_; }
    // The index of the entry whose key is exactly the text, or -1.
    int FindIdentifier(std::u16string_view key) const;
    // The entry at an index from 0 to 161; nothing outside.
    std::optional<Entry> GetEntry(int index) const;
    // One element: the identifier (upper-cased in place; a trailing "Y"
    // stands for the decimals of a measure) and the value fitted to the
    // entry's lengths. An unknown identifier gives "" and leaves
    // separatorNeeded as it was; otherwise separatorNeeded says whether a
    // separator must follow when another element comes after.
    Text FormatElement(Text& identifier, const Text& value, int decimals, bool& separatorNeeded) const;
    // The elements of GS1 data, in order.
    Parsed Parse(Text data) const;

private:
    char16_t separator_;
};

}  // namespace wc
