// Fuzzes the small readers of texts that come from projects, files and
// servers. The first byte picks the reader; the rest is its input, split at
// the first line feed where a reader takes two texts (a value and its
// pattern, a property name and its value, a record id and a type):
//   0  code pages: UTF-8, UTF-7 and ANSI decoding, and the UTF-7 round trip
//   1  dates and times through patterns, completion and calendar arithmetic
//   2  numbers: the integer and real readers and the number writers
//   3  colour texts and their round trip
//   4  task and contact properties by name, set and read back
//   5  the secrets file, read for a few names
//   6  multi-language texts read by record id and type (in-memory MFMLV)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/database_connection.h"
#include "data/multi_language_texts.h"
#include "data/query.h"
#include "foundation/code_pages.h"
#include "foundation/colour_texts.h"
#include "foundation/date_arithmetic.h"
#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "foundation/pim_property_maps.h"
#include "foundation/secrets.h"
#include "fuzz/fuzz_files.h"
#include "platform/message_box.h"
#include "platform/pim_items.h"

using namespace wc;

namespace {

struct Halves {
    std::string first;
    std::string second;
};

Halves Split(const std::string& bytes) {
    const std::size_t cut = bytes.find('\n');
    if (cut == std::string::npos) return {bytes, {}};
    return {bytes.substr(0, cut), bytes.substr(cut + 1)};
}

void CodePages(const std::string& bytes) {
    const int count = static_cast<int>(bytes.size());
    const Text utf8 = FromUtf8(bytes.data(), count);
    const Text utf7 = FromUtf7(bytes.data(), count);
    AnsiToText(bytes.data(), count, true);
    AnsiToText(bytes.data(), count, false);
    TextToAnsiBuffer(utf8, true);
    // The UTF-7 form reads back as the text up to its first U+0000.
    for (const Text& text : {utf8, utf7}) {
        const std::string seven = ToUtf7(text);
        const Text back = FromUtf7(seven.data(), static_cast<int>(seven.size()));
        const int zero = text.Find(u'\0');
        if (back != (zero < 0 ? text : text.Left(zero))) __builtin_trap();
        const std::string eight = ToUtf8(text);
        if (static_cast<int>(eight.size()) != Utf8Length(text)) __builtin_trap();
    }
}

void Dates(const std::string& bytes) {
    const Halves halves = Split(bytes);
    const Text text = Text::FromLatin1(halves.first);
    const Text pattern = Text::FromLatin1(halves.second);
    const Text date = ParseDate(text, pattern);
    const Text time = ParseTime(text, pattern);
    ParseDateTime(text, pattern);
    // A text the pattern accepts as a date reads back as a real date.
    if (!pattern.IsEmpty() && IsValidDate(text, pattern) && CompleteDateText(date) != date) __builtin_trap();
    IsValidTime(text, pattern);
    IsValidDateTime(text, pattern);
    FormatDate(text, pattern);
    FormatTime(text, pattern);
    FormatDateTime(text, pattern);
    const Text complete = CompleteDateText(text);
    if (complete.GetLength() != 8) __builtin_trap();
    CompleteTimeText(text);
    DateToIsoText(text);
    TimeToColonText(text);
    DateToLocaleShortText(text);
    DayOfWeekOfDate(text);
    AddDaysToDate(text, TextToInt(pattern));
    DaysBetweenDates(text, pattern);
    DayOfYear(text);
    WeekNumber(text);
    TimeDifference(text, pattern);
    Text outDate, outTime;
    UtcToLocalDateTime(date, time, outDate, outTime);
    LocalToUtcDateTime(date, time, outDate, outTime);
    const DateResult<std::int64_t> instant = LocalInstant(text, pattern);
    if (instant.ok()) LocalDateTimeOfInstant(instant.value, outDate, outTime);
}

void Numbers(const std::string& bytes) {
    const Halves halves = Split(bytes);
    const Text text = Text::FromLatin1(halves.first);
    const Text wide = Text::FromUtf8(halves.first);
    const int digits = halves.second.empty() ? 15 : static_cast<unsigned char>(halves.second[0]) % 20;
    const int decimals = halves.second.size() < 2 ? 2 : static_cast<signed char>(halves.second[1]) % 20;
    TextToInt(text);
    ViewToInt(wide.view());
    TextToLong(wide);
    TextToFloat(text);
    const double value = TextToDouble(text);
    const Text written = DoubleToText(value, digits, decimals, decimals > 0);
    std::string appended;
    AppendDoubleText(appended, value, digits, decimals, decimals > 0);
    if (Text::FromLatin1(appended) != written) __builtin_trap();
    RoundDouble(value, decimals);
    ZeroPadText(text, digits);
    ZeroPadNumber(TextToInt(text), digits);
}

void Colours(const std::string& bytes) {
    const Text text = Text::FromLatin1(bytes);
    const std::uint32_t colour = ParseColorText(text);
    ParseColorTextWhite(text);
    if (ParseColorText(ColorToText(colour)) != (colour & 0xFFFFFFu)) __builtin_trap();
}

void Properties(const std::string& bytes) {
    const Halves halves = Split(bytes);
    const Text name = Text::FromUtf8(halves.first);
    const Text value = Text::FromUtf8(halves.second);
    pim::MemoryTaskItem task;
    Text read;
    // A property that says it holds the value reads back as that text or,
    // for booleans, integers and dates, as the same value written anew.
    if (SetTaskProperty(task, name, value) == 1 && GetTaskProperty(task, name, read) == 1 &&
        SetTaskProperty(task, name, read) != 1) {
        __builtin_trap();
    }
    pim::MemoryContactItem contact;
    if (SetContactProperty(contact, name, value) == 1 &&
        (GetContactProperty(contact, name, read) != 1 || read != value)) {
        __builtin_trap();
    }
}

void Secrets(const std::string& bytes) {
    fuzz::FuzzRoot();
    SetSecretsFolder(u"\\");
    fuzz::WriteFuzzFile("wclient-secrets.ini", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    for (const char16_t* name : {u"ServerLinkKey", u"DataPlaceholderKey", u"", u"Secrets"}) {
        ReadSecret(name, u"default");
    }
}

struct Languages {
    DatabaseConnection connection;
    Languages() {
        Query query(&connection);
        if (!connection.Open(u":memory:", Text(), 1000, false) ||
            !query.Execute(u"Create Table MFMLV(MLVIDL Integer, MLVTYP Integer, MLVIDR Integer, MLVVAL Text)") ||
            !query.Execute(u"Insert Into MFMLV Values(1, 1, 10, 'one'), (1, 2, 11, 'two'), (2, 1, 10, 'uno')")) {
            __builtin_trap();
        }
    }
};

void MultiLanguage(const std::string& bytes) {
    static Languages languages;
    const Halves halves = Split(bytes);
    const Text recordId = Text::FromUtf8(halves.first);
    const Text type = Text::FromUtf8(halves.second);
    {
        Query query(&languages.connection);
        ReadMultiLanguageText(query, 1, recordId, type, Text());
    }
    {
        Query query(&languages.connection);
        OpenMultiLanguageTexts(query, 2, recordId, type, Text());
    }
    // Record ids and types are values, never statement text.
    Query count(&languages.connection);
    if (!count.Execute(u"Select Count(*) From MFMLV") || (count.MoveFirst(), count.IsEof()) ||
        count.GetFieldText(0) != u"3") {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const bool quiet = [] {
        SetMessageBoxHandler([](const Text&, const Text&, unsigned) { return kIdOk; });
        return true;
    }();
    (void)quiet;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 7) {
        case 0: CodePages(rest); break;
        case 1: Dates(rest); break;
        case 2: Numbers(rest); break;
        case 3: Colours(rest); break;
        case 4: Properties(rest); break;
        case 5: Secrets(rest); break;
        default: MultiLanguage(rest); break;
    }
    return 0;
}
