// Encoding functions of the expression language: the character-code
// notation ("<13>"), Base64, URL percent-encoding, XML entities and JSON
// string bodies. None of them fails: input they cannot read comes back as
// stated for each function.
#include <string>

#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {

Text Encode(const Text& text) { return EncodeCharCodes(text, false); }
Text FullEncode(const Text& text) { return EncodeCharCodes(text, true); }
Text Decode(const Text& text) { return DecodeCharCodes(text); }

namespace {

// Bytes a URL canonicalisation leaves as they are: printable ASCII except
// the characters that are unsafe in a URL and the escape character itself.
// Reserved delimiters (":", "/", "?", "&", "=", "#" ...) stay, so a whole
// URL keeps its shape.
bool KeptInUrl(unsigned char byte) {
    if (byte <= 0x20 || byte >= 0x7F) return false;
    switch (byte) {
        case '%': case '<': case '>': case '"': case '{': case '}':
        case '|': case '\\': case '^': case '`': case '[': case ']':
            return false;
        default:
            return true;
    }
}

int HexValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    return -1;
}

}  // namespace

Text UrlEncode(const Text& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string utf8 = ToUtf8(text);
    std::string out;
    out.reserve(utf8.size() * 3);
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == '+') {
            out += "%2B";
        } else if (KeptInUrl(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return FromUtf8(out.data(), static_cast<int>(out.size()));
}

// "+" is a space; "%" and two hexadecimal digits is one byte ("%00" too, which
// comes back as U+0000); a "%" without two digits stays. The bytes are read
// as UTF-8.
Text UrlDecode(const Text& text) {
    std::string utf8 = ToUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '+') {
            out += ' ';
            continue;
        }
        if (c == '%' && i + 2 < utf8.size() && HexValue(utf8[i + 1]) >= 0 &&
            HexValue(utf8[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(utf8[i + 1]) * 16 + HexValue(utf8[i + 2]));
            i += 2;
            continue;
        }
        out += c;
    }
    return FromUtf8(out.data(), static_cast<int>(out.size()));
}

}  // namespace wc::builtins
