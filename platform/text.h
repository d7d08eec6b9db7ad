// The one text type of the client: UTF-16 code units in char16_t, with the
// length kept apart from the contents so a text may hold U+0000.
//
// Positions and counts are in code units. The clamping rules of Left, Right
// and Mid, the one-pass Replace and the trimming by the platform's space class
// are relied on throughout the client; do not "improve" them.
//
// Two ways lead from a text to bytes: the byte view by truncation (each unit
// becomes its low 8 bits, see ToTruncatedBytes) and the code-page conversions
// of the foundation. This type offers only the first and the UTF-8 form.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace wc {

class Text {
public:
    Text() = default;
    Text(const char16_t* s) : units_(s ? s : u"") {}
    Text(const char16_t* s, std::size_t count) : units_(s, count) {}
    Text(std::u16string s) : units_(std::move(s)) {}
    Text(std::u16string_view s) : units_(s) {}
    Text(std::size_t count, char16_t unit) : units_(count, unit) {}
    explicit Text(char16_t unit) : units_(1, unit) {}

    // Builds a text from UTF-8 (invalid sequences become U+FFFD).
    static Text FromUtf8(std::string_view utf8);
    // Widens each byte to one unit (ISO-8859-1): the inverse of the byte view.
    static Text FromLatin1(std::string_view bytes);
    // ASCII source literals; same as FromLatin1, named for intent.
    static Text FromAscii(std::string_view ascii) { return FromLatin1(ascii); }

    int GetLength() const { return static_cast<int>(units_.size()); }
    std::size_t size() const { return units_.size(); }
    bool IsEmpty() const { return units_.empty(); }
    void Empty() { units_.clear(); }

    // Unit at a position; an index outside the text gives 0.
    char16_t GetAt(int index) const;
    char16_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char16_t unit);

    const char16_t* c_str() const { return units_.c_str(); }
    const std::u16string& str() const { return units_; }
    std::u16string& str() { return units_; }
    std::u16string_view view() const { return units_; }
    operator std::u16string_view() const { return units_; }

    // Clamped slices: n <= 0 gives "", n beyond the length the whole text.
    Text Left(int count) const;
    Text Right(int count) const;
    Text Mid(int start) const;
    Text Mid(int start, int count) const;

    // First occurrence from a position (negative start counts as 0), or -1.
    int Find(char16_t unit, int start = 0) const;
    int Find(std::u16string_view sub, int start = 0) const;
    // Last occurrence of a unit, or -1.
    int ReverseFind(char16_t unit) const;
    // Position of the first unit that is one of the set, or -1.
    int FindOneOf(std::u16string_view set) const;

    // Replaces every occurrence in one left-to-right pass; replacements are not
    // searched again and occurrences do not overlap. Returns the count.
    int Replace(std::u16string_view oldText, std::u16string_view newText);
    int Replace(char16_t oldUnit, char16_t newUnit);
    // Removes every occurrence of a unit; returns the count.
    int Remove(char16_t unit);
    void Insert(int index, std::u16string_view s);
    void Delete(int index, int count = 1);

    Text& TrimLeft();
    Text& TrimRight();
    Text& Trim() { return TrimRight().TrimLeft(); }
    Text& TrimLeft(char16_t unit);
    Text& TrimRight(char16_t unit);
    Text& TrimLeft(std::u16string_view set);
    Text& TrimRight(std::u16string_view set);

    Text& MakeUpper();
    Text& MakeLower();
    Text Upper() const { Text t(*this); return t.MakeUpper(); }
    Text Lower() const { Text t(*this); return t.MakeLower(); }

    // Exact comparison unit by unit (unsigned): <0, 0, >0.
    int Compare(std::u16string_view other) const;
    // Comparison with letters folded to lower case: <0, 0, >0.
    int CompareNoCase(std::u16string_view other) const;
    bool EqualsNoCase(std::u16string_view other) const { return CompareNoCase(other) == 0; }
    bool StartsWith(std::u16string_view prefix) const;
    bool EndsWith(std::u16string_view suffix) const;

    // UTF-8 form (unpaired surrogates become U+FFFD).
    std::string ToUtf8() const;
    // The byte view: each unit becomes its low 8 bits.
    std::string ToTruncatedBytes() const;

    Text& operator+=(const Text& other) { units_ += other.units_; return *this; }
    Text& operator+=(const char16_t* other) { units_ += other; return *this; }
    Text& operator+=(char16_t unit) { units_ += unit; return *this; }
    Text& operator+=(std::u16string_view other) { units_ += other; return *this; }

    friend Text operator+(const Text& a, const Text& b) { return Text(a.units_ + b.units_); }
    friend Text operator+(const Text& a, const char16_t* b) { return Text(a.units_ + b); }
    friend Text operator+(const char16_t* a, const Text& b) { return Text(a + b.units_); }
    friend Text operator+(const Text& a, char16_t b) { return Text(a.units_ + b); }
    friend Text operator+(char16_t a, const Text& b) { return Text(a + b.units_); }

    friend bool operator==(const Text& a, const Text& b) { return a.units_ == b.units_; }
    friend bool operator==(const Text& a, const char16_t* b) { return a.units_ == b; }
    friend std::strong_ordering operator<=>(const Text& a, const Text& b) {
        return a.units_ <=> b.units_;
    }

private:
    std::u16string units_;
};

// The platform's space class for wide characters: the ASCII white space
// (tab, line feed, vertical tab, form feed, carriage return, space) and the
// Unicode space separators.
bool IsSpaceUnit(char16_t unit);
// Simple one-to-one case mapping of the Basic Multilingual Plane letters the
// device's wide-character tables map (Latin, Greek, Cyrillic, Armenian).
char16_t ToLowerUnit(char16_t unit);
char16_t ToUpperUnit(char16_t unit);
bool IsDigitUnit(char16_t unit);
bool IsAlphaUnit(char16_t unit);

// Decimal text of an integer, for messages and keys.
Text IntText(long long value);

}  // namespace wc

template <>
struct std::hash<wc::Text> {
    std::size_t operator()(const wc::Text& t) const noexcept {
        return std::hash<std::u16string>{}(t.str());
    }
};
