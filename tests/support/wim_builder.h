// Builds small resource-only modules (the layout of a project's image
// library) for tests: a PE32 file with one ".rsrc" section holding the given
// resources, plus the resource forms of bitmaps, icons and icon groups.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace wc::test {

struct ResourceItem {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    std::vector<std::uint8_t> data;
};

namespace wim_detail {

inline void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    if (out.size() < at + 2)
        out.resize(at + 2, 0);
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
}

inline void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

inline std::size_t Align(std::size_t v, std::size_t a) { return (v + a - 1) / a * a; }

}  // namespace wim_detail

// Offsets of the built module that tests corrupt on purpose.
struct ModuleLayout {
    std::size_t peHeader = 0x80;
    std::size_t sectionTable = 0;
    std::size_t resourceStart = 0x200;
};

inline constexpr std::uint32_t kTestSectionRva = 0x1000;

// A resource section whose directory starts at kTestSectionRva.
inline std::vector<std::uint8_t> BuildResourceSection(const std::vector<ResourceItem>& items) {
    using namespace wim_detail;
    std::map<std::uint16_t, std::map<std::uint16_t, const ResourceItem*>> tree;
    for (const ResourceItem& item : items)
        tree[item.type][item.id] = &item;

    // Directories first (root, one per type, one language directory per
    // resource), then the data entries, then the data.
    std::size_t size = 16 + 8 * tree.size();
    std::map<std::uint16_t, std::size_t> typeDirs;
    for (auto& [type, ids] : tree) {
        typeDirs[type] = size;
        size += 16 + 8 * ids.size();
    }
    std::map<const ResourceItem*, std::size_t> languageDirs;
    for (auto& [type, ids] : tree)
        for (auto& [id, item] : ids) {
            languageDirs[item] = size;
            size += 16 + 8;
        }
    std::map<const ResourceItem*, std::size_t> dataEntries;
    for (auto& [item, dir] : languageDirs) {
        dataEntries[item] = size;
        size += 16;
    }
    std::map<const ResourceItem*, std::size_t> dataAt;
    for (auto& [item, entry] : dataEntries) {
        size = Align(size, 4);
        dataAt[item] = size;
        size += item->data.size();
    }

    std::vector<std::uint8_t> out(size, 0);
    Put16(out, 14, std::uint32_t(tree.size()));
    std::size_t i = 0;
    for (auto& [type, ids] : tree) {
        Put32(out, 16 + 8 * i, type);
        Put32(out, 16 + 8 * i + 4, 0x80000000u | std::uint32_t(typeDirs[type]));
        std::size_t dir = typeDirs[type];
        Put16(out, dir + 14, std::uint32_t(ids.size()));
        std::size_t j = 0;
        for (auto& [id, item] : ids) {
            Put32(out, dir + 16 + 8 * j, id);
            Put32(out, dir + 16 + 8 * j + 4, 0x80000000u | std::uint32_t(languageDirs[item]));
            std::size_t lang = languageDirs[item];
            Put16(out, lang + 14, 1);
            Put32(out, lang + 16, 0x0409);
            Put32(out, lang + 20, std::uint32_t(dataEntries[item]));
            std::size_t entry = dataEntries[item];
            Put32(out, entry, kTestSectionRva + std::uint32_t(dataAt[item]));
            Put32(out, entry + 4, std::uint32_t(item->data.size()));
            std::copy(item->data.begin(), item->data.end(), out.begin() + std::ptrdiff_t(dataAt[item]));
            ++j;
        }
        ++i;
    }
    return out;
}

// A complete module file holding the resources.
inline std::vector<std::uint8_t> BuildResourceModule(const std::vector<ResourceItem>& items,
                                                     ModuleLayout* layout = nullptr) {
    using namespace wim_detail;
    std::vector<std::uint8_t> section = BuildResourceSection(items);
    std::vector<std::uint8_t> out(0x200, 0);
    out[0] = 'M';
    out[1] = 'Z';
    Put32(out, 0x3C, 0x80);
    std::size_t pe = 0x80;
    out[pe] = 'P';
    out[pe + 1] = 'E';
    std::size_t coff = pe + 4;
    Put16(out, coff, 0x01C2);       // machine: ARM Thumb
    Put16(out, coff + 2, 1);        // one section
    Put16(out, coff + 16, 224);     // optional header size
    Put16(out, coff + 18, 0x2102);  // executable, 32-bit, library
    std::size_t opt = coff + 20;
    Put16(out, opt, 0x10B);
    Put32(out, opt + 28, 0x10000000);  // image base
    Put32(out, opt + 32, 0x1000);      // section alignment
    Put32(out, opt + 36, 0x200);       // file alignment
    Put16(out, opt + 40, 4);           // operating system version
    Put16(out, opt + 48, 4);           // subsystem version
    Put32(out, opt + 56, std::uint32_t(kTestSectionRva + Align(section.size(), 0x1000)));
    Put32(out, opt + 60, 0x200);       // size of headers
    Put16(out, opt + 68, 9);           // subsystem: Windows CE GUI
    Put32(out, opt + 92, 16);          // data directories
    Put32(out, opt + 96 + 8 * 2, kTestSectionRva);
    Put32(out, opt + 96 + 8 * 2 + 4, std::uint32_t(section.size()));
    std::size_t table = opt + 224;
    const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    std::copy(name, name + 8, out.begin() + std::ptrdiff_t(table));
    Put32(out, table + 8, std::uint32_t(section.size()));
    Put32(out, table + 12, kTestSectionRva);
    Put32(out, table + 16, std::uint32_t(Align(section.size(), 0x200)));
    Put32(out, table + 20, 0x200);
    Put32(out, table + 36, 0x40000040);  // initialised data, readable
    out.insert(out.end(), section.begin(), section.end());
    out.resize(0x200 + Align(section.size(), 0x200), 0);
    if (layout) {
        layout->peHeader = pe;
        layout->sectionTable = table;
        layout->resourceStart = 0x200;
    }
    return out;
}

// A bitmap resource: the .bmp encoding without its 14-byte file header.
inline std::vector<std::uint8_t> BitmapResource(Image image) {
    std::vector<std::uint8_t> bmp;
    image.Encode(ImageFormat::Bmp, bmp);
    return std::vector<std::uint8_t>(bmp.begin() + 14, bmp.end());
}

// An icon image resource of 24 or 32 bits: the colour bitmap at doubled
// height, then the one-bit mask (set where alpha is below 128). A 32-bit
// icon keeps its alpha; withAlpha false writes alpha 0 everywhere, as icons
// made before alpha channels do.
inline std::vector<std::uint8_t> IconResource(const Image& image, int bitCount,
                                              bool withAlpha = true) {
    using namespace wim_detail;
    int w = image.Width();
    int h = image.Height();
    std::size_t stride = (std::size_t(w) * std::size_t(bitCount) + 31) / 32 * 4;
    std::size_t maskStride = (std::size_t(w) + 31) / 32 * 4;
    std::vector<std::uint8_t> out(40, 0);
    Put32(out, 0, 40);
    Put32(out, 4, std::uint32_t(w));
    Put32(out, 8, std::uint32_t(2 * h));
    Put16(out, 12, 1);
    Put16(out, 14, std::uint32_t(bitCount));
    Put32(out, 20, std::uint32_t((stride + maskStride) * std::size_t(h)));
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            Rgba c = image.GetPixel(x, y);
            std::size_t at = std::size_t(x) * std::size_t(bitCount / 8);
            row[at] = c.blue;
            row[at + 1] = c.green;
            row[at + 2] = c.red;
            if (bitCount == 32)
                row[at + 3] = withAlpha ? c.alpha : 0;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < w; ++x)
            if (image.GetPixel(x, y).alpha < 128)
                row[std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

struct IconGroupEntry {
    int size = 32;
    int bitCount = 32;
    std::uint16_t iconId = 1;
    std::size_t bytes = 0;
};

// An icon group resource listing icon images by id.
inline std::vector<std::uint8_t> IconGroupResource(const std::vector<IconGroupEntry>& entries) {
    using namespace wim_detail;
    std::vector<std::uint8_t> out(6, 0);
    Put16(out, 2, 1);
    Put16(out, 4, std::uint32_t(entries.size()));
    for (const IconGroupEntry& e : entries) {
        std::size_t at = out.size();
        out.resize(at + 14, 0);
        out[at] = std::uint8_t(e.size >= 256 ? 0 : e.size);
        out[at + 1] = std::uint8_t(e.size >= 256 ? 0 : e.size);
        Put16(out, at + 4, 1);
        Put16(out, at + 6, std::uint32_t(e.bitCount));
        Put32(out, at + 8, std::uint32_t(e.bytes));
        Put16(out, at + 12, e.iconId);
    }
    return out;
}

// A text resource: UTF-16 little-endian with a terminating zero.
inline std::vector<std::uint8_t> Utf16Resource(std::u16string_view text) {
    std::vector<std::uint8_t> out;
    for (char16_t unit : text) {
        out.push_back(std::uint8_t(unit));
        out.push_back(std::uint8_t(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

}  // namespace wc::test
