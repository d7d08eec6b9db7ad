// Registry key paths, type codes and the text forms of values.
#include "system/registry_values.h"

#include "foundation/numbers.h"

namespace wc {

namespace {

struct RootRow {
    const char16_t* name;
    std::uint32_t key;
};

// Root names with their predefined key numbers; RegistryRoot matches the names without regard to
// case.
constexpr RootRow kRoots[] = {
    {u"HKEY_CLASSES_ROOT", 0x80000000u},
    {u"HKEY_CURRENT_USER", 0x80000001u},
    {u"HKEY_LOCAL_MACHINE", 0x80000002u},
    {u"HKEY_USERS", 0x80000003u},
};

// Registry type numbers.
constexpr std::uint32_t kNone = 0, kString = 1, kExpandString = 2, kBinary = 3, kNumber = 4, kBigEndianNumber = 5,
                        kStringList = 7;

// Each UTF-16 unit becomes two bytes, low byte first: u'A' (0x41) gives 0x41, 0x00.
void AppendUnits(std::vector<std::uint8_t>& bytes, const Text& text) {
    for (char16_t unit : text.str()) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
}

// 0x01020304 gives 04 03 02 01, or 01 02 03 04 when big-endian.
std::vector<std::uint8_t> NumberBytes(std::uint32_t number, bool bigEndian) {
    std::vector<std::uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i) {
        int shift = bigEndian ? 8 * (3 - i) : 8 * i;
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number >> shift);
    }
    return bytes;
}

std::int32_t NumberOf(const std::vector<std::uint8_t>& bytes, bool bigEndian) {
    std::uint32_t number = 0;
    for (int i = 0; i < 4; ++i) {
        // Missing bytes count as zero and bytes past the fourth are ignored: 0x34, 0x12 read
        // little-endian give 0x1234. The cast to a signed number turns 0xFFFFFFFF into -1.
        std::uint32_t byte = static_cast<std::size_t>(i) < bytes.size() ? bytes[static_cast<std::size_t>(i)] : 0;
        number |= byte << (bigEndian ? 8 * (3 - i) : 8 * i);
    }
    return static_cast<std::int32_t>(number);
}

char16_t UnitAt(const std::vector<std::uint8_t>& bytes, std::size_t unit) {
    std::uint8_t low = bytes[2 * unit];
    // An odd last byte is taken as the low byte, with a zero high byte.
    std::uint8_t high = 2 * unit + 1 < bytes.size() ? bytes[2 * unit + 1] : 0;
    return static_cast<char16_t>(low | (high << 8));
}

// Rounds up, so an odd last byte counts as a unit.
std::size_t UnitCount(const std::vector<std::uint8_t>& bytes) { return (bytes.size() + 1) / 2; }

Text StringList(const std::vector<std::uint8_t>& bytes, const Text& separator) {
    Text joined;
    // Rounds down, so an odd last byte is dropped.
    std::size_t units = bytes.size() / 2;
    std::size_t at = 0;
    for (int item = 0; at < units; ++item) {
        Text text;
        while (at < units && UnitAt(bytes, at) != 0) text += UnitAt(bytes, at++);
        ++at;
        // A leading empty string is skipped; a later one, the list's double terminator, ends it.
        // "a\0b\0\0" with ";" gives "a;b".
        if (text.IsEmpty() && item > 0) break;
        if (text.IsEmpty()) continue;
        joined = joined.IsEmpty() ? text : joined + separator + text;
    }
    return joined;
}

}  // namespace

RegistryKeyPath SplitRegistryKeyPath(const Text& keyPath) {
    RegistryKeyPath split;
    // "HKEY_CURRENT_USER\Software\App\Name" gives root HKEY_CURRENT_USER, key "Software\App" and
    // value "Name"; one backslash gives an empty key, and a trailing backslash an empty value
    // name.
    int first = keyPath.Find(u'\\');
    if (first < 0) {
        split.rootName = keyPath;
        return split;
    }
    split.rootName = keyPath.Left(first);
    Text rest = keyPath.Mid(first + 1);
    int last = rest.ReverseFind(u'\\');
    if (last < 0) {
        split.value = rest;
    } else {
        split.subkey = rest.Left(last);
        split.value = rest.Mid(last + 1);
    }
    return split;
}

std::optional<std::uint32_t> RegistryRoot(const Text& rootName) {
    for (const RootRow& row : kRoots) {
        if (rootName.EqualsNoCase(row.name)) return row.key;
    }
    return std::nullopt;
}

RegistryData EncodeRegistryValue(int typeCode, const Text& value, const Text& separator) {
    RegistryData data;
    switch (typeCode) {
        case 1:
            data.type = kBinary;
            // Only each unit's low byte is kept, so a unit above 0xFF loses its high byte;
            // decoding widens each byte back into one unit.
            for (char16_t unit : value.str()) data.bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            break;
        case 2:
        case 3:
            data.type = kNumber;
            // Codes 2 and 3 store the same little-endian number; decoding always reports code 2.
            data.bytes = NumberBytes(static_cast<std::uint32_t>(TextToInt(value)), false);
            break;
        case 4:
            data.type = kBigEndianNumber;
            data.bytes = NumberBytes(static_cast<std::uint32_t>(TextToInt(value)), true);
            break;
        case 5:
        case 6:
            data.type = typeCode == 5 ? kString : kExpandString;
            // Stored with a terminating zero unit, which decoding drops again.
            AppendUnits(data.bytes, value + Text(1, u'\0'));
            break;
        case 7: {
            data.type = kStringList;
            int start = 0;
            for (;;) {
                // An empty separator leaves the whole value as one item. "a;b" with ";" gives
                // "a\0b\0\0", and an empty value gives two zero units.
                int found = separator.IsEmpty() ? -1 : value.Find(separator.view(), start);
                int end = found < 0 ? value.GetLength() : found;
                AppendUnits(data.bytes, value.Mid(start, end - start) + Text(1, u'\0'));
                if (found < 0) break;
                start = found + separator.GetLength();
            }
            AppendUnits(data.bytes, Text(1, u'\0'));
            break;
        }
        default:
            data.type = kNone;
            // Any other code stores the units without a terminator, as type none.
            AppendUnits(data.bytes, value);
            break;
    }
    return data;
}

RegistryText DecodeRegistryValue(std::uint32_t type, const std::vector<std::uint8_t>& bytes, const Text& separator) {
    RegistryText text;
    switch (type) {
        case kBinary:
            text.typeCode = 1;
            for (std::uint8_t byte : bytes) text.value += static_cast<char16_t>(byte);
            break;
        case kNumber:
            text.typeCode = 2;
            text.value = IntToText(NumberOf(bytes, false));
            break;
        case kBigEndianNumber:
            text.typeCode = 4;
            text.value = IntToText(NumberOf(bytes, true));
            break;
        case kString:
        case kExpandString: {
            text.typeCode = type == kString ? 5 : 6;
            std::size_t units = bytes.size() / 2;
            // The last whole unit is taken as the terminator and left out: bytes "a\0" give "a".
            for (std::size_t i = 0; i + 1 < units; ++i) text.value += UnitAt(bytes, i);
            break;
        }
        case kStringList:
            text.typeCode = 7;
            text.value = StringList(bytes, separator);
            break;
        default:
            text.typeCode = 8;
            // Other types are read up to the first zero unit or the end, an odd last byte
            // included.
            for (std::size_t i = 0; i < UnitCount(bytes) && UnitAt(bytes, i) != 0; ++i) text.value += UnitAt(bytes, i);
            break;
    }
    return text;
}

}  // namespace wc
