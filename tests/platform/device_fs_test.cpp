/*
 * Tests the mapping between device paths and host paths under the test root, the reduction of
 * outside names to safe relative names, joining inside a folder without escaping through a link,
 * and the naming and loading of shared libraries.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/device_fs.h"
#include "platform/shared_library.h"
#include "support/temp_root.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

TEST(DevicePaths, MapIntoTheRootWithCaseInsensitiveLookup) {
    test::TempRoot root;
    fs::create_directories(root.path() / "ToPDA");
    std::ofstream(root.path() / "ToPDA" / "Demo.WZP") << "x";

    // Either slash works as a separator, and an existing entry is found whatever the case; the
    // host path keeps the case on disk.
    EXPECT_EQ(ToHostPath(u"\\topda\\DEMO.wzp"), root.path() / "ToPDA" / "Demo.WZP");
    // A name with nothing on disk keeps the case it was given.
    EXPECT_EQ(ToHostPath(u"/ToPDA/new.txt"), root.path() / "ToPDA" / "new.txt");
    EXPECT_EQ(ToHostPath(u"Wendrel.wdb"), root.path() / "Wendrel.wdb");
    EXPECT_EQ(ToHostPath(u"\\"), root.path());
    // ".." at the root stays at the root, so the path cannot climb out of it.
    EXPECT_EQ(ToHostPath(u"\\..\\..\\etc\\passwd"), root.path() / "etc" / "passwd");
    EXPECT_EQ(ToDevicePath(root.path() / "ToPDA" / "Demo.WZP"), Text(u"\\ToPDA\\Demo.WZP"));
    // A host path outside the root has no device path.
    EXPECT_FALSE(ToDevicePath("/somewhere/else").has_value());
}

TEST(DevicePaths, OutsideNamesAreReducedToSafeNames) {
    struct Case { const char16_t* in; const char16_t* out; };
    const Case cases[] = {
        {u"report.txt", u"report.txt"},
        {u"..\\..\\evil.txt", u"evil.txt"},
        {u"/etc/passwd", u"etc\\passwd"},
        {u"C:\\Windows\\x.dll", u"Windows\\x.dll"},
        {u"a/./b/../c", u"a\\b\\c"},
        {u"name:stream", u"namestream"},
        {u"...", u""},
        {u"dir\\ file . ", u"dir\\file"},
    };
    // Drive prefixes, "." and ".." are dropped, colons removed and trailing spaces or dots
    // trimmed; a name with nothing left, like "...", becomes empty.
    for (const auto& c : cases) EXPECT_EQ(SafeRelativeName(c.in), Text(c.out)) << Text(c.in).ToUtf8();
    // Only the last component is kept.
    EXPECT_EQ(SafeFileName(u"x/y/z.bin"), Text(u"z.bin"));
}

TEST(DevicePaths, JoinInsideRefusesEscapeThroughALink) {
    test::TempRoot root;
    fs::create_directories(root.path() / "in");
    fs::create_directories(root.path() / "out");
    fs::create_directory_symlink(root.path() / "out", root.path() / "in" / "link");
    // The leading ".." is dropped, so the file lands inside; a link that leads out, or ".." alone,
    // gives no path.
    EXPECT_EQ(JoinInside(root.path() / "in", u"../a.txt"), root.path() / "in" / "a.txt");
    EXPECT_FALSE(JoinInside(root.path() / "in", u"link/a.txt").has_value());
    EXPECT_FALSE(JoinInside(root.path() / "in", u"..").has_value());
}

TEST(SharedLibraries, DeviceNamesMapToSharedObjects) {
    // The folder and a .dll extension of any case are dropped, then lib and .so added; a name
    // already ending in .so is kept.
    EXPECT_EQ(HostLibraryName(u"ScanAPI.dll"), "libScanAPI.so");
    EXPECT_EQ(HostLibraryName(u"\\Windows\\USI.DLL"), "libUSI.so");
    EXPECT_EQ(HostLibraryName(u"libz.so"), "libz.so");
    EXPECT_EQ(HostLibraryName(u"NURAPI"), "libNURAPI.so");
}

TEST(SharedLibraries, LoadsFromTheProgramFolderFirst) {
    test::TempRoot root;
    // FAKE_DEVICE_LIBRARY is a path from the build; its copy in the test root is found below
    // although it is asked for as "fakedevice.DLL".
    fs::copy_file(FAKE_DEVICE_LIBRARY, root.path() / "libFakeDevice.so");
    std::string error;
    LibraryHandle lib = OpenSharedLibrary(u"fakedevice.DLL", &error);
    ASSERT_NE(lib, nullptr) << error;
    auto answer = reinterpret_cast<int (*)()>(FindLibrarySymbol(lib, "FakeDeviceAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(FindLibrarySymbol(lib, "NoSuchEntry"), nullptr);
    CloseSharedLibrary(lib);

    // A failed open returns null and puts the reason in error.
    EXPECT_EQ(OpenSharedLibrary(u"NoSuchVendor.dll", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace wc
