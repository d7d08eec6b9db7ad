// The GS1 identifier table and the element rules; see gs1_parser.h.
#include "devices/scanners/gs1_parser.h"

#include <algorithm>
#include <array>

#include "foundation/numbers.h"

namespace wc {

namespace {

// A run of consecutive keys of one width with the same lengths, in table
// order.
struct KeyRun {
    // first to last, inclusive, all get the same width, kind and lengths; {310, 369, 3, ...} makes
    // 60 entries.
    int first;
    int last;
    int width;        // digits of the key text ("00" is 0 of width 2)
    bool fixed;
    int minimum;
    int maximum;
};

// Short marks for the rows below: F is a fixed-length value, V a variable one.
constexpr bool F = true;
constexpr bool V = false;

constexpr KeyRun kKeyRuns[] = {
    {0, 0, 2, F, 18, 18},        {1, 2, 2, F, 14, 14},        {10, 10, 2, V, 1, 20},       {11, 13, 2, F, 6, 6},
    {15, 17, 2, F, 6, 6},        {20, 20, 2, F, 2, 2},        {21, 21, 2, V, 1, 20},       {22, 22, 2, V, 1, 29},
    {23, 23, 2, V, 1, 19},       {240, 241, 3, V, 1, 30},     {242, 242, 3, V, 1, 6},      {243, 243, 3, V, 1, 20},
    {250, 251, 3, V, 1, 30},     {252, 252, 3, F, 27, 27},    {253, 253, 3, V, 13, 30},    {254, 254, 3, V, 1, 20},
    {255, 255, 3, V, 13, 25},    {30, 30, 2, V, 1, 8},        {310, 369, 3, F, 6, 6},      {37, 37, 2, V, 1, 8},
    {390, 390, 3, V, 1, 15},     {391, 391, 3, V, 4, 18},     {392, 392, 3, V, 1, 15},     {393, 393, 3, V, 4, 18},
    {400, 401, 3, V, 1, 30},     {402, 402, 3, F, 17, 17},    {403, 403, 3, V, 1, 30},     {410, 416, 3, F, 13, 13},
    {420, 420, 3, V, 1, 20},     {421, 421, 3, V, 4, 12},     {422, 422, 3, F, 3, 3},      {423, 423, 3, V, 4, 12},
    {424, 426, 3, F, 3, 3},      {427, 427, 3, V, 1, 3},      {7001, 7001, 4, F, 13, 13},  {7002, 7002, 4, V, 1, 30},
    {7003, 7003, 4, F, 10, 10},  {7004, 7004, 4, V, 1, 4},    {7005, 7005, 4, V, 1, 12},   {7006, 7006, 4, F, 6, 6},
    {7007, 7007, 4, V, 6, 12},   {7008, 7008, 4, V, 1, 3},    {7009, 7009, 4, V, 1, 10},   {7010, 7010, 4, V, 1, 2},
    {7020, 7022, 4, V, 1, 20},   {7023, 7023, 4, V, 1, 30},   {703, 703, 3, V, 4, 30},     {710, 714, 3, V, 1, 20},
    {8001, 8001, 4, F, 14, 14},  {8002, 8002, 4, V, 1, 20},   {8003, 8003, 4, V, 15, 30},  {8004, 8004, 4, V, 1, 30},
    {8005, 8005, 4, F, 6, 6},    {8006, 8006, 4, F, 18, 18},  {8007, 8007, 4, V, 1, 30},   {8008, 8008, 4, V, 9, 12},
    {8010, 8010, 4, V, 1, 30},   {8011, 8011, 4, V, 1, 12},   {8012, 8012, 4, V, 1, 20},   {8013, 8013, 4, V, 1, 30},
    {8017, 8018, 4, F, 18, 18},  {8019, 8019, 4, V, 1, 10},   {8020, 8020, 4, V, 1, 25},   {8100, 8100, 4, F, 6, 6},
    {8101, 8101, 4, F, 10, 10},  {8102, 8102, 4, F, 2, 2},    {8110, 8110, 4, V, 1, 70},   {8111, 8111, 4, F, 4, 4},
    {8112, 8112, 4, V, 1, 70},   {8200, 8200, 4, V, 1, 70},   {90, 99, 2, V, 1, 30},
};

struct TableEntry {
    // The table starts zeroed, so the characters after the key's width stay zero.
    std::array<char16_t, 5> key;   // zero-ended
    int width;
    Gs1Parser::Entry entry;
};

constexpr std::array<TableEntry, Gs1Parser::kEntryCount> MakeTable() {
    std::array<TableEntry, Gs1Parser::kEntryCount> table{};
    std::size_t next = 0;
    for (const KeyRun& run : kKeyRuns) {
        for (int key = run.first; key <= run.last; ++key) {
            TableEntry& e = table[next++];
            // Fills the digits from the right, keeping leading zeros: key 1 of width 2 writes '1'
            // at position 1, then '0' at position 0, giving "01".
            for (int digit = run.width - 1, rest = key; digit >= 0; --digit, rest /= 10) {
                e.key[static_cast<std::size_t>(digit)] = static_cast<char16_t>(u'0' + rest % 10);
            }
            e.width = run.width;
            e.entry = {run.fixed, run.minimum, run.maximum};
        }
    }
    return table;
}

constexpr std::size_t CountKeys() {
    std::size_t count = 0;
    for (const KeyRun& run : kKeyRuns) count += static_cast<std::size_t>(run.last - run.first + 1);
    return count;
}
// kEntryCount must equal the keys the runs expand to, so a run added or widened without changing
// the count fails to compile.
static_assert(CountKeys() == Gs1Parser::kEntryCount);

constexpr std::array<TableEntry, Gs1Parser::kEntryCount> kTable = MakeTable();

// The number a single character reads as: its digit, 0 for anything else.
int DigitOf(std::optional<char16_t> character) {
    // A missing or non-digit character counts as 0, so the length and decimal rules below still
    // get a number.
    return character && *character >= u'0' && *character <= u'9' ? *character - u'0' : 0;
}

bool InKeyRange(const Text& key, std::u16string_view first, std::u16string_view last) {
    // Compares as text, which orders like numbers only because both sides have three digits.
    return key.GetLength() == 3 && key.view() >= first && key.view() <= last;
}

// Takes the first character off the data, if any.
std::optional<char16_t> TakeCharacter(Text& data) {
    if (data.IsEmpty()) return std::nullopt;
    char16_t c = data[0];
    data = data.Mid(1);
    return c;
}

Text TakeLeft(Text& data, int count) {
    // A negative count takes nothing, and a count past the end takes what is left.
    Text taken = data.Left(std::max(count, 0));
    data = data.Mid(taken.GetLength());
    return taken;
}

}  // namespace

// A separator outside 1..255, such as 0, falls back to kGroupSeparator.
Gs1Parser::Gs1Parser(int separator)
    : separator_(separator >= 1 && separator <= 255 ? static_cast<char16_t>(separator) : kGroupSeparator) {}

// Linear search in table order over exactly width characters, so "01" matches only the two-digit
// key; -1 when none matches.
int Gs1Parser::FindIdentifier(std::u16string_view key) const {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (std::u16string_view(kTable[i].key.data(), static_cast<std::size_t>(kTable[i].width)) == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<Gs1Parser::Entry> Gs1Parser::GetEntry(int index) const {
    // The -1 from FindIdentifier gives no entry, so callers can pass its result straight in.
    if (index < 0 || index >= kEntryCount) return std::nullopt;
    return kTable[static_cast<std::size_t>(index)].entry;
}

// The identifier is uppercased in place and, for a measure, rewritten, so the caller gets back the
// form used in the result; an unknown identifier gives empty text.
Text Gs1Parser::FormatElement(Text& identifier, const Text& value, int decimals, bool& separatorNeeded) const {
    identifier.MakeUpper();
    const bool measure = identifier.EndsWith(u"Y");
    // A measure identifier such as "310Y" is looked up by its first three characters.
    const std::optional<Entry> entry = GetEntry(FindIdentifier(measure ? identifier.Left(3).view() : identifier.view()));
    if (!entry) return Text();
    Text fitted = value;
    if (measure) {
        // The decimals are the identifier's last digit: any other count makes
        // no identifier (and would pad the value without bound).
        if (decimals < 0 || decimals > 9) return Text();
        fitted = DoubleToText(TextToDouble(value), 18, decimals, true);
        fitted.Remove(u'.');
        if (fitted.GetLength() > entry->maximum) fitted = fitted.Right(entry->maximum);
        // The trailing Y becomes the decimals digit: "310Y" with 2 decimals turns into "3102".
        identifier = identifier.Left(identifier.GetLength() - 1) + IntToText(decimals);
    }
    // Short values are padded by ZeroPadText up to the minimum, and long ones keep their last
    // maximum characters.
    if (fitted.GetLength() < entry->minimum) {
        fitted = ZeroPadText(fitted, entry->minimum);
    } else if (fitted.GetLength() > entry->maximum) {
        fitted = fitted.Right(entry->maximum);
    }
    // Only a variable value shorter than its maximum needs a separator after it: "10" with "ABC"
    // (maximum 20) sets it, and a fixed "01" never does.
    separatorNeeded = !entry->fixed && fitted.GetLength() != entry->maximum;
    return identifier + fitted;
}

Gs1Parser::Parsed Gs1Parser::Parse(Text data) const {
    Parsed parsed;
    // A variable value: up to the separator (which goes with it), or the
    // longest value when there is none within reach.
    auto takeVariable = [&](const Entry& entry) {
        int end = data.Find(separator_);
        // With no separator, or one past the maximum, the value is the next maximum characters (or
        // fewer at the end), and parsing goes on right after them.
        if (end < 0 || end > entry.maximum) return TakeLeft(data, entry.maximum);
        Text value = data.Left(end);
        data = data.Mid(end + 1);
        return value;
    };
    while (!data.IsEmpty()) {
        int skipped = 0;
        while (skipped < data.GetLength() && data[skipped] == separator_) ++skipped;
        data = data.Mid(skipped);
        if (data.IsEmpty()) break;
        int index = -1;
        // Widths 2, 3 and 4 are tried in that order, and the first key found wins.
        for (int width = 2; width <= 4 && index < 0; ++width) index = FindIdentifier(data.Left(width).view());
        if (index < 0) {
            // An unknown identifier ends the parse; the elements read before it are kept.
            parsed.consumed = false;
            break;
        }
        const TableEntry& found = kTable[static_cast<std::size_t>(index)];
        Element element;
        element.key = Text(std::u16string_view(found.key.data(), static_cast<std::size_t>(found.width)));
        data = data.Mid(found.width);
        const Entry& entry = found.entry;
        if (element.key == Text(u"23")) {
            element.extra = TakeCharacter(data);
            // The digit sets the length: '2' takes 5 characters, and a non-digit takes 1.
            element.value = TakeLeft(data, 2 * DigitOf(element.extra) + 1);
        } else if (InKeyRange(element.key, u"310", u"369")) {
            // The digit places the decimal point among the six digits taken;
            // a digit above 6 puts it in front of them.
            element.extra = TakeCharacter(data);
            Text digits = TakeLeft(data, 6);
            // "310" with digit '3' and digits "000250" gives point 3, so the value is "000.250";
            // with digit '9' it is ".000250".
            int point = 6 - std::min(DigitOf(element.extra), 6);
            element.value = digits.Left(point) + u"." + digits.Mid(point);
        } else if (InKeyRange(element.key, u"390", u"393")) {
            element.extra = TakeCharacter(data);
            Text amount = takeVariable(entry);
            // Amount "12345" with digit '2' gives "123.45"; a digit past the length, such as '7'
            // on "12", gives ".12".
            int point = std::max(amount.GetLength() - DigitOf(element.extra), 0);
            element.value = amount.Left(point) + u"." + amount.Mid(point);
        } else if (element.key == Text(u"703")) {
            element.extra = TakeCharacter(data);
            element.value = takeVariable(entry);
        } else if (entry.fixed) {
            // In every fixed run the minimum equals the maximum, so this takes the full length, or
            // less when the data ends first.
            element.value = TakeLeft(data, entry.minimum);
        } else {
            element.value = takeVariable(entry);
        }
        parsed.elements.push_back(std::move(element));
    }
    return parsed;
}

}  // namespace wc
