// Plain text for printer type -21 through a fake PrinterDll library in the
// program folder: the packets it receives, the order of its calls and the
// codes of its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "data/project_fixture.h"
#include "fake_library.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"

namespace wc {
namespace {

// Each test installs its own fake library before it expects any calls. The base supplies state_
// and Host, which maps a project path like "\\t.txt" to a real file.
class PrinterDllTest : public test::ProjectTestOn<ApplicationState> {
protected:
    void SetUp() override {
        ProjectTestOn::SetUp();
        // The expected error strings below, such as "795:Error opening printer!", are these
        // default print texts.
        state_.LoadDefaultPrintTexts();
        // The page: "abc" and the euro sign (0x80 in the ANSI template) in 12
        // columns, a line break, then "xyz".
        std::ofstream(Host(u"\\t.txt"), std::ios::binary)
            << "<PP 40 0 0 0 0 0><CT L 0 0 12>abc \x80</CT><BR><CT L 0 0 3>xyz</CT><EF>";
    }
    void TearDown() override {
        // The library is released first so that it is unloaded before the base tears down the
        // folder it was installed in.
        library_.reset();
        ProjectTestOn::TearDown();
    }
    void InstallLibrary(const char* build) {
        // The file is installed as libPrinterDll.so in the program folder, although the error
        // texts name PrinterDll.dll.
        library_ = std::make_unique<test::InstalledFakeLibrary>(build, "libPrinterDll.so");
        ASSERT_TRUE(library_->Loaded()) << dlerror();
        // set_ takes the results the fake returns for open, add, send, the zero-based send that
        // fails (-1 for none), and print, in that order.
        set_ = library_->Symbol<void (*)(int, int, int, int, int)>("FakePrinterDllSet");
        calls_ = library_->Symbol<const char* (*)()>("FakePrinterDllCalls");
        // These are the results that let a print succeed: open and add report 1, send and print
        // report 0, and no send fails.
        set_(1, 1, 0, -1, 0);
    }
    // Success and failure collapse into one string, so each expectation is a single comparison.
    std::string Print(const Text& printToFile = {}) {
        PrintJob job;
        job.appState = &state_;
        job.drivers = &drivers_;
        job.printerTypeCode = -21;
        if (!job.Print(u"\\t.txt", {}, {}, {}, {}, nullptr, 0, 0, {}, printToFile, ui::WindowHandle::None)) {
            return "error " + job.errorText.ToUtf8();
        }
        return "ok";
    }
    // Before a library is installed, calls_ is null and the log reads as empty.
    std::string Calls() { return calls_ ? calls_() : ""; }

    StandardPrintDrivers drivers_;
    std::unique_ptr<test::InstalledFakeLibrary> library_;
    void (*set_)(int, int, int, int, int) = nullptr;
    const char* (*calls_)() = nullptr;
};

TEST_F(PrinterDllTest, ThePageGoesOutInPacketsOfTenWideCharacters) {
    InstallLibrary(FAKE_PRINTER_DLL);
    ASSERT_EQ(Print(), "ok");
    // The 12-column line "abc €" gains 7 spaces. The first 10-character packet is "abc €" plus 5
    // spaces. The second packet is the 2 spaces left, CR LF and "xyz".
    EXPECT_EQ(Calls(),
              "open(0);add(abc <20AC>     );send;add(  \r\nxyz);send;print(30);close;");
    // A print-to-file name wins over the library.
    set_(1, 1, 0, -1, 0);
    ASSERT_EQ(Print(u"\\out.txt"), "ok");
    EXPECT_EQ(Calls(), "");
    // 12 columns, CR LF and "xyz" make 17 bytes, so the euro sign is written to the file as one
    // byte.
    EXPECT_EQ(std::filesystem::file_size(Host(u"\\out.txt")), 17u);
}

TEST_F(PrinterDllTest, FailuresCloseThePrinterAndReportTheirCodes) {
    InstallLibrary(FAKE_PRINTER_DLL);
    struct Case {
        const char* name;
        int open, add, send, sendToFail, print;
        const char* error;
        const char* calls;
    };
    const Case cases[] = {
        {"no printer", 0, 1, 0, -1, 0, "error 795:Error opening printer!", "open(0);"},
        {"packet refused", 1, 0, 0, -1, 0, "error 796:Error setting packet string for printer!",
         "open(0);add(abc <20AC>     );close;"},
        {"second send fails", 1, 1, 5, 1, 0, "error 797:Error sending data to printer (5)!",
         "open(0);add(abc <20AC>     );send;add(  \r\nxyz);send;close;"},
        {"print fails", 1, 1, 0, -1, -7, "error 799:Error sending data to printer (-7)!",
         "open(0);add(abc <20AC>     );send;add(  \r\nxyz);send;print(30);close;"},
    };
    for (const Case& c : cases) {
        set_(c.open, c.add, c.send, c.sendToFail, c.print);
        EXPECT_EQ(Print(), c.error) << c.name;
        EXPECT_EQ(Calls(), c.calls) << c.name;
    }
}

TEST_F(PrinterDllTest, AMissingLibraryOrEntryPointIsReported) {
    // No library is installed yet, so loading fails before any entry point is looked up.
    EXPECT_EQ(Print(), "error 798:Unable to load PrinterDll.dll!");
    InstallLibrary(FAKE_PRINTER_DLL_NO_SEND);
    EXPECT_EQ(Print(), "error 792:Error loading PrnDef_TextPacketSend function from dll!");
    EXPECT_EQ(Calls(), "") << "nothing is called before every entry point is bound";
}

}  // namespace
}  // namespace wc
