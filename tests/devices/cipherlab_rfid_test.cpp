// The CipherLab reader's RFID tag actions over the reader's fake library:
// the arguments each call hands over (the padded tag id, the buffer sizes),
// the data and counts written back, a result longer than the buffer, the
// library's result codes as messages and ids, and a missing library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "devices/rfid_page_fixture.h"
#include "devices/scanners/cipherlab.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

// Fixture for actions 449, 450 and 451. Its members are built in order: `fake` comes before
// `control`, which is constructed from it, so the declaration order at 38 and 39 must stay as it
// is. Every test runs inside `OnPage`. Only tests that call `Select` give the reader a library.
class CipherLabRfidTest : public test::RfidPageTest {
protected:
    CipherLabRfidTest() {
        RegisterCipherLabRfidActions();
        // The fake's setter takes a type, a tag, the bytes and the length that the fake's entry
        // points later hand back.
        set_ = control.Get<void (*)(int, int, const char*, int)>("FakeCipherLabSet");
    }
    ~CipherLabRfidTest() override {
        // The reader's global state is cleared before the handle is closed, so no later test finds
        // a handle that was already released.
        CipherLabReaderState::Reader().library = nullptr;
        if (selected_) dlclose(selected_);
    }

    // The reader's library, as its select action leaves it.
    void Select() {
        // `RTLD_NOLOAD` only returns a handle if the fake is already loaded, and then it adds a
        // reference. The `dlclose` in the destructor gives that reference back.
        selected_ = dlopen(fake.Path().c_str(), RTLD_NOW | RTLD_NOLOAD);
        CipherLabReaderState::Reader().library = selected_;
    }
    // The announced length is separate from the bytes. At 93 ten bytes are announced as 40 to test
    // a library that claims more than it wrote.
    void Answer(const char* bytes, int length) { set_(0, 0, bytes, length); }

    test::FakeVendorLibrary fake{FAKE_CIPHERLAB_LIBRARY};
    test::RfidFakeControl control{fake};
    void (*set_)(int, int, const char*, int) = nullptr;
    void* selected_ = nullptr;
};

// With no library selected, each action fails with -804 and names the entry point it could not
// find. Actions 449 and 450 share `ReadRfidData`, so they also share the message and id 1.1564.
TEST_F(CipherLabRfidTest, WithoutTheReaderSelectedTheEntryPointsAreMissing) {
    struct Case {
        int number;
        const char* message;
        const char* id;
    };
    const Case cases[] = {
        {449, "Error loading ReadRfidData function from CipherLab9xxxReaderDll_CE.dll!", "1.1564"},
        {450, "Error loading ReadRfidData function from CipherLab9xxxReaderDll_CE.dll!", "1.1564"},
        {451, "Error loading WriteRfidData function from CipherLab9xxxReaderDll_CE.dll!", "1.1573"},
    };
    OnPage([&] {
        for (const Case& c : cases) {
            ActionOutcome outcome = Run(c.number, Params({"0", "0", "4", "VAR(1)"}));
            EXPECT_EQ(outcome.code, -804) << c.number;
            EXPECT_EQ(outcome.message, c.message);
            EXPECT_EQ(outcome.id, c.id);
        }
    });
}

// For 450 the parameters are start, an unchecked second value, length, data variable, count
// variable, tag id and a last value. The recorded call shows start 4, length 16 and the last value
// 9 passed through. The buffer size is the length plus one, so 17 for a length of 16.
TEST_F(CipherLabRfidTest, ReadsHandTheirBuffersAndThePaddedTagId) {
    OnPage([&] {
        Select();
        // Called with the flag "1", the carriage return in "A\rB" is stored as the text `<13>`.
        Answer("A\rB", 3);
        EXPECT_EQ(Run(449, Params({"1", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "A<13>B");
        EXPECT_EQ(Run(449, Params({"\"1.0\"", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "A\rB") << "only the text 1 sets the flag";
        struct Case {
            const char* tagId;
            const char* passed;
        };
        // The tag id is always passed as twelve characters. "E0040100" is padded with '0' to
        // "E00401000000", an empty id becomes twelve zeros, and the sixteen-character id is cut
        // after its twelfth character.
        const Case cases[] = {
            {"E0040100", "E00401000000"}, {"", "000000000000"}, {"E0040100000012AB", "E00401000000"}};
        for (const Case& c : cases) {
            fake.Reset();
            Answer("0123456789", 10);
            EXPECT_EQ(Run(450, Params({"4", "0", "16", "VAR(2)", "VAR(3)", Quoted(c.tagId), "9"})).code, 0);
            EXPECT_EQ(fake.Calls(), std::vector<std::string>{"ReadRfidData 2 17 4 16 5 \"" + std::string(c.passed) +
                                                             "\" 9"});
            EXPECT_EQ(Var(2), "0123456789");
            EXPECT_EQ(Var(3), "10");
        }
        // `fake.Reset()` runs at the start of each case, so only the last case's call is left in
        // the record.
        EXPECT_EQ(fake.Calls().size(), 1u);
        fake.Reset();
        Run(449, Params({"0", "VAR(1)"}));
        // With no tag id and 0 as its last value, action 449 passes a null tag, a fixed 128 where
        // 450 passes its length and buffer size, and the last value 0.
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{"ReadRfidData 1 128 0 128 5 null 0"});
        // A library that reports more than the buffer holds: no byte beyond it.
        Answer("0123456789", 40);
        // A length of 4 gives a 5-byte buffer. The library claims 40 bytes, but the stored data
        // stops at "01234" and the stored count is 5, not 40.
        EXPECT_EQ(Run(450, Params({"0", "0", "4", "VAR(2)", "VAR(3)"})).code, 0);
        EXPECT_EQ(Var(2), std::string("01234"));
        EXPECT_EQ(Var(3), "5");
    });
}

TEST_F(CipherLabRfidTest, WritesReportTheLibrarysCount) {
    OnPage([&] {
        Select();
        // The text `<66>` in the data is turned into the byte 66, so "A<66>" reaches the library
        // as "AB". The tag "E004" is padded to twelve characters.
        EXPECT_EQ(Run(451, Params({"3", "1", Quoted("A<66>"), Quoted("E004"), "2", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "2");
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{"WriteRfidData \"AB\" 3 2 5 0 \"E00400000000\" 2"});
        fake.Reset();
        // An empty, unquoted tag id is also passed as twelve zeros. With 0 as the last value the
        // count written back is "0".
        EXPECT_EQ(Run(451, Params({"3", "0", Quoted(""), "", "0", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "0");
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{"WriteRfidData \"\" 3 0 5 0 \"000000000000\" 0"});
    });
}

// One result code can mean different things on read and write. For example, -280 has a text on
// read but only the plain form "Error reading tag (-280)!" on write. Codes without a text use that
// plain form with a space before the parenthesis. Every failure returns -903.
TEST_F(CipherLabRfidTest, ResultCodesHaveTheirMessagesAndIds) {
    struct Case {
        int number;
        const char* entry;
        int result;
        const char* message;
        const char* id;
    };
    const Case cases[] = {
        {449, "ReadRfidData", -101, "Error reading tag(-101)! Reader not initialized", "1.1565"},
        {449, "ReadRfidData", -280, "Error reading tag(-280)! Can not read tag", "1.1570"},
        {450, "ReadRfidData", -281, "Error reading tag(-281)! Read timeout", "1.1571"},
        {450, "ReadRfidData", -279, "Error reading tag (-279)!", "1.1572"},
        {451, "WriteRfidData", -278, "Error reading tag(-278)! No tag", "1.1589"},
        {451, "WriteRfidData", -279, "Error reading tag(-279)! Write timeout", "1.1581"},
        {451, "WriteRfidData", -280, "Error reading tag (-280)!", "1.1582"},
        {451, "WriteRfidData", -275, "Error reading tag(-275)! Get Data failed", "1.1577"},
    };
    OnPage([&] {
        Select();
        for (const Case& c : cases) {
            fake.SetResult(c.entry, c.result);
            // `VAR(1)` is set before each run, so the check at 142 shows that a failing call
            // writes none of its outputs.
            SetVar(1, u"kept");
            // Action 450 is given `VAR(1)` as both its data and its count target. Action 449 gets
            // its own two-value list at 138.
            std::string params = c.number == 451 ? Params({"0", "0", Quoted("x"), "", "0", "VAR(1)"})
                                                 : Params({"0", "0", "4", "VAR(1)", "VAR(1)"});
            ActionOutcome outcome = Run(c.number, c.number == 449 ? Params({"0", "VAR(1)"}) : params);
            EXPECT_EQ(outcome.code, -903) << c.number << " " << c.result;
            EXPECT_EQ(outcome.message, c.message);
            EXPECT_EQ(outcome.id, c.id);
            EXPECT_EQ(Var(1), "kept");
        }
    });
}

// Every start, length and last argument a project gives the tag actions, at
// the extremes: none crashes or overflows; a length beyond what a tag holds
// is refused as the library refuses an invalid length.
TEST_F(CipherLabRfidTest, ExtremeNumbersAreServedOrRefused) {
    OnPage([&] {
        Select();
        Answer("0123456789", 10);
        const std::vector<std::string> read = {"4", "0", "16", "VAR(2)", "VAR(3)", Quoted("E0040100"), "9"};
        const std::vector<std::string> write = {"4", "0", Quoted("AB"), Quoted("E0040100"), "9", "VAR(3)"};
        // Each entry names an action, its parameter list and the index of the value to push to the
        // extremes. For 450 the indexes are start 0, length 2 and last value 6. For 451 they are
        // start 0 and last value 4. The length entry also carries `kMaxTagDataBytes`.
        RunExtremes({{"450 start", 450, read, 0},
                     {"450 length", 450, read, 2, kMaxTagDataBytes, true},
                     {"450 last", 450, read, 6},
                     {"451 start", 451, write, 0},
                     {"451 last", 451, write, 4}});
        // A length of 2147483647 does not crash or overflow. It is reported with the library's
        // invalid-length text, -274, and id 1.1568.
        ActionOutcome tooLong = Run(450, Params({"4", "0", "2147483647", "VAR(2)", "VAR(3)"}));
        EXPECT_EQ(tooLong.message, "Error reading tag(-274)! Invalid length");
        EXPECT_EQ(tooLong.id, "1.1568");
    });
}

}  // namespace
}  // namespace wc
