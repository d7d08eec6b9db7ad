// Test-side pictures for the raster conversions: random one-bit pictures,
// the BMP files page rendering would save for them (with junk in the row
// padding and the pad bits, which no conversion may send as dots), and
// decoders that rebuild the dot rows from each raster form's bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace wc::test {

// Dots top row first; true is black.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::vector<bool>> rows;
};

// Runs of equal bytes mixed with noise, so that every coder path is taken.
inline Picture RandomPicture(int width, int height, std::mt19937& rng) {
    Picture picture{width, height, {}};
    std::uniform_int_distribution<int> percent(0, 99);
    bool dot = false;
    for (int y = 0; y < height; ++y) {
        std::vector<bool> row(static_cast<std::size_t>(width));
        const int noise = percent(rng) < 30 ? 50 : 3;
        for (int x = 0; x < width; ++x) {
            if (percent(rng) < noise) dot = !dot;
            row[static_cast<std::size_t>(x)] = dot;
        }
        picture.rows.push_back(std::move(row));
    }
    return picture;
}

inline void PutLittleEndian(std::string& out, std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A one-bit BMP header: 62-byte data offset, 40-byte information header,
// the colour table with black first (blackIsZero) or white first.
inline std::string BmpHeader(int width, int height, bool blackIsZero, std::uint32_t dataBytes) {
    std::string out = "BM";
    PutLittleEndian(out, 62 + dataBytes, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 62, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, dataBytes, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 2, 4);
    PutLittleEndian(out, 0, 4);
    out += blackIsZero ? std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8) : std::string("\xFF\xFF\xFF\x00\x00\x00\x00\x00", 8);
    return out;
}

inline int RowBytesOf(int width) { return (width + 7) / 8; }
inline int StrideOf(int width) { return (RowBytesOf(width) + 3) / 4 * 4; }

// The stored rows (each its stride long) of a picture, in file order.
inline std::string BmpRows(const Picture& picture, bool topFirst, bool blackIsZero, std::mt19937& rng) {
    std::string data;
    const int rowBytes = RowBytesOf(picture.width);
    const int stride = StrideOf(picture.width);
    std::uniform_int_distribution<int> junk(0, 255);
    for (int i = 0; i < picture.height; ++i) {
        const auto& row = picture.rows[static_cast<std::size_t>(topFirst ? i : picture.height - 1 - i)];
        for (int b = 0; b < stride; ++b) {
            if (b >= rowBytes) {
                data += static_cast<char>(junk(rng));
                continue;
            }
            int byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = 8 * b + bit;
                const bool set = x < picture.width ? row[static_cast<std::size_t>(x)] != blackIsZero : (junk(rng) & 1);
                if (set) byte |= 0x80 >> bit;
            }
            data += static_cast<char>(byte);
        }
    }
    return data;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteBmp(const std::filesystem::path& path, const Picture& picture, bool topFirst, bool blackIsZero,
                     std::mt19937& rng) {
    const std::string rows = BmpRows(picture, topFirst, blackIsZero, rng);
    WriteFile(path, BmpHeader(picture.width, picture.height, blackIsZero, static_cast<std::uint32_t>(rows.size())) + rows);
}

// Decoded rows as sent, one bit per dot, 1 black; strips are joined side
// by side. ok is false when the bytes do not follow the form.
struct Decoded {
    bool ok = true;
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<int> bandRows;   // rows per band, in output order
};

class ByteCursor {
public:
    explicit ByteCursor(const std::string& bytes) : bytes_(bytes) {}
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    int Peek() const { return AtEnd() ? -1 : static_cast<std::uint8_t>(bytes_[pos_]); }
    int Next() { return AtEnd() ? -1 : static_cast<std::uint8_t>(bytes_[pos_++]); }
    bool Expect(const std::string& want) {
        if (bytes_.compare(pos_, want.size(), want) != 0) return false;
        pos_ += want.size();
        return true;
    }
    int Word() {
        const int low = Next();
        const int high = Next();
        return low < 0 || high < 0 ? -1 : low + 256 * high;
    }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

// Adds a strip's rows beside the rows already decoded (a new strip starts
// again at the first row).
inline void PlaceStripRow(Decoded& out, int rowIndex, const std::vector<std::uint8_t>& bytes) {
    if (static_cast<std::size_t>(rowIndex) >= out.rows.size()) out.rows.resize(static_cast<std::size_t>(rowIndex) + 1);
    auto& row = out.rows[static_cast<std::size_t>(rowIndex)];
    row.insert(row.end(), bytes.begin(), bytes.end());
}

// Form A: bands of three bytes per column, top band first.
inline Decoded DecodeBitImage(const std::string& bytes) {
    Decoded out;
    ByteCursor in(bytes);
    while (!in.AtEnd()) {
        if (!in.Expect("\x1B\x24") || in.Word() < 0 || !in.Expect("\x1B\x2A\x21")) return {false, {}, {}};
        const int w = in.Word();
        std::vector<std::vector<std::uint8_t>> band(24, std::vector<std::uint8_t>(static_cast<std::size_t>((w + 7) / 8)));
        for (int x = 0; x < w; ++x) {
            for (int part = 0; part < 3; ++part) {
                const int byte = in.Next();
                if (byte < 0) return {false, {}, {}};
                for (int bit = 0; bit < 8; ++bit) {
                    if (byte & (0x80 >> bit)) band[static_cast<std::size_t>(8 * part + bit)][static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
                }
            }
        }
        if (!in.Expect(std::string("\x1B\x4A\x00", 3))) return {false, {}, {}};
        for (auto& row : band) out.rows.push_back(std::move(row));
        out.bandRows.push_back(24);
    }
    return out;
}

// Form B1: compressed bands, each strip closed by CR.
inline Decoded DecodeCompressedBands(const std::string& bytes) {
    Decoded out;
    ByteCursor in(bytes);
    int row = 0;
    while (!in.AtEnd()) {
        if (in.Peek() == 0x0D) {
            in.Next();
            row = 0;
            continue;
        }
        if (!in.Expect("\x1B\x58\x33")) return {false, {}, {}};
        const int rowBytes = in.Next();
        const int n = in.Next();
        for (int r = 0; r < n; ++r) {
            std::vector<std::uint8_t> data;
            while (static_cast<int>(data.size()) < rowBytes) {
                const int block = in.Next();
                if (block >= 0x81 && block <= 0xBE) {
                    for (int i = 0; i < block - 0x80; ++i) data.push_back(static_cast<std::uint8_t>(in.Next()));
                } else if (block >= 0xC3 && block <= 0xFE) {
                    data.insert(data.end(), static_cast<std::size_t>(block - 0xC0), static_cast<std::uint8_t>(in.Next()));
                } else {
                    return {false, {}, {}};
                }
            }
            if (static_cast<int>(data.size()) != rowBytes) return {false, {}, {}};
            PlaceStripRow(out, row++, data);
        }
        if (!in.Expect("\x1B\x58\x32") || in.Next() != n) return {false, {}, {}};
        out.bandRows.push_back(n);
    }
    return out;
}

// Form B2: GS v 0 bands, then CR.
inline Decoded DecodeRasterBands(const std::string& bytes) {
    Decoded out;
    ByteCursor in(bytes);
    while (in.Peek() != 0x0D) {
        if (!in.Expect(std::string("\x1D\x76\x30\x00", 4))) return {false, {}, {}};
        const int rowBytes = in.Word();
        const int n = in.Word();
        for (int r = 0; r < n; ++r) {
            std::vector<std::uint8_t> data;
            for (int i = 0; i < rowBytes; ++i) data.push_back(static_cast<std::uint8_t>(in.Next()));
            out.rows.push_back(std::move(data));
        }
        out.bandRows.push_back(n);
    }
    in.Next();
    if (!in.AtEnd()) return {false, {}, {}};
    return out;
}

// Form C: print information, then PackBits lines; each strip starts with
// its own print information.
inline Decoded DecodePackBitsLines(const std::string& bytes) {
    Decoded out;
    ByteCursor in(bytes);
    while (!in.AtEnd()) {
        if (!in.Expect(std::string("\x1B\x69\x7A\x86\x0A\x66\x00", 7))) return {false, {}, {}};
        const int h = in.Word() + 65536 * in.Word();
        if (!in.Expect(std::string("\x00\x00\x1B\x69\x64\x00\x00\x4D\x02", 9))) return {false, {}, {}};
        for (int r = 0; r < h; ++r) {
            if (!in.Expect(std::string("\x67\x00", 2))) return {false, {}, {}};
            int length = in.Next();
            std::vector<std::uint8_t> data;
            while (length > 0) {
                const int count = static_cast<std::int8_t>(in.Next());
                --length;
                if (count >= 0) {
                    for (int i = 0; i <= count; ++i) data.push_back(static_cast<std::uint8_t>(in.Next()));
                    length -= count + 1;
                } else if (count != -128) {
                    data.insert(data.end(), static_cast<std::size_t>(1 - count), static_cast<std::uint8_t>(in.Next()));
                    --length;
                }
            }
            if (length != 0) return {false, {}, {}};
            PlaceStripRow(out, r, data);
        }
        out.bandRows.push_back(h);
    }
    return out;
}

// Form D: ESC v bands whose data is one run-length stream per band; a
// strip ends when it has all h rows.
inline Decoded DecodeEscVBands(const std::string& bytes, int h) {
    Decoded out;
    ByteCursor in(bytes);
    int row = 0;
    while (!in.AtEnd()) {
        if (!in.Expect("\x1B\x76")) return {false, {}, {}};
        const int n = in.Next();
        const int rowBytes = in.Next();
        std::vector<std::uint8_t> data;
        while (static_cast<int>(data.size()) < n * rowBytes) {
            const int count = in.Next();
            if (count < 0) return {false, {}, {}};
            if (count < 0x80) {
                for (int i = 0; i <= count; ++i) data.push_back(static_cast<std::uint8_t>(in.Next()));
            } else {
                data.insert(data.end(), static_cast<std::size_t>(257 - count), static_cast<std::uint8_t>(in.Next()));
            }
        }
        if (static_cast<int>(data.size()) != n * rowBytes) return {false, {}, {}};
        for (int r = 0; r < n; ++r) {
            PlaceStripRow(out, row++, std::vector<std::uint8_t>(data.begin() + r * rowBytes, data.begin() + (r + 1) * rowBytes));
        }
        if (row >= h) row = 0;
        out.bandRows.push_back(n);
    }
    return out;
}

// The dots of a decoded row within the picture's width.
inline std::vector<bool> DotsOf(const std::vector<std::uint8_t>& row, int width) {
    std::vector<bool> dots(static_cast<std::size_t>(width));
    for (int x = 0; x < width && x / 8 < static_cast<int>(row.size()); ++x) {
        dots[static_cast<std::size_t>(x)] = (row[static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) != 0;
    }
    return dots;
}

// Decoded rows as a PBM picture of the given width with white margins
// around, for a barcode reader.
inline std::string PbmOf(const std::vector<std::vector<std::uint8_t>>& rows, int width, int margin) {
    const int fullWidth = width + 2 * margin;
    std::string pbm = "P4\n" + std::to_string(fullWidth) + " " + std::to_string(rows.size() + 2 * margin) + "\n";
    const std::string blank(static_cast<std::size_t>((fullWidth + 7) / 8), '\0');
    for (int m = 0; m < margin; ++m) pbm += blank;
    for (const auto& row : rows) {
        std::string line = blank;
        const std::vector<bool> dots = DotsOf(row, width);
        for (int x = 0; x < width; ++x) {
            if (dots[static_cast<std::size_t>(x)]) {
                line[static_cast<std::size_t>((x + margin) / 8)] |= static_cast<char>(0x80 >> ((x + margin) % 8));
            }
        }
        pbm += line;
    }
    for (int m = 0; m < margin; ++m) pbm += blank;
    return pbm;
}

}  // namespace wc::test
