// The variable store: values as texts, the numbers kept beside them, and a
// reader on another thread while the store is written.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/variable_store.h"

namespace wc {
namespace {

void ExpectReading(const ValueReading& reading, int asInt, double asReal, bool integerPath, const char* name) {
    EXPECT_EQ(reading.asInt, asInt) << name;
    EXPECT_DOUBLE_EQ(reading.asReal, asReal) << name;
    EXPECT_EQ(reading.integerPath, integerPath) << name;
}

TEST(VariableStore, NumbersAreWhatTheTextReadsAs) {
    struct Case {
        const char* name;
        const char16_t* text;
        int asInt;
        double asReal;
        bool integerPath;
    };
    const Case cases[] = {
        {"empty", u"", 0, 0.0, true},
        {"integer", u"12", 12, 12.0, true},
        {"negative", u"-7", -7, -7.0, true},
        {"four digits", u"9999", 9999, 9999.0, true},
        {"five digits", u"12345", 12345, 12345.0, false},
        {"decimals", u"1.5", 1, 1.5, false},
        {"exponent", u"2e3", 2, 2000.0, false},
        {"long fraction", u"0.3333333333", 0, 0.3333333333, false},
        {"leading space and tail", u" 42ab", 42, 42.0, false},
        {"no number", u"abc", 0, 0.0, true},
        {"byte view digit", u"\u0131", 1, 1.0, true},
        {"beyond 32 bits", u"99999999999", 2147483647, 99999999999.0, false},
    };
    VariableStore store(3);
    for (const Case& c : cases) {
        store.Set(1, Text(c.text), true, VariableStore::kNumeric);
        ExpectReading(store.Number(1), c.asInt, c.asReal, c.integerPath, c.name);
        ExpectReading(store.Number(1), c.asInt, c.asReal, c.integerPath, c.name);  // kept, not read again
        ExpectReading(ReadNumber(Text(c.text)), c.asInt, c.asReal, c.integerPath, c.name);
        EXPECT_EQ(store.Get(1), Text(c.text)) << c.name;
    }
}

// Plain decimals are read without the general readers: across signs, digit
// counts on both sides of the point and the edges of that shortcut, every
// reading must be bit for bit what atoi and atof give.
TEST(VariableStore, ReadingsAgreeWithTheGeneralReaders) {
    std::vector<Text> texts = {u"-",    u".",     u"-.5",  u"1.",   u"-0",   u"-0.0", u"007",  u"+5",
                               u" 5",   u"5 ",    u"1e5",  u"1.5.", u"--1",
                               u"999999999", u"1000000000", u"-2147483648", u"0.1", u"0.3",
                               u"123456789.123456", u"12345678.1234567", u"0.000000000000001",
                               u"9007199254740993", u"4.35", u"1.0000000001"};
    texts.push_back(Text(u"1\u0000" u"2", 3));  // the byte view ends at the zero unit
    std::uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>(state >> 33);
    };
    for (int i = 0; i < 3000; ++i) {
        std::u16string text = next() % 3 == 0 ? u"-" : u"";
        const int whole = next() % 11;
        const int decimals = next() % 9 - 1;  // -1: no point
        for (int d = 0; d < whole; ++d) text += static_cast<char16_t>(u'0' + next() % 10);
        if (decimals >= 0) text += u'.';
        for (int d = 0; d < decimals; ++d) text += static_cast<char16_t>(u'0' + next() % 10);
        texts.push_back(Text(text));
    }
    for (const Text& text : texts) {
        const ValueReading reading = ReadNumber(text);
        const std::string name = text.ToUtf8();
        EXPECT_EQ(reading.asInt, TextToInt(text)) << name;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(reading.asReal), std::bit_cast<std::uint64_t>(TextToDouble(text)))
            << name;
        const bool shortWhole = text.GetLength() < 5 && text.Find(u'.') < 0 && text.Find(u'e') < 0 &&
                                text.Find(u'E') < 0;
        EXPECT_EQ(reading.integerPath, shortWhole) << name;
    }
}

TEST(VariableStore, KeptNumbersFollowEveryChangeOfTheText) {
    VariableStore store(2);
    ExpectReading(store.Number(0), 0, 0.0, true, "new entry");
    store.Set(0, Text(u"5"), true, VariableStore::kNumeric);
    ExpectReading(store.Number(0), 5, 5.0, true, "first value");
    store.Set(0, Text(u"2.5"), false, 0);
    ExpectReading(store.Number(0), 2, 2.5, false, "rewritten without its flag");
    EXPECT_EQ(store.Flag(0), VariableStore::kNumeric);
    EXPECT_FALSE(store.Set(2, Text(u"9"), true, VariableStore::kNumeric));
    ExpectReading(store.Number(2), 0, 0.0, true, "outside the store");
    ExpectReading(store.Number(-1), 0, 0.0, true, "negative index");
    store.Clear();
    ExpectReading(store.Number(0), 0, 0.0, true, "cleared");
    EXPECT_EQ(store.Flag(0), VariableStore::kText);
    store.Set(0, Text(u"17"), true, VariableStore::kNumeric);
    ExpectReading(store.Number(0), 17, 17.0, true, "after clearing");
    // A reading handed with the text is kept as given; the next text without
    // one is read afresh.
    const ValueReading handed = ReadNumber(Text(u"1.25"));
    store.Set(0, Text(u"1.25"), true, VariableStore::kNumeric, &handed);
    ExpectReading(store.Number(0), 1, 1.25, false, "handed with its text");
    EXPECT_TRUE(store.Number(0).plainDecimal);
    store.Set(0, Text(u"7."), true, VariableStore::kNumeric);
    ExpectReading(store.Number(0), 7, 7.0, false, "written after a handed one");
    EXPECT_FALSE(store.Number(0).plainDecimal);
}

// A fill thread reads while the user-interface thread writes: every reading
// it sees belongs to one whole value, never to a mix of two.
TEST(VariableStore, AReaderOnAnotherThreadSeesWholeValues) {
    VariableStore store(1);
    store.Set(0, Text(u"1"), true, VariableStore::kNumeric);
    std::atomic<bool> writing{true};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (writing.load()) {
            ValueReading r = store.Number(0);
            const bool one = r.asInt == 1 && r.asReal == 1.0 && r.integerPath;
            const bool other = r.asInt == 22 && r.asReal == 22.5 && !r.integerPath;
            if (!one && !other) ++mixed;
            Text value = store.Get(0);
            if (value != Text(u"1") && value != Text(u"22.5")) ++mixed;
        }
    });
    for (int i = 0; i < 20000; ++i) store.Set(0, Text(i % 2 ? u"1" : u"22.5"), true, VariableStore::kNumeric);
    writing = false;
    reader.join();
    EXPECT_EQ(mixed.load(), 0);
}

}  // namespace
}  // namespace wc
