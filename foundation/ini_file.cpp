// Reading and rewriting INI files.
#include "foundation/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "foundation/code_pages.h"
#include "platform/device_fs.h"

namespace wc {

namespace fs = std::filesystem;

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

// The section name of a header line: the text between "[" and the first "]".
Text HeaderName(const Text& line) {
    int close = line.Find(u']');
    return line.Mid(1, close - 1);
}

bool IsReadHeader(const Text& line) {
    return line.GetLength() > 0 && line[0] == u'[' && line[line.GetLength() - 1] == u']';
}

bool IsWriteHeader(const Text& line) {
    return line.GetLength() > 0 && line[0] == u'[' && line.Find(u']') >= 0;
}

// The key of an entry line (before the first "=", trailing blanks dropped);
// false for a line without "=".
bool EntryKey(const Text& line, Text& key) {
    int equals = line.Find(u'=');
    if (equals < 0) return false;
    key = line.Left(equals);
    key.TrimRight();
    return true;
}

// Writes the bytes to a new file beside the target and puts it in the
// target's place in one step; the target keeps its old content on failure.
// The new file has the target's permissions (a new target the umask's),
// less the group's and others' when it is to be its owner's alone.
bool ReplaceFile(const fs::path& target, const std::string& bytes, bool ownerOnly) {
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    struct stat old {};
    mode_t mode = 0644;
    if (stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;
    else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (ownerOnly) mode &= ~mode_t(S_IRWXG | S_IRWXO);
    if (ok) ok = fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok) unlink(pattern.c_str());
    return ok;
}

}  // namespace

bool IniFile::OpenRead(bool& missing) {
    missing = false;
    content_.clear();
    position_ = 0;
    atEnd_ = true;
    const fs::path host = ToHostPath(fileName_);
    std::error_code ec;
    if (!fs::exists(host, ec)) {
        missing = true;
        return false;
    }
    if (!fs::is_regular_file(host, ec)) return false;
    std::ifstream in(host, std::ios::binary);
    if (!in) return false;
    content_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    readUnicode = content_.size() >= 2 && static_cast<unsigned char>(content_[0]) == 0xFF &&
                  static_cast<unsigned char>(content_[1]) == 0xFE;
    position_ = readUnicode ? 2 : 0;
    atEnd_ = false;
    return true;
}

bool IniFile::ReadChar(char16_t& unit) {
    if (readUnicode) {
        if (position_ + 2 > content_.size()) return false;
        unit = static_cast<char16_t>(static_cast<unsigned char>(content_[position_]) |
                                     (static_cast<unsigned char>(content_[position_ + 1]) << 8));
        position_ += 2;
        return true;
    }
    if (position_ >= content_.size()) return false;
    unit = AnsiByteToChar(static_cast<unsigned char>(content_[position_]));
    position_ += 1;
    return true;
}

void IniFile::ReadLine(Line& line) {
    line.text.Empty();
    line.lineEnd.Empty();
    line.raw.clear();
    if (atEnd_) return;
    const std::size_t start = position_;
    const std::size_t unitSize = readUnicode ? 2 : 1;
    bool sawCr = false;
    std::size_t end = 0;
    for (;;) {
        char16_t unit = 0;
        if (!ReadChar(unit)) {
            atEnd_ = true;
            // A UTF-16 file can end in a stray odd byte, which is no character:
            // it is left out of the line, so text written after this line
            // stays aligned on whole units and reads back.
            end = position_;
            position_ = content_.size();
            break;
        }
        if (unit == kLf) {
            line.lineEnd += kLf;
            break;
        }
        if (unit == kCr) {
            if (sawCr) {
                position_ -= unitSize;
                break;
            }
            sawCr = true;
            line.lineEnd += kCr;
            continue;
        }
        if (sawCr) {
            position_ -= unitSize;
            break;
        }
        line.text += unit;
    }
    if (!atEnd_) end = position_;
    line.raw = content_.substr(start, end - start);
}

std::string IniFile::Encode(const Text& text) const {
    if (!writeUnicode) return TextToAnsiBuffer(text, true);
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text.view()) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

Text IniFile::ReadValue(const Text& section, const Text& key, const Text& defaultValue) {
    bool missing = false;
    if (!OpenRead(missing)) return defaultValue;
    bool inSection = false;
    Line line;
    Text found;
    bool haveValue = false;
    while (!atEnd_ && !haveValue) {
        ReadLine(line);
        if (IsReadHeader(line.text)) {
            inSection = HeaderName(line.text).EqualsNoCase(section);
            continue;
        }
        Text entryKey;
        if (inSection && EntryKey(line.text, entryKey) && entryKey.EqualsNoCase(key)) {
            found = line.text.Mid(line.text.Find(u'=') + 1);
            found.TrimLeft();
            haveValue = true;
        }
    }
    content_.clear();
    return haveValue ? found : defaultValue;
}

bool IniFile::WriteValue(const Text& section, const Text& key, const Text& value) {
    const Text entryLine = key + u"=" + value + u"\r\n";
    const Text header = u"[" + section + u"]\r\n";
    bool missing = false;
    if (!OpenRead(missing)) {
        // A file that exists but cannot be read is never replaced by one that
        // holds only the new entry.
        if (!missing) return false;
        std::string bytes = writeUnicode ? std::string("\xFF\xFE", 2) : std::string();
        bytes += Encode(header + entryLine);
        return ReplaceFile(ToHostPath(fileName_), bytes, holdsSecrets);
    }
    writeUnicode = readUnicode;
    std::string out = readUnicode ? std::string("\xFF\xFE", 2) : std::string();
    bool inTarget = false, sectionSeen = false, entryWritten = false;
    bool lastHadLineEnd = true;
    Line line;
    while (!atEnd_) {
        ReadLine(line);
        if (line.raw.empty()) continue;
        lastHadLineEnd = !line.lineEnd.IsEmpty();
        Text entryKey;
        if (!inTarget) {
            out += line.raw;
            // The entry goes only under a header the reader takes for one
            // ("[name]" alone on its line), so what is written reads back.
            if (!sectionSeen && IsReadHeader(line.text)) {
                inTarget = sectionSeen = HeaderName(line.text).EqualsNoCase(section);
            }
        } else if (IsWriteHeader(line.text)) {
            if (!entryWritten) {
                out += Encode(entryLine);
                entryWritten = true;
            }
            out += line.raw;
            inTarget = false;
        } else if (line.text.GetLength() > 0 && line.text[0] != u'[' &&
                   EntryKey(line.text, entryKey) && entryKey.EqualsNoCase(key)) {
            out += Encode(entryLine);
            entryWritten = true;
        } else {
            out += line.raw;
        }
    }
    content_.clear();
    // A last line without a line end gets one, so the new line stays its own.
    if (!lastHadLineEnd && (inTarget ? !entryWritten : !sectionSeen)) out += Encode(u"\r\n");
    if (inTarget && !entryWritten) out += Encode(entryLine);
    if (!sectionSeen) out += Encode(u"\r\n" + header + entryLine);
    return ReplaceFile(ToHostPath(fileName_), out, holdsSecrets);
}

}  // namespace wc
