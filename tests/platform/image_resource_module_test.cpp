// The project image library: a resource-only module built by the test
// helper gives its raw resources, bitmaps and icons; damaged modules are
// refused with a reason.
#include <gtest/gtest.h>

#include <fstream>

#include "image_fixtures.h"
#include "platform/image/resource_module.h"
#include "support/temp_root.h"
#include "support/wim_builder.h"

namespace wc {
namespace {

using test::PatternImage;
using test::SamePixels;

// Wraps FromBytes so tests can either ignore the error text or collect it through error. The
// pointer is null when the module is refused.
std::unique_ptr<ResourceModule> Open(std::vector<std::uint8_t> bytes, std::string* error = nullptr) {
    std::string e;
    auto module = ResourceModule::FromBytes(std::move(bytes), e);
    if (error)
        *error = e;
    return module;
}

// For every size used, the probe points (1, 1) and (size-2, size-2) fall in the transparent
// quarter and in the red area.
Image TwoToneIcon(int size) {
    // Opaque red with a transparent top-left quarter.
    Image icon;
    icon.Create(size, size, 32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            icon.SetPixel(x, y, x < size / 2 && y < size / 2 ? Rgba{0, 0, 0, 0}
                                                              : Rgba{255, 0, 0, 255});
    return icon;
}

TEST(ResourceModule, FindsRawResourcesByTypeAndId) {
    std::vector<std::uint8_t> data = {1, 2, 3, 4, 5};
    // Id 11 appears under two types, and lookup uses type and id together, so bitmap 11 returns
    // its own 2 bytes.
    auto module = Open(test::BuildResourceModule({
        {kResourceRcData, 11, data},
        {kResourceRcData, 12, test::Utf16Resource(u"logo.png")},
        {kResourceBitmap, 11, {9, 9}},
    }));
    ASSERT_TRUE(module);
    auto found = module->Find(kResourceRcData, 11);
    ASSERT_TRUE(found);
    EXPECT_EQ(std::vector<std::uint8_t>(found->begin(), found->end()), data);
    // "logo.png" is 8 UTF-16 units, or 16 bytes, and the stored resource is two bytes longer.
    EXPECT_EQ(module->Find(kResourceRcData, 12)->size(), 18u);
    EXPECT_EQ(module->Find(kResourceBitmap, 11)->size(), 2u);
    EXPECT_FALSE(module->Has(kResourceRcData, 13));
    // The icon lookup fails even though id 11 exists under other types.
    EXPECT_FALSE(module->Has(kResourceIcon, 11));
}

TEST(ResourceModule, LoadsFromAFile) {
    test::TempRoot root;
    auto bytes = test::BuildResourceModule({{kResourceRcData, 1, {7}}});
    std::filesystem::path file = root.path() / "Sales.WIM";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    std::string error;
    auto module = ResourceModule::Load(file, error);
    ASSERT_TRUE(module) << error;
    EXPECT_TRUE(module->Has(kResourceRcData, 1));
    EXPECT_FALSE(ResourceModule::Load(root.path() / "Missing.WIM", error));
    // A missing file reports a reason that contains "cannot read".
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(ResourceModule, BitmapsDecodeAtTheirDepth) {
    Image eight = PatternImage(13, 7, 8);
    Image rgb = PatternImage(13, 7, 24);
    auto module = Open(test::BuildResourceModule({
        {kResourceBitmap, 1002, test::BitmapResource(eight)},
        {kResourceBitmap, 142, test::BitmapResource(rgb)},
    }));
    ASSERT_TRUE(module);
    for (auto [id, expected] : {std::pair<std::uint16_t, const Image*>{1002, &eight}, {142, &rgb}}) {
        Image image;
        std::string error;
        ASSERT_TRUE(module->LoadBitmap(id, image, error)) << error;
        EXPECT_EQ(image.BitsPerPixel(), expected->BitsPerPixel());
        EXPECT_TRUE(SamePixels(image, *expected));
    }
    Image image;
    std::string error;
    // An unknown bitmap id fails with this exact message.
    EXPECT_FALSE(module->LoadBitmap(7, image, error));
    EXPECT_EQ(error, "no bitmap 7");
}

TEST(ResourceModule, IconsTakeTheBestEntryOfTheirGroup) {
    Image small = TwoToneIcon(16);
    Image exact = TwoToneIcon(32);
    Image large = TwoToneIcon(48);
    auto smallBytes = test::IconResource(small, 32);
    // The 24-bit entry has no alpha channel, so its transparent quarter can come only from the
    // mask.
    auto exactBytes = test::IconResource(exact, 24);  // transparency through the mask
    auto largeBytes = test::IconResource(large, 32);
    auto module = Open(test::BuildResourceModule({
        {kResourceIcon, 1, smallBytes},
        {kResourceIcon, 2, exactBytes},
        {kResourceIcon, 3, largeBytes},
        {kResourceGroupIcon, 1000,
         test::IconGroupResource({{16, 32, 1, smallBytes.size()},
                                  {32, 24, 2, exactBytes.size()},
                                  {48, 32, 3, largeBytes.size()}})},
        {kResourceGroupIcon, 1001,
         test::IconGroupResource({{16, 32, 1, smallBytes.size()}, {48, 32, 3, largeBytes.size()}})},
        {kResourceGroupIcon, 1002, test::IconGroupResource({{16, 32, 1, smallBytes.size()}})},
    }));
    ASSERT_TRUE(module);

    struct Case {
        std::uint16_t group;
        int size;
    };
    // Group 1000 holds both requested sizes. Group 1001 has no 32-pixel entry and 1002 has only
    // 16, so their icons must be resized. Every result must have the requested size and alpha, a
    // transparent top-left and a red bottom-right.
    for (Case c : {Case{1000, 32}, Case{1000, 16}, Case{1001, 32}, Case{1002, 32}}) {
        SCOPED_TRACE("group " + std::to_string(c.group) + " at " + std::to_string(c.size));
        Image icon;
        std::string error;
        ASSERT_TRUE(module->LoadIcon(c.group, c.size, icon, error)) << error;
        EXPECT_EQ(icon.Width(), c.size);
        EXPECT_EQ(icon.Height(), c.size);
        ASSERT_TRUE(icon.HasAlpha());
        EXPECT_EQ(icon.GetPixel(1, 1).alpha, 0);
        EXPECT_EQ(icon.GetPixel(c.size - 2, c.size - 2), (Rgba{255, 0, 0, 255}));
    }
    Image icon;
    std::string error;
    ASSERT_TRUE(module->LoadIcon(1000, 32, icon, error));
    // An exact pixel match shows the 32-pixel entry was used as it is, with its mask turned into
    // alpha.
    EXPECT_TRUE(SamePixels(icon, exact));

    EXPECT_FALSE(module->LoadIcon(999, 32, icon, error));
    EXPECT_EQ(error, "no icon group 999");
}

TEST(ResourceModule, IconsWithoutAlphaUseTheirMaskAndPngIconsDecode) {
    Image picture = TwoToneIcon(32);
    // The false argument builds the entry whose transparency, by this test's name, lives only in
    // its mask.
    auto oldStyle = test::IconResource(picture, 32, false);
    std::vector<std::uint8_t> png;
    // The picture's own PNG bytes are stored directly as an icon entry.
    picture.Encode(ImageFormat::Png, png);
    auto module = Open(test::BuildResourceModule({
        {kResourceIcon, 1, oldStyle},
        {kResourceIcon, 2, png},
        {kResourceGroupIcon, 1, test::IconGroupResource({{32, 32, 1, oldStyle.size()}})},
        {kResourceGroupIcon, 2, test::IconGroupResource({{32, 32, 2, png.size()}})},
        {kResourceGroupIcon, 3, test::IconGroupResource({{32, 32, 9, 100}})},  // icon missing
    }));
    ASSERT_TRUE(module);
    for (std::uint16_t group : {1, 2}) {
        Image icon;
        std::string error;
        ASSERT_TRUE(module->LoadIcon(group, 32, icon, error)) << error;
        EXPECT_TRUE(SamePixels(icon, picture)) << group;
    }
    Image icon;
    std::string error;
    // Group 3's only entry names icon 9, which the module lacks, so the group has nothing to load.
    EXPECT_FALSE(module->LoadIcon(3, 32, icon, error));
    EXPECT_EQ(error, "icon group 3 has no usable icon");
}

TEST(ResourceModule, DamagedModulesAreRefusedWithAReason) {
    test::ModuleLayout layout;
    std::vector<std::uint8_t> good =
        test::BuildResourceModule({{kResourceRcData, 1, {1, 2, 3}}}, &layout);
    ASSERT_TRUE(Open(good));

    // Writes a 32-bit value low byte first, the byte order of the PE fields it overwrites.
    auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a module file"});
    cases.push_back({"text", {'M', 'Z', 'x'}, "no PE header"});
    auto farPe = good;
    // Offset 0x3C holds the PE header's position. Pointing it near 4 GiB places the header past
    // the end, which is reported like a file with no PE header.
    put32(farPe, 0x3C, 0xFFFFFFF0u);
    cases.push_back({"PE header outside", farPe, "no PE header"});
    auto magic = good;
    // peHeader+24 skips the 4-byte signature and the 20-byte file header, landing on the optional
    // header's magic.
    magic[layout.peHeader + 24] = 0x99;
    cases.push_back({"unknown optional header", magic, "unknown optional header"});
    auto sections = good;
    // peHeader+6 is the section count, and 65535 sections run past the file.
    sections[layout.peHeader + 6] = 0xFF;
    sections[layout.peHeader + 7] = 0xFF;
    cases.push_back({"section count", sections, "section table is truncated"});
    auto rawOffset = good;
    // sectionTable+20 is the first section's raw-data offset.
    put32(rawOffset, layout.sectionTable + 20, 0x7FFFFFF0u);
    cases.push_back({"section outside", rawOffset, "resource directory lies outside the file"});
    auto noResources = good;
    // Data directories start at offset 96 of a PE32 optional header, and entry 2, at +16, is the
    // resource directory. An RVA of zero means it is absent.
    put32(noResources, layout.peHeader + 24 + 96 + 16, 0);
    cases.push_back({"no resource directory", noResources, "module has no resources"});
    // Cutting at 0x100 bytes ends the file inside the section table, so this fails the same way as
    // too many sections.
    auto cut = std::vector<std::uint8_t>(good.begin(), good.begin() + 0x100);
    cases.push_back({"cut in the headers", cut, "section table is truncated"});

    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Open(c.bytes, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }

    // Damage inside the directory only loses the entries it touches.
    auto badEntry = good;
    std::size_t root = layout.resourceStart;
    // root+16 skips the directory header to the first entry, and +4 is that entry's offset, whose
    // high bit marks a subdirectory. The module still opens and only that entry is lost.
    put32(badEntry, root + 16 + 4, 0x80000000u | 0x7FFFFF00u);  // type directory far away
    auto module = Open(badEntry);
    ASSERT_TRUE(module);
    EXPECT_FALSE(module->Has(kResourceRcData, 1));
    auto badData = good;
    // The data entry follows the three directories (root, type, language).
    std::size_t dataEntry = root + (16 + 8) * 3;
    // Offset 4 of a data entry is its size; here it far exceeds the section.
    put32(badData, dataEntry + 4, 0x10000000u);  // size beyond the section
    module = Open(badData);
    ASSERT_TRUE(module);
    EXPECT_FALSE(module->Has(kResourceRcData, 1));
}

TEST(ResourceModule, AHostileDirectoryCannotMultiplyTheWalk) {
    // Every type entry points at the same type directory, whose entries all
    // point at the same language directory.
    std::vector<std::uint8_t> section(16 + 8 * 2000 + 16 + 8 * 2000 + 16 + 8 + 16 + 4, 0);
    // Little-endian writes into the hand-made section, with put32 built from two 16-bit halves.
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        section[at] = std::uint8_t(v);
        section[at + 1] = std::uint8_t(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    // The layout is a root directory with 2000 entries, a type directory with 2000 entries, a
    // language directory with one entry, and then a 16-byte data entry followed by its 4 data
    // bytes.
    std::size_t typeDir = 16 + 8 * 2000;
    std::size_t languageDir = typeDir + 16 + 8 * 2000;
    std::size_t dataEntry = languageDir + 16 + 8;
    // Offset 14 of a directory header is its count of id entries.
    put16(14, 2000);
    put16(typeDir + 14, 2000);
    for (std::uint32_t i = 0; i < 2000; ++i) {
        put32(16 + 8 * i, i);
        // Every root entry leads to the same type directory, and all of that directory's entries
        // lead to one language directory. Following each pointer would give 2000 × 2000 = 4
        // million paths.
        put32(16 + 8 * i + 4, 0x80000000u | std::uint32_t(typeDir));
        put32(typeDir + 16 + 8 * i, i);
        put32(typeDir + 16 + 8 * i + 4, 0x80000000u | std::uint32_t(languageDir));
    }
    put16(languageDir + 14, 1);
    // languageDir+16 is the only entry, and +4 is its offset. Without the high bit, that offset
    // names the data entry.
    put32(languageDir + 20, std::uint32_t(dataEntry));
    // The data's RVA is the section's RVA plus the position just past the 16-byte data entry,
    // where the 4 spare bytes lie.
    put32(dataEntry, test::kTestSectionRva + std::uint32_t(dataEntry + 16));
    put32(dataEntry + 4, 4);

    // Splice the hand-made section into a module built around a dummy one.
    test::ModuleLayout layout;
    auto bytes = test::BuildResourceModule({{kResourceRcData, 1, {}}}, &layout);
    // Everything from the resource start on is dropped, so the hand-made section replaces the
    // dummy one.
    bytes.resize(layout.resourceStart);
    bytes.insert(bytes.end(), section.begin(), section.end());
    auto setSize = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    // The section's virtual size (+8), its raw size (+16) and the resource directory's size are
    // all set to the new length, so no offset lies outside.
    setSize(layout.sectionTable + 8, std::uint32_t(section.size()));
    setSize(layout.sectionTable + 16, std::uint32_t(section.size()));
    setSize(layout.peHeader + 24 + 96 + 16 + 4, std::uint32_t(section.size()));
    auto module = Open(bytes);
    ASSERT_TRUE(module);
    // Entry ids are the loop counter, so type 0 with ids 0 and 1 exist. The test requires that
    // opening completes and finds them.
    EXPECT_TRUE(module->Has(0, 0));
    EXPECT_TRUE(module->Has(0, 1));
}

}  // namespace
}  // namespace wc
