// Test-side readers of the pictures that the page-image drivers send: the
// PCX files inside TSPL, CPCL and EPL2 pages, the PCL mode-1 rows and the
// ZPL graphic field, each back to dot rows (true black, top row first), and
// a PBM writer that hands those rows to an outside barcode reader.
#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "one_bit_pictures.h"

namespace wc::test {

using DotRows = std::vector<std::vector<bool>>;

inline int Word16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

// A one-plane one-bit PCX file; a dot is black when its bit selects a
// black colour 0 of the header palette or a black colour 1. nullopt when
// the file does not hold its rows.
inline std::optional<DotRows> DecodePcx(const std::string& file) {
    if (file.size() < 128 || file[0] != '\x0A' || file[3] != 1 || file[65] != 1) return std::nullopt;
    const int width = Word16(file, 8) - Word16(file, 4) + 1;
    const int height = Word16(file, 10) - Word16(file, 6) + 1;
    const int bytesPerLine = Word16(file, 66);
    const bool zeroIsBlack = file[16] == 0 && file[17] == 0 && file[18] == 0;
    std::string data;
    for (std::size_t pos = 128; pos < file.size() && data.size() < std::size_t(bytesPerLine) * height;) {
        const std::uint8_t b = static_cast<std::uint8_t>(file[pos++]);
        if ((b & 0xC0) == 0xC0) {
            if (pos >= file.size()) return std::nullopt;
            data.append(b & 0x3F, file[pos++]);
        } else {
            data += static_cast<char>(b);
        }
    }
    if (data.size() < std::size_t(bytesPerLine) * height) return std::nullopt;
    DotRows rows;
    for (int y = 0; y < height; ++y) {
        std::vector<bool> row(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            const bool bit = (static_cast<std::uint8_t>(data[std::size_t(y) * bytesPerLine + x / 8]) & (0x80 >> (x % 8))) != 0;
            row[static_cast<std::size_t>(x)] = bit != zeroIsBlack;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A PCL raster page: the width and height commands, mode-1 transfers and
// one-row moves. nullopt for a transfer that does not decode to whole pairs.
inline std::optional<DotRows> DecodePclRaster(const std::string& page) {
    int width = 0;
    DotRows rows;
    std::size_t pos = 0;
    auto number = [&](std::size_t& at) {
        int n = 0;
        while (at < page.size() && page[at] >= '0' && page[at] <= '9') n = n * 10 + (page[at++] - '0');
        return n;
    };
    while ((pos = page.find('\x1B', pos)) != std::string::npos) {
        ++pos;
        if (page.compare(pos, 2, "*r") == 0 && pos + 2 < page.size() && std::isdigit(static_cast<unsigned char>(page[pos + 2]))) {
            std::size_t at = pos + 2;
            const int n = number(at);
            if (page[at] == 'S') width = n;
        } else if (page.compare(pos, 4, "*b1Y") == 0) {
            rows.emplace_back(static_cast<std::size_t>(width));
        } else if (page.compare(pos, 4, "*b1m") == 0) {
            std::size_t at = pos + 4;
            const int n = number(at);
            if (page[at] != 'W' || n % 2 != 0) return std::nullopt;
            std::vector<std::uint8_t> bytes;
            for (int i = 0; i < n; i += 2) {
                bytes.insert(bytes.end(), static_cast<std::uint8_t>(page[at + 1 + i]) + 1u,
                             static_cast<std::uint8_t>(page[at + 2 + i]));
            }
            rows.push_back(DotsOf(bytes, width));
            pos = at + 1 + n;
        }
    }
    return rows;
}

// The graphic field "^GFB,total,total,bytesPerRow," and its bytes; every
// dot of a row counts.
inline std::optional<DotRows> DecodeZplGraphic(const std::string& page) {
    const std::size_t head = page.find("^GFB,");
    if (head == std::string::npos) return std::nullopt;
    std::size_t at = head + 5;
    auto number = [&] {
        const std::size_t comma = page.find(',', at);
        const int n = std::stoi(page.substr(at, comma - at));
        at = comma + 1;
        return n;
    };
    const int total = number();
    if (number() != total) return std::nullopt;
    const int bytesPerRow = number();
    if (bytesPerRow <= 0 || total % bytesPerRow != 0 || at + total > page.size()) return std::nullopt;
    DotRows rows;
    for (int y = 0; y < total / bytesPerRow; ++y) {
        const std::string row = page.substr(at + std::size_t(y) * bytesPerRow, bytesPerRow);
        rows.push_back(DotsOf(std::vector<std::uint8_t>(row.begin(), row.end()), 8 * bytesPerRow));
    }
    return rows;
}

// The rows as a PBM picture with a white margin around, for zbarimg.
inline std::filesystem::path WritePbm(const std::filesystem::path& file, const DotRows& rows) {
    const int margin = 16;
    const int width = (rows.empty() ? 0 : static_cast<int>(rows[0].size())) + 2 * margin;
    std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(rows.size() + 2 * margin) + "\n";
    const std::string blank(static_cast<std::size_t>((width + 7) / 8), '\0');
    for (int m = 0; m < margin; ++m) pbm += blank;
    for (const auto& row : rows) {
        std::string line = blank;
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (row[x]) line[(x + margin) / 8] |= static_cast<char>(0x80 >> ((x + margin) % 8));
        }
        pbm += line;
    }
    for (int m = 0; m < margin; ++m) pbm += blank;
    WriteFile(file, pbm);
    return file;
}

inline DotRows ToDotRows(const std::vector<std::vector<std::uint8_t>>& rows, int width) {
    DotRows out;
    for (const auto& row : rows) out.push_back(DotsOf(row, width));
    return out;
}

}  // namespace wc::test
