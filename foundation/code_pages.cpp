// Conversions between texts and byte or wide buffers: truncation, and the
// ANSI, UTF-8 and UTF-7 code pages. UTF-8 uses the text type's own codec;
// ANSI and UTF-7 go through iconv, with one converter per direction and
// thread kept open for reuse.
#include "foundation/code_pages.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace wc {

namespace {

constexpr const char* kUtf7 = "UTF-7";
constexpr char16_t kReplacement = 0xFFFD;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

const char* NativeUtf16() {
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

struct AnsiSetting {
    std::mutex mutex;
    std::string name{kDefaultAnsiCodePage};
    // Counts the changes of the name, so that a thread's byte table can tell
    // that it is still current without the lock or a copy of the name.
    std::atomic<std::uint64_t> generation{1};
};

AnsiSetting& TheAnsiSetting() {
    static AnsiSetting setting;
    return setting;
}

// Open converters of this thread, by source and target encoding. A converter
// is reset to its initial shift state each time it is handed out.
class ConverterCache {
public:
    ~ConverterCache() {
        for (auto& entry : entries_) iconv_close(entry.converter);
    }

    iconv_t Get(const std::string& from, const std::string& to) {
        for (auto& entry : entries_) {
            if (entry.from == from && entry.to == to) {
                iconv(entry.converter, nullptr, nullptr, nullptr, nullptr);
                return entry.converter;
            }
        }
        iconv_t converter = iconv_open(to.c_str(), from.c_str());
        if (converter != kNoConverter) entries_.push_back({from, to, converter});
        return converter;
    }

private:
    struct Entry {
        std::string from;
        std::string to;
        iconv_t converter;
    };
    std::vector<Entry> entries_;
};

thread_local ConverterCache tConverters;

// What stands in the output for input the converter refuses, and how many
// input bytes it replaces.
struct Substitute {
    std::string output;
    std::size_t skip;
};

// Runs a converter over the whole input and flushes its shift state. Refused
// input is handed to onInvalid (with what is left of the input); an
// incomplete sequence at the end is substituted once and ends the input.
template <typename OnInvalid>
std::string Convert(iconv_t converter, std::string_view input, OnInvalid onInvalid) {
    std::string out(input.size() * 2 + 16, '\0');
    std::size_t produced = 0;
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    bool flushing = false;
    for (;;) {
        if (out.size() - produced < 16) out.resize(out.size() * 2);
        char* outStart = out.data() + produced;
        char* outPtr = outStart;
        std::size_t outLeft = out.size() - produced;
        std::size_t result = flushing ? iconv(converter, nullptr, nullptr, &outPtr, &outLeft)
                                      : iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        produced += static_cast<std::size_t>(outPtr - outStart);
        if (result != kFailed) {
            if (flushing) break;
            flushing = inLeft == 0;
            continue;
        }
        if (errno == E2BIG) continue;
        if (flushing) break;
        bool incomplete = errno == EINVAL;
        Substitute substitute = onInvalid(std::string_view(in, inLeft));
        if (out.size() - produced < substitute.output.size() + 16) out.resize(out.size() * 2 + substitute.output.size());
        out.replace(produced, substitute.output.size(), substitute.output);
        produced += substitute.output.size();
        std::size_t skip = incomplete ? inLeft : std::min(substitute.skip, inLeft);
        in += skip;
        inLeft -= skip;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(produced);
    return out;
}

std::string UnitBytes(char16_t unit) {
    return std::string(reinterpret_cast<const char*>(&unit), sizeof unit);
}

char16_t UnitAt(std::string_view bytes, std::size_t index) {
    char16_t unit = 0;
    if (bytes.size() >= (index + 1) * sizeof unit) std::memcpy(&unit, bytes.data() + index * sizeof unit, sizeof unit);
    return unit;
}

// Bytes of an encoding to UTF-16 units. A byte the converter refuses becomes
// the character of the same code (ANSI, as the device's code-page tables map
// their undefined bytes; and a zero byte) or U+FFFD (UTF-7). An encoding
// iconv does not know reads each byte as the character of the same code.
std::u16string Decode(const std::string& encoding, std::string_view bytes, bool ansi) {
    iconv_t converter = tConverters.Get(encoding, NativeUtf16());
    if (converter == kNoConverter) return Text::FromLatin1(bytes).str();
    std::string units = Convert(converter, bytes, [ansi](std::string_view rest) {
        auto bad = static_cast<unsigned char>(rest[0]);
        return Substitute{UnitBytes((ansi || bad == 0) ? bad : kReplacement), 1};
    });
    std::u16string out(units.size() / sizeof(char16_t), u'\0');
    std::memcpy(out.data(), units.data(), out.size() * sizeof(char16_t));
    return out;
}

char16_t AnsiFallbackByte(char16_t unit);

// UTF-16 units to bytes of an encoding. A character the encoding lacks
// becomes "?", except that a unit below 0x100 whose byte the ANSI code page
// leaves undefined becomes that byte again, so such bytes survive a round
// trip. An encoding iconv does not know truncates like NarrowCopy.
std::string Encode(const std::string& encoding, std::u16string_view units, bool ansi) {
    iconv_t converter = tConverters.Get(NativeUtf16(), encoding);
    if (converter == kNoConverter) return Text(units).ToTruncatedBytes();
    std::string_view input(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
    return Convert(converter, input, [ansi](std::string_view rest) {
        char16_t unit = UnitAt(rest, 0);
        char16_t next = UnitAt(rest, 1);
        bool pair = unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF;
        char byte = ansi ? static_cast<char>(AnsiFallbackByte(unit)) : '?';
        return Substitute{std::string(1, byte), (pair ? 2 : 1) * sizeof(char16_t)};
    });
}

struct AnsiTable {
    // The setting's generation the table was built for; 0 before the first.
    std::uint64_t generation = 0;
    std::string name;
    std::array<char16_t, 256> chars{};
};

thread_local AnsiTable tAnsiTable;

const AnsiTable& CurrentAnsiTable() {
    AnsiSetting& setting = TheAnsiSetting();
    // Without a name the code page follows the system's locale, which can
    // change at any time: that table is built again on every call.
    if (tAnsiTable.generation == setting.generation.load(std::memory_order_acquire) && !tAnsiTable.name.empty()) {
        return tAnsiTable;
    }
    std::string name;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(setting.mutex);
        name = setting.name;
        generation = setting.generation.load(std::memory_order_relaxed);
    }
    for (int b = 0; b < 256; ++b) {
        char byte = static_cast<char>(b);
        std::u16string one = Decode(name, std::string_view(&byte, 1), true);
        tAnsiTable.chars[b] = one.size() == 1 ? one[0] : static_cast<char16_t>(b);
    }
    tAnsiTable.name = std::move(name);
    tAnsiTable.generation = generation;
    return tAnsiTable;
}

char16_t AnsiFallbackByte(char16_t unit) {
    if (unit < 0x100 && CurrentAnsiTable().chars[unit] == unit) return unit;
    return u'?';
}

std::u16string_view UpToZero(std::u16string_view units) {
    return units.substr(0, std::min(units.size(), units.find(u'\0')));
}

std::string_view ByteRange(const char* bytes, int count) {
    if (!bytes || count == 0) return {};
    if (count < 0) return std::string_view(bytes);
    return std::string_view(bytes, static_cast<std::size_t>(count));
}

}  // namespace

std::string AnsiCodePage() {
    AnsiSetting& setting = TheAnsiSetting();
    std::lock_guard lock(setting.mutex);
    return setting.name;
}

void SetAnsiCodePage(std::string iconvName) {
    AnsiSetting& setting = TheAnsiSetting();
    std::lock_guard lock(setting.mutex);
    setting.name = std::move(iconvName);
    setting.generation.fetch_add(1, std::memory_order_release);
}

std::string NarrowCopy(const Text& text) { return text.ToTruncatedBytes(); }

std::string TextToAnsiBuffer(const Text& text, bool convert) {
    if (!convert) return NarrowCopy(text);
    return Encode(AnsiCodePage(), text.view(), true);
}

std::size_t NarrowCopyInto(const Text& text, std::span<char> buffer) {
    if (buffer.empty()) return 0;
    std::size_t count = std::min(text.size(), buffer.size() - 1);
    for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<char>(text.str()[i] & 0xFF);
    buffer[count] = '\0';
    return count;
}

std::size_t WideCopyInto(const Text& text, std::span<char16_t> buffer) {
    if (buffer.empty()) return 0;
    std::size_t count = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.str().data(), count, buffer.data());
    buffer[count] = u'\0';
    return count;
}

int Utf8Length(const Text& text) { return static_cast<int>(ToUtf8(text).size()); }

std::string ToUtf8(const Text& text) { return Text(UpToZero(text.view())).ToUtf8(); }

std::string ToUtf7(const Text& text) {
    // An unpaired surrogate has no UTF-7 form; it is written as U+FFFD.
    std::u16string units(UpToZero(text.view()));
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        bool high = u >= 0xD800 && u <= 0xDBFF;
        bool low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            units[i] = kReplacement;
        }
    }
    return Encode(kUtf7, units, false);
}

Text FromUtf8(const char* bytes, int count) { return Text::FromUtf8(ByteRange(bytes, count)); }

Text FromUtf7(const char* bytes, int count) {
    std::u16string units = Decode(kUtf7, ByteRange(bytes, count), false);
    return Text(UpToZero(units));
}

Text AnsiToText(const char* bytes, int count, bool convert) {
    std::string_view range = ByteRange(bytes, count);
    if (!convert) return Text::FromLatin1(range);
    std::u16string units = Decode(AnsiCodePage(), range, true);
    return Text(UpToZero(units));
}

char16_t AnsiByteToChar(unsigned char byte) { return CurrentAnsiTable().chars[byte]; }

const std::array<char16_t, 256>& AnsiByteChars() { return CurrentAnsiTable().chars; }

std::uint64_t AnsiByteCharsGeneration() {
    const AnsiTable& table = CurrentAnsiTable();
    return table.name.empty() ? 0 : table.generation;
}

Text BytesToTextZ(const char* bytes) { return bytes ? Text::FromLatin1(bytes) : Text(); }

Text WideCharsToText(const char16_t* units, int count) {
    if (!units || count <= 0) return Text();
    return Text(units, static_cast<std::size_t>(count));
}

Text PackBytesIntoText(const char* bytes, int count) {
    if (!bytes || count <= 0) return Text();
    std::u16string units((static_cast<std::size_t>(count) + 1) / 2, u'\0');
    for (int i = 0; i < count; ++i) {
        auto byte = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
        units[static_cast<std::size_t>(i / 2)] |= (i % 2 == 0) ? byte : static_cast<char16_t>(byte << 8);
    }
    return Text(UpToZero(units));
}

Text CharToText(char16_t unit) { return unit == 0 ? Text() : Text(unit); }

}  // namespace wc
