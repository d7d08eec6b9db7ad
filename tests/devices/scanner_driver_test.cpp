// The vendor driver model on the test family's driver over fakes of the
// kit: the library is looked for under its mapped name in the program
// folder, a missing library or entry point is reported by name and leaves
// nothing loaded, every operation of an unloaded or closed driver is
// refused, and what a library hands back is read within its buffer.
#include <gtest/gtest.h>

#include "support/fake_vendor_control.h"
#include "support/temp_root.h"
#include "support/test_scanner.h"

namespace wc {
namespace {

using test::TestScanner;

// Every operation but the loading, each reporting what it returned.
const std::vector<std::pair<const char*, std::function<int(TestScanner&)>>>& Operations() {
    // Every entry returns the operation's status, so the loop can compare each one with
    // kNotInitialized. Open is given no window and message 1051.
    static const std::vector<std::pair<const char*, std::function<int(TestScanner&)>>> operations = {
        {"Open", [](TestScanner& s) { return s.Open(ui::WindowHandle::None, 1051); }},
        {"Close", [](TestScanner& s) { return s.Close(); }},
        {"StartScan", [](TestScanner& s) { return s.StartScan(true); }},
        {"CancelScan", [](TestScanner& s) { return s.CancelScan(); }},
        {"ReadBarcode",
         [](TestScanner& s) {
             Text data;
             SymbologyCode code = 0;
             return s.ReadBarcode(0, false, data, code);
         }},
        {"SetEnabledSymbologies", [](TestScanner& s) { return s.SetEnabledSymbologies({}); }},
        {"GetEnabledSymbologies",
         [](TestScanner& s) {
             std::vector<SymbologyCode> codes;
             return s.GetEnabledSymbologies(codes);
         }},
        {"GetScanData", [](TestScanner& s) { return s.GetScanData(); }},
    };
    return operations;
}

TEST(ScannerDriver, AMissingLibraryOrEntryPointIsNamedAndLeavesNothingLoaded) {
    test::TempRoot root;
    TestScanner scanner;
    // With no fake library in the temp root, loading fails with kLibraryNotLoadable. The text
    // first names TestScan.dll, then gives the loader's reason, which mentions libTestScan.so.
    EXPECT_EQ(scanner.LoadLibrary(), kLibraryNotLoadable);
    EXPECT_TRUE(scanner.ErrorText().StartsWith(u"Error Loading TestScan.dll!\r\n")) << scanner.ErrorText().ToUtf8();
    EXPECT_NE(scanner.ErrorText().Find(u"libTestScan.so"), -1) << "the loader's reason follows";
    EXPECT_FALSE(scanner.Loaded());

    {
        // This fake library lacks TSC_Read, so loading stops at that entry point and names it.
        // Nothing is left loaded, and nothing in the library is called.
        test::FakeVendorLibrary partial(FAKE_TEST_SCAN_NO_READ);
        ASSERT_TRUE(partial.Loaded());
        EXPECT_EQ(scanner.LoadLibrary(), kEntryPointMissing);
        EXPECT_EQ(scanner.ErrorText(), Text(u"Error loading TestScan.dll function TSC_Read!"));
        EXPECT_FALSE(scanner.Loaded());
        EXPECT_EQ(scanner.Open(ui::WindowHandle::None, 1051), kNotInitialized);
        EXPECT_TRUE(partial.Calls().empty()) << "nothing of the library was called";
    }

    test::FakeVendorLibrary whole(FAKE_TEST_SCAN);
    EXPECT_EQ(scanner.LoadLibrary(), kScannerOk);
    EXPECT_TRUE(scanner.Loaded());
    // The earlier refused Open set "API not initialized!", and the successful load does not clear
    // it.
    EXPECT_EQ(scanner.ErrorText(), Text(u"API not initialized!")) << "a success leaves the last failure's text";
}

TEST(ScannerDriver, EveryOperationOfAnUnloadedOrClosedDriverIsRefused) {
    test::TempRoot root;
    test::FakeVendorLibrary fake(FAKE_TEST_SCAN);
    TestScanner scanner;
    // Each operation runs twice: once unloaded, and once loaded but not opened. Open is skipped on
    // the loaded pass, where it would succeed.
    for (bool loaded : {false, true}) {
        if (loaded) {
            ASSERT_EQ(scanner.LoadLibrary(), kScannerOk);
        }
        for (const auto& [name, operation] : Operations()) {
            if (loaded && std::string(name) == "Open") continue;
            EXPECT_EQ(operation(scanner), kNotInitialized) << name << (loaded ? " while closed" : " unloaded");
            EXPECT_EQ(scanner.ErrorText(), Text(u"API not initialized!")) << name;
        }
    }
    // None of the refused operations reached the library.
    EXPECT_TRUE(fake.Calls().empty());
    ASSERT_EQ(scanner.Open(ui::WindowHandle::None, 1051), kScannerOk);
    // Unloading an opened driver also closes it, so a later Close is refused as not initialised.
    scanner.UnloadLibrary();
    EXPECT_EQ(scanner.Close(), kNotInitialized) << "unloading closes";
}

TEST(ScannerDriver, WhatALibraryHandsBackIsReadWithinItsBuffer) {
    const char16_t unended[4] = {u'A', u'B', u'C', u'D'};
    // The length bounds a buffer without a zero; a zero inside the length ends the text early.
    EXPECT_EQ(TextFromVendorBuffer(unended, 4), Text(u"ABCD")) << "no zero: the buffer's end ends it";
    EXPECT_EQ(TextFromVendorBuffer(u"AB\0CD", 5), Text(u"AB"));
    const char bytes[3] = {'\xE9', 'x', 'y'};
    // Only the first 2 of the 3 bytes are read, and each byte becomes one character, so 0xE9
    // becomes U+00E9.
    EXPECT_EQ(TextFromVendorBuffer(bytes, 2), Text(u"\u00E9x")) << "one character per byte";
    std::vector<std::int32_t> many(300, 7);
    // 300 codes are cut to kMaxSymbologyCodes, and a negative count gives no codes at all.
    EXPECT_EQ(CodesFromVendorArray(many.data(), 300).size(), kMaxSymbologyCodes);
    EXPECT_TRUE(CodesFromVendorArray(many.data(), -1).empty());
}

TEST(ScannerDriver, ALabelLongerThanTheScanBufferIsCut) {
    test::TempRoot root;
    test::FakeVendorLibrary fake(FAKE_TEST_SCAN);
    TestScanner scanner;
    ASSERT_EQ(scanner.LoadLibrary(), kScannerOk);
    ASSERT_EQ(scanner.Open(ui::WindowHandle::None, 1051), kScannerOk);
    // The label of 300 units is longer than the scan buffer.
    fake.SetLabel(std::u16string(300, u'9'), -14);
    Text data;
    SymbologyCode code = 0;
    ASSERT_EQ(scanner.ReadBarcode(500, false, data, code), kScannerOk);
    // The data is cut to one unit less than kScanBufferUnits. The last recorded call carries the
    // timeout 500, 0 for the false flag, and 128.
    EXPECT_EQ(data.GetLength(), TestScanner::kScanBufferUnits - 1);
    EXPECT_EQ(code, -14);
    EXPECT_EQ(fake.Calls().back(), "TSC_Read 500 0 128");
}

}  // namespace
}  // namespace wc
