// Text streams over C streams on host files under the device root.
#include "system/text_streams.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/code_pages.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// The marks are unsigned bytes so they compare directly with what fread returns. The UTF-16 mark
// is also written out as is by the stream and whole-file writers.
constexpr unsigned char kUtf16Mark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

// Every open maps the device path to its host path first. The mode string goes to fopen unchanged,
// so callers pass binary modes to keep bytes as they are.
std::FILE* OpenHost(const Text& devicePath, const char* mode) {
    return std::fopen(ToHostPath(devicePath).c_str(), mode);
}

bool NeedsCode(char16_t unit) { return unit < 32 || unit == u'"' || unit == u'<'; }

// With escape, a tab (9) becomes "<9>" and a double quote (34) becomes "<34>". Without escape, or
// for any other unit, the unit is appended unchanged.
void AppendEscaped(Text& result, char16_t unit, bool escape) {
    if (escape && NeedsCode(unit)) {
        result += u"<" + IntToText(unit) + u">";
    } else {
        result += unit;
    }
}

// One character from the stream (two units for UTF-8 beyond the Basic
// Multilingual Plane); false at the end of the file or on a broken one.
bool ReadCharacter(std::FILE* stream, int encoding, Text& character) {
    // Emptied first, so a false return never leaves the previous call's character behind for the
    // caller's loop.
    character.Empty();
    // Little endian: the low byte comes first, so bytes 41 00 give U+0041. A lone last byte of the
    // file reads as the end.
    if (encoding == 1) {
        unsigned char pair[2];
        if (std::fread(pair, 1, 2, stream) != 2) return false;
        character += static_cast<char16_t>(pair[0] | (pair[1] << 8));
        return true;
    }
    if (encoding == 3) {
        // One character is asked for. The chunk reader must report 1 and produce at least one
        // unit, so both the end of the file and a decoding failure give false.
        int produced = 0;
        return ReadUtf8FileChunk(stream, character, 1, produced) == 1 && produced > 0;
    }
    // Any other encoding value takes the byte itself as the unit, so byte 0xE9 becomes U+00E9.
    int byte = std::fgetc(stream);
    if (byte == EOF) return false;
    character += static_cast<char16_t>(byte);
    return true;
}

bool ReadCount(std::FILE* stream, int encoding, int count, bool escape, Text& result) {
    // A count of zero or less consumes nothing and still succeeds, leaving the result as the
    // caller emptied it.
    if (count <= 0) return true;
    if (encoding == 3) {
        // In pieces, so a count of billions takes no buffer of its size: the
        // read ends with the file. A piece that comes back short met its end.
        constexpr int kPiece = 1 << 16;
        Text read;
        for (int left = count; left > 0;) {
            // A count of 100000 asks for 65536 units, then 34464.
            const int piece = std::min(left, kPiece);
            int produced = 0;
            if (ReadUtf8FileChunk(stream, read, piece, produced) != 1) return false;
            // A short piece means the file ended, so the loop stops with what it has instead of
            // asking again.
            if (produced < piece) break;
            left -= produced;
        }
        // Escaping runs once over the decoded text rather than per piece.
        result = escape ? EscapeCharacters(read) : read;
        return true;
    }
    Text character;
    // In UTF-16 and the 8-bit encoding each read yields exactly one unit, so only character[0] is
    // used. Reaching the end early still returns true, so a short read is no error here.
    for (int i = 0; i < count && ReadCharacter(stream, encoding, character); ++i) {
        AppendEscaped(result, character[0], escape);
    }
    return true;
}

// After a partial match breaks off, the characters matched so far go to the
// result as they are and matching starts afresh at the breaking character
// (which may itself begin the delimiter).
void ReadToDelimiter(std::FILE* stream, int encoding, const Text& delimiter, bool escape, Text& result) {
    // An empty delimiter would make delimiter[0] below index an empty text, so nothing is read at
    // all.
    if (delimiter.IsEmpty()) return;
    Text pending;
    Text character;
    while (ReadCharacter(stream, encoding, character)) {
        for (int i = 0; i < character.GetLength(); ++i) {
            char16_t unit = character[i];
            // `pending` holds the part of the delimiter matched so far. With delimiter "ab" and
            // input "aab", the second "a" breaks the match, so the first "a" goes to the result
            // and the second starts a new match that "b" completes.
            if (unit != delimiter[pending.GetLength()] && !pending.IsEmpty()) {
                result += pending;
                pending.Empty();
            }
            // When the whole delimiter has matched, the function returns without appending it. The
            // stream is left just after the delimiter.
            if (unit == delimiter[pending.GetLength()]) {
                pending += unit;
                if (pending.GetLength() == delimiter.GetLength()) return;
            } else {
                AppendEscaped(result, unit, escape);
            }
        }
    }
    // At the end of the file, a partly matched delimiter stays as text: "x\r" read up to "\r\n"
    // gives "x\r".
    result += pending;
}

}  // namespace

Text EscapeCharacters(const Text& text) {
    Text result;
    for (int i = 0; i < text.GetLength(); ++i) AppendEscaped(result, text[i], true);
    return result;
}

// Only the last backslash counts. For "\a\b\c.txt" only "\a\b" is made; a missing "\a" lets mkdir
// fail unreported. No backslash (-1) or a leading one (0) makes nothing.
void CreateParentFolder(const Text& devicePath) {
    int last = devicePath.ReverseFind(u'\\');
    if (last <= 0) return;
    ::mkdir(ToHostPath(devicePath.Left(last)).c_str(), 0777);
}

StreamOpen OpenTextStream(const Text& devicePath, int mode, int encoding, std::FILE*& stream) {
    stream = nullptr;
    // Indexed by mode - 1 after the range check below. "a+b" allows reads, and every write goes to
    // the end.
    static constexpr const char* kModes[] = {"rb", "wb", "a+b"};
    if (mode < 1 || mode > 3) return StreamOpen::CannotOpen;
    bool existed = true;
    // The probe records whether the file existed before "a+b" creates it. Only UTF-16 uses that
    // answer, to write a mark into new files alone.
    if (mode == 3 && encoding != 2) {
        std::FILE* probe = OpenHost(devicePath, "r");
        existed = probe != nullptr;
        if (probe) std::fclose(probe);
    }
    std::FILE* file = OpenHost(devicePath, kModes[mode - 1]);
    if (!file) return StreamOpen::CannotOpen;
    if (mode == 1 && encoding == 1) {
        unsigned char mark[2];
        // Fewer than two bytes are accepted, so an empty or one-byte file opens as UTF-16. Only
        // two bytes other than FF FE reject the file.
        if (std::fread(mark, 1, 2, file) == 2 && (mark[0] != kUtf16Mark[0] || mark[1] != kUtf16Mark[1])) {
            std::fclose(file);
            return StreamOpen::NotUnicode;
        }
    } else if (mode == 1 && encoding == 3) {
        unsigned char mark[3];
        std::size_t got = std::fread(mark, 1, 3, file);
        // Without a full mark the stream is rewound so no byte is lost. clearerr first drops the
        // end-of-file and error flags a short read may have set.
        if (got != 3 || mark[0] != kUtf8Mark[0] || mark[1] != kUtf8Mark[1] || mark[2] != kUtf8Mark[2]) {
            std::clearerr(file);
            std::fseek(file, 0, SEEK_SET);
        }
    } else if (encoding == 1 && (mode == 2 || (mode == 3 && !existed))) {
        // Flushing at once makes a failed mark show here rather than at a later write. The created
        // or truncated file stays behind.
        if (std::fwrite(kUtf16Mark, 1, 2, file) != 2 || std::fflush(file) != 0) {
            std::fclose(file);
            return StreamOpen::MarkNotWritten;
        }
    }
    stream = file;
    return StreamOpen::Opened;
}

bool ReadTextStream(std::FILE* stream, int encoding, std::optional<int> count, const Text& delimiter,
                    bool escape, Text& result) {
    result.Empty();
    // A present count wins, even 0, and the delimiter is then ignored.
    if (count) return ReadCount(stream, encoding, *count, escape, result);
    ReadToDelimiter(stream, encoding, delimiter, escape, result);
    return true;
}

bool WriteTextStream(std::FILE* stream, int encoding, const Text& text) {
    std::string bytes;
    // Each unit goes out low byte first, so U+20AC is written as AC 20. A surrogate pair goes out
    // as its two units.
    if (encoding == 1) {
        bytes.reserve(text.size() * 2);
        for (char16_t unit : text.str()) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    } else if (encoding == 3) {
        bytes = ToUtf8(text);
    } else {
        bytes = NarrowCopy(text);
    }
    // Empty text writes nothing, skips the positioning call, and succeeds.
    if (bytes.empty()) return true;
    // Reading and writing one stream need a positioning call between them.
    std::fseek(stream, 0, SEEK_CUR);
    // Each write is flushed, so a failure of the system to take the bytes is reported by this
    // call.
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
}

WholeFileRead ReadWholeTextFile(const Text& devicePath, int encoding, Text& text) {
    // The size comes from the file before it is opened. A mark's bytes are subtracted from it
    // below, so the read asks for exactly the rest.
    std::uint32_t size = GetFileSize(devicePath);
    std::FILE* file = OpenHost(devicePath, "rb");
    if (!file) return WholeFileRead::CannotOpen;
    if (encoding == 1) {
        unsigned char mark[2];
        std::size_t got = std::fread(mark, 1, 2, file);
        if (got == 2 && (mark[0] != kUtf16Mark[0] || mark[1] != kUtf16Mark[1])) {
            std::fclose(file);
            return WholeFileRead::NotUnicode;
        }
        // Fewer than two bytes pass the check, as with streams, and then nothing is subtracted.
        if (got == 2) size -= 2;
    } else if (encoding == 3) {
        unsigned char mark[3];
        if (std::fread(mark, 1, 3, file) == 3 && mark[0] == kUtf8Mark[0] && mark[1] == kUtf8Mark[1] &&
            mark[2] == kUtf8Mark[2]) {
            size -= 3;
        } else {
            std::clearerr(file);
            std::fseek(file, 0, SEEK_SET);
        }
    }
    std::vector<char> bytes(size);
    std::size_t got = size ? std::fread(bytes.data(), 1, size, file) : 0;
    std::fclose(file);
    // If the file shrank between the size query and the read, ShortRead is returned and `text`
    // keeps its old value.
    if (got != size) return WholeFileRead::ShortRead;
    if (encoding == 1) {
        // An odd byte count drops the final byte: 5 bytes give 2 units.
        std::u16string units(size / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) {
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                             (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        }
        text = Text(std::move(units));
    } else if (encoding == 3) {
        text = FromUtf8(bytes.data(), static_cast<int>(size));
    } else {
        text = AnsiToText(bytes.data(), static_cast<int>(size), false);
    }
    return WholeFileRead::Read;
}

WholeFileWrite WriteWholeTextFile(const Text& devicePath, int encoding, const Text& text) {
    // Any failure to make the folder surfaces as CannotOpen from the open below.
    CreateParentFolder(devicePath);
    std::FILE* file = OpenHost(devicePath, "wb");
    if (!file) return WholeFileWrite::CannotOpen;
    // The mark is written here because WriteTextStream writes none. UTF-8 files get no mark.
    if (encoding == 1 && std::fwrite(kUtf16Mark, 1, 2, file) != 2) {
        std::fclose(file);
        return WholeFileWrite::MarkNotWritten;
    }
    bool whole = WriteTextStream(file, encoding, text);
    // fclose always runs, even after a short write. Its own failure to write buffered bytes also
    // counts as ShortWrite.
    bool closed = std::fclose(file) == 0;
    return whole && closed ? WholeFileWrite::Written : WholeFileWrite::ShortWrite;
}

}  // namespace wc
