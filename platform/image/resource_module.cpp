// Reading resources out of a PE module: the DOS stub points at the PE
// header, whose optional header names the resource directory by virtual
// address; the section table maps that address into the file. The resource
// directory is a three-level tree (type, name, language) of entries whose
// offsets count from the directory's start.
#include "platform/image/resource_module.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/image/codecs.h"

namespace wc {

namespace {

// The optional header's magic decides where the data directories begin: 96 bytes in for this
// value, 112 for the next.
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
// Slot 2 of the data directories is the resource table.
constexpr std::size_t kResourceDirectoryIndex = 2;
constexpr std::uintmax_t kMaxModuleBytes = std::uintmax_t(256) << 20;
// In an entry's target, the high bit marks a subdirectory. In its name field, the same bit marks a
// string name rather than a numeric id.
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000u;
constexpr std::uint32_t kNameFlag = 0x80000000u;
// A budget of entries for the whole tree walk, not for each directory.
constexpr std::size_t kMaxDirectoryEntries = 1 << 16;

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// File offset of a virtual address that lies inside a section's raw data,
// with the bytes left in that section.
std::optional<std::pair<std::size_t, std::size_t>> MapAddress(const std::vector<Section>& sections,
                                                              std::uint32_t rva, std::size_t fileSize) {
    // An address counts as inside a section when it falls below the larger of its virtual and raw
    // sizes. The subtraction runs only once rva is at least virtualAddress. Trace: virtualAddress
    // 0x1000, rawSize 0x200, rva 0x1100 gives offset rawOffset+0x100 with 0x100 bytes left.
    for (const Section& s : sections) {
        std::uint32_t extent = std::max(s.virtualSize, s.rawSize);
        if (rva < s.virtualAddress || rva - s.virtualAddress >= extent)
            continue;
        std::uint64_t delta = rva - s.virtualAddress;
        if (delta >= s.rawSize)
            return std::nullopt;  // in the section's zero-filled tail
        std::uint64_t offset = std::uint64_t(s.rawOffset) + delta;
        // The end is clipped to the file size, so a raw size that claims more than the file holds
        // cannot reach past bytes_.
        std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(s.rawOffset) + s.rawSize, fileSize);
        if (offset >= end)
            return std::nullopt;
        return std::make_pair(std::size_t(offset), std::size_t(end - offset));
    }
    // The first section that contains the address decides, even when the mapping fails.
    return std::nullopt;
}

}  // namespace

std::unique_ptr<ResourceModule> ResourceModule::Load(const std::filesystem::path& file,
                                                     std::string& error) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string() + ": " + ec.message();
        return nullptr;
    }
    // The size is checked before the buffer is allocated.
    if (size > kMaxModuleBytes) {
        error = "module too large: " + file.string();
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    return FromBytes(std::move(bytes), error);
}

std::unique_ptr<ResourceModule> ResourceModule::FromBytes(std::vector<std::uint8_t> bytes,
                                                          std::string& error) {
    // The bytes move into the module first, so every reader and every span below looks into
    // bytes_, which the module owns.
    std::unique_ptr<ResourceModule> module(new ResourceModule());
    module->bytes_ = std::move(bytes);
    codec::ByteReader in(module->bytes_);

    if (in.U8(0) != 'M' || in.U8(1) != 'Z') {
        error = "not a module file";
        return nullptr;
    }
    // The offset of the PE header sits in the DOS header at 0x3C.
    std::size_t pe = in.U32(0x3C);
    if (in.U32(pe) != 0x00004550) {  // "PE\0\0"
        error = "no PE header";
        return nullptr;
    }
    std::size_t coff = pe + 4;
    // The COFF header is 20 bytes. It holds the section count at +2 and the optional header size
    // at +16, and the optional header follows it.
    std::size_t sectionCount = in.U16(coff + 2);
    std::size_t optionalSize = in.U16(coff + 16);
    std::size_t optional = coff + 20;
    std::uint16_t magic = in.U16(optional);
    std::size_t directories = magic == kPe32Magic ? optional + 96
                              : magic == kPe32PlusMagic ? optional + 112
                                                        : 0;
    if (directories == 0 || in.failed()) {
        error = "unknown optional header";
        return nullptr;
    }
    // The count of data directories sits in the four bytes just before them.
    std::size_t directoryCount = in.U32(directories - 4);
    // Slot 2 must be counted, and its 8-byte entry must end inside the declared optional header.
    // Trace: for PE32 the entry ends at optional+120, so optionalSize 112 is refused.
    if (directoryCount <= kResourceDirectoryIndex ||
        directories + 8 * (kResourceDirectoryIndex + 1) > optional + optionalSize) {
        error = "module has no resources";
        return nullptr;
    }
    std::uint32_t resourceRva = in.U32(directories + 8 * kResourceDirectoryIndex);
    std::vector<Section> sections;
    // The section table follows the optional header, 40 bytes per section.
    std::size_t table = optional + optionalSize;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        std::size_t at = table + 40 * i;
        Section s;
        s.virtualSize = in.U32(at + 8);
        s.virtualAddress = in.U32(at + 12);
        s.rawSize = in.U32(at + 16);
        s.rawOffset = in.U32(at + 20);
        if (in.failed()) {
            error = "section table is truncated";
            return nullptr;
        }
        sections.push_back(s);
    }
    // Tested after the section table, so a truncated table is reported first.
    if (resourceRva == 0) {
        error = "module has no resources";
        return nullptr;
    }
    auto root = MapAddress(sections, resourceRva, module->bytes_.size());
    if (!root) {
        error = "resource directory lies outside the file";
        return nullptr;
    }
    // Everything in the directory is addressed from its start and must stay
    // inside the section that holds it.
    codec::ByteReader tree(std::span<const std::uint8_t>(module->bytes_).subspan(root->first, root->second));

    // Entries of one directory: (id, offset field), named entries skipped.
    // Directories may share subdirectories, so the walk has a budget that a
    // hostile tree cannot multiply.
    std::size_t budget = kMaxDirectoryEntries;
    // A directory has a 16-byte header with the named count at +12 and the id count at +14,
    // followed by 8-byte entries. Named entries are counted and read but not returned. Each
    // visited entry takes one unit of budget, across all calls.
    auto entriesOf = [&](std::size_t dir) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> list;
        std::size_t named = tree.U16(dir + 12);
        std::size_t ids = tree.U16(dir + 14);
        for (std::size_t i = 0; i < named + ids && budget > 0; ++i, --budget) {
            std::size_t at = dir + 16 + 8 * i;
            std::uint32_t name = tree.U32(at);
            std::uint32_t target = tree.U32(at + 4);
            // Stops at the first entry that would lie outside the resource section.
            if (tree.failed())
                break;
            if (!(name & kNameFlag))
                list.emplace_back(name, target);
        }
        return list;
    };

    // Level one is the type, level two the id, and level three the language. Only numeric entries
    // that point to subdirectories and fit 16 bits go further.
    for (auto [type, typeTarget] : entriesOf(0)) {
        if (!(typeTarget & kSubdirectoryFlag) || type > 0xFFFF)
            continue;
        for (auto [id, idTarget] : entriesOf(typeTarget & ~kSubdirectoryFlag)) {
            if (!(idTarget & kSubdirectoryFlag) || id > 0xFFFF)
                continue;
            auto languages = entriesOf(idTarget & ~kSubdirectoryFlag);
            // Only the first language is used, and it must be a data entry, not another directory.
            if (languages.empty() || (languages.front().second & kSubdirectoryFlag))
                continue;
            // The leaf is 16 bytes in from the tree start. Its RVA is module-wide, so it is mapped
            // through the sections rather than the tree.
            std::size_t leaf = languages.front().second;
            std::uint32_t dataRva = tree.U32(leaf);
            std::uint32_t dataSize = tree.U32(leaf + 4);
            if (tree.failed())
                continue;
            auto data = MapAddress(sections, dataRva, module->bytes_.size());
            // The data must fit inside the raw bytes of its section.
            if (!data || dataSize > data->second)
                continue;
            // emplace keeps the first entry when the same (type, id) pair turns up again.
            module->entries_.emplace(std::make_pair(std::uint16_t(type), std::uint16_t(id)),
                                     std::make_pair(data->first, std::size_t(dataSize)));
        }
    }
    return module;
}

std::optional<std::span<const std::uint8_t>> ResourceModule::Find(std::uint16_t type,
                                                                  std::uint16_t id) const {
    // The span points into bytes_ and stays valid as long as the module does.
    auto it = entries_.find({type, id});
    if (it == entries_.end())
        return std::nullopt;
    return std::span<const std::uint8_t>(bytes_).subspan(it->second.first, it->second.second);
}

bool ResourceModule::LoadBitmap(std::uint16_t id, Image& out, std::string& error) const {
    auto data = Find(kResourceBitmap, id);
    if (!data) {
        error = "no bitmap " + std::to_string(id);
        return false;
    }
    if (!codec::DecodeDib(*data, false, out, error)) {
        out.Clear();
        return false;
    }
    return true;
}

bool ResourceModule::LoadIcon(std::uint16_t groupId, int size, Image& out,
                              std::string& error) const {
    auto group = Find(kResourceGroupIcon, groupId);
    if (!group) {
        error = "no icon group " + std::to_string(groupId);
        return false;
    }
    // An icon group holds its type at +2, which must be 1, and the count at +4. Then come 14-byte
    // entries: width at +0 (0 stands for 256), bit count at +6, icon id at +12.
    codec::ByteReader in(*group);
    std::size_t count = in.U16(4);
    if (in.U16(2) != 1 || in.failed()) {
        error = "icon group " + std::to_string(groupId) + " is damaged";
        return false;
    }
    // Best entry: the requested size at the deepest colour; else the
    // smallest larger size; else the largest smaller one.
    int bestScore = -1;
    std::uint16_t bestId = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = 6 + 14 * i;
        int side = in.U8(at) == 0 ? 256 : in.U8(at);
        int bits = in.U16(at + 6);
        std::uint16_t iconId = in.U16(at + 12);
        if (in.failed())
            break;
        // Entries whose icon resource is missing are skipped, so the Find below always succeeds.
        if (!Has(kResourceIcon, iconId))
            continue;
        // Score layout: closeness in bits 20 and up, size rank in bits 8 to 19, depth in the low
        // byte. Trace for size 32: a 48 entry ranks 2 with 464, and a 64 entry ranks 2 with 448,
        // so 48 wins. A 16 entry ranks 1. With size 0, the smallest entry wins.
        int closeness = side == size ? 3 : side > size ? 2 : 1;
        int sizeRank = side >= size ? 512 - side : side;
        int score = (closeness << 20) | (sizeRank << 8) | std::min(bits, 255);
        // Strictly greater, so on a tie the earlier entry stays.
        if (score > bestScore) {
            bestScore = score;
            bestId = iconId;
        }
    }
    if (bestScore < 0) {
        error = "icon group " + std::to_string(groupId) + " has no usable icon";
        return false;
    }
    auto data = Find(kResourceIcon, bestId);
    // PNG-format entries decode through Image, while all others are read as DIB data.
    bool decoded = DetectImageFormat(*data) == ImageFormat::Png ? out.Decode(*data, ImageFormat::Png)
                                                                : codec::DecodeDib(*data, true, out, error);
    if (!decoded) {
        // Image::Decode reports through LastError, not error.
        if (error.empty())
            error = out.LastError();
        out.Clear();
        return false;
    }
    // Resampling happens only for a positive size. A size of 0 keeps the chosen entry as it is.
    if (size > 0 && (out.Width() != size || out.Height() != size) &&
        !out.Resample(size, size, ResampleMode::Bicubic)) {
        error = out.LastError();
        out.Clear();
        return false;
    }
    return true;
}

}  // namespace wc
