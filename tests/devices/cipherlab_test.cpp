// The CipherLab reader on a running page: its decode message to the form's
// own window carries a barcode or an RFID tag, fetched through the reader
// library's decode exports and written through the reader's references. The
// library is a small fake that answers what the test set.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "devices/scanners/scanners.h"
#include "forms/forms_fixture.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

// Fixture that loads the fake library locally and takes its setter and its record of the last RFID
// buffer size. It then registers the reader's drivers and builds page 1, whose `PAGEVN` event runs
// `S_(6)` and traces "scanned". Barcode references are written data first, then type, so a barcode
// lands as `VAR(2)` for the data and `VAR(1)` for the type. The three tag references receive the
// tag number, the data and the data again.
class CipherLabTest : public test::FormsTest {
protected:
    CipherLabTest() {
        library = dlopen(FAKE_CIPHERLAB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        set = reinterpret_cast<SetFunction>(dlsym(library, "FakeCipherLabSet"));
        lastRfidSize = reinterpret_cast<int (*)()>(dlsym(library, "FakeCipherLabLastRfidSize"));
        reader.decodeMessage = ui::RegisterWindowMessage(u"WM_DECODEDATA");
        reader.barcodes.references = {Text(u"VAR(2)"), Text(u"VAR(1)")};
        reader.tags.references = {Text(u"VAR(3)"), Text(u"VAR(4)"), Text(u"VAR(5)")};
        // With 16 here, the tag data is requested with a 17-byte buffer. The last step of the
        // first test checks this.
        reader.rfidDataLength = 16;
        reader.Register(DeviceDrivers());
        Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(6)"})}});
        Trace(1, -2, "S_(6)", 1, "scanned");
    }
    ~CipherLabTest() override {
        // The drivers are cleared before the library is closed, so no registered driver keeps a
        // handle that has been released.
        DeviceDrivers().Clear();
        if (library) dlclose(library);
    }
    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }

    using SetFunction = void (*)(int type, int tag, const char* bytes, int length);
    void* library = nullptr;
    SetFunction set = nullptr;
    int (*lastRfidSize)() = nullptr;
    CipherLabReader reader;
};

TEST_F(CipherLabTest, DecodeMessagesStoreBarcodesAndTagsThroughTheReadersReferences) {
    ASSERT_NE(library, nullptr) << dlerror();
    const std::string longLabel(300, 'x');
    struct Case {
        const char* name;
        bool loaded;
        bool skip;
        ui::WParam kind;
        int type, tag;
        std::string bytes;
        int length;
        std::vector<std::string> vars;   // VAR(1) to VAR(5) afterwards
        bool fired;
    };
    const std::vector<std::string> untouched(5, "");
    // Kind 7 is the barcode kind and kind 32 the tag kind. Kind 9 belongs to neither. A 300-byte
    // label announced as 300 is stored cut to 255 characters. A negative type, a length of -1, a
    // pending skip, a tag number below zero, another kind or a missing library each leave all five
    // variables empty and fire no event.
    const Case cases[] = {
        {"barcode", true, false, 7, 3, 0, "4711", 4, {"3", "4711", "", "", ""}, true},
        {"a length beyond the buffer", true, false, 7, 3, 0, longLabel, 300,
         {"3", std::string(255, 'x'), "", "", ""}, true},
        {"negative type", true, false, 7, -1, 0, "4711", 4, untouched, false},
        {"no data", true, false, 7, 3, 0, "", -1, untouched, false},
        {"skipped after a blocking read", true, true, 7, 3, 0, "4711", 4, untouched, false},
        {"tag skipped after a blocking read", true, true, 32, 0, 2, "E200", 4, untouched, false},
        {"tag", true, false, 32, 0, 2, "E200", 4, {"", "", "2", "E200", "E200"}, true},
        {"tag type negative", true, false, 32, 0, -1, "E200", 4, untouched, false},
        {"other kind", true, false, 9, 3, 2, "4711", 4, untouched, false},
        {"library not loaded", false, false, 7, 3, 0, "4711", 4, untouched, false},
    };
    StepDriver steps;
    for (const Case& c : cases) {
        steps.Then([&] {
            // All five variables are emptied before each message, so "untouched" means nothing was
            // written for that case.
            for (int n = 1; n <= 5; ++n) app.ProjectVariables.Set(n, Text(), true, 1);
            trace.clear();
            set(c.type, c.tag, c.bytes.c_str(), c.length);
            reader.library = c.loaded ? library : nullptr;
            reader.skipNextDecode = c.skip;
            // The message is posted, not sent, so its results are checked in the next step after
            // the page has handled it.
            ui::PostMessage(CurrentFormWindow(), reader.decodeMessage, c.kind, 0);
        }).Then([&] {
            for (int n = 1; n <= 5; ++n) EXPECT_EQ(Var(n), c.vars[n - 1]) << c.name << " VAR(" << n << ")";
            EXPECT_EQ(trace, c.fired ? std::vector<std::string>{"scanned"} : std::vector<std::string>{}) << c.name;
            // `skipNextDecode` is cleared after every message, including one that it caused to be
            // skipped.
            EXPECT_FALSE(reader.skipNextDecode) << c.name;
        });
    }
    steps.Then([&] {
        EXPECT_EQ(lastRfidSize(), 17) << "the tag data is asked with the configured length plus one";
        // The page ends with 5, which `RunMain` returns at 261 as proof that every step ran.
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    reader.library = nullptr;
}

TEST_F(CipherLabTest, ABarcodesTypeIsWrittenBeforeItsData) {
    ASSERT_NE(library, nullptr) << dlerror();
    // Both references point at `VAR(1)`, so the value left there shows which one was written last.
    reader.barcodes.references = {Text(u"VAR(1)"), Text(u"VAR(1)")};
    StepDriver steps;
    steps.Then([&] {
        set(3, 0, "4711", 4);
        reader.library = library;
        ui::PostMessage(CurrentFormWindow(), reader.decodeMessage, 7, 0);
    }).Then([&] {
        EXPECT_EQ(Var(1), "4711") << "the data, written last";
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    reader.library = nullptr;
}

TEST_F(CipherLabTest, TheDecodeMessageIsOnlyTheFormsInFront) {
    reader.library = library;
    // The last field says whether the message went to the form in front. With it false, neither
    // driver claims the message.
    DriverMessage message{reader.decodeMessage, 7, 0, ui::WindowHandle::None, false};
    EXPECT_EQ(reader.barcodes.Take(message), MessageTake::NotMine);
    EXPECT_EQ(reader.tags.Take(message), MessageTake::NotMine);
    message.toFormInFront = true;
    EXPECT_EQ(reader.barcodes.Take(message), MessageTake::Fetch);
    // With the flag set, kind 7 is fetched by the barcode driver. The tag driver still refuses it.
    EXPECT_EQ(reader.tags.Take(message), MessageTake::NotMine) << "a barcode is not the tag driver's";
    reader.library = nullptr;
}

}  // namespace
}  // namespace wc
