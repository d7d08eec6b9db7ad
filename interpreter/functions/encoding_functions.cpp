// Encoding functions of the expression language: the character-code
// notation ("<13>"), Base64, URL percent-encoding, XML entities and JSON
// string bodies. None of them fails: input they cannot read comes back as
// stated for each function.
#include <string>

#include "foundation/base64.h"
#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/json_text.h"
#include "foundation/xml_document.h"
#include "interpreter/functions/builtin_adapters.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {

Text Base64Encode(const Text& text) {
    if (text.IsEmpty()) return Text();
    std::string bytes = NarrowCopy(text);
    Base64Codec codec;
    codec.Encode(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return AnsiToText(codec.EncodedData(), static_cast<int>(codec.EncodedLength()), false);
}

Text Base64Decode(const Text& text) {
    Text encoded(text);
    encoded.Remove(u'\r');
    encoded.Remove(u'\n');
    std::string bytes = NarrowCopy(encoded);
    Base64Codec codec;
    codec.DecodeText(bytes.c_str(), false);
    return AnsiToText(reinterpret_cast<const char*>(codec.DecodedData()),
                      static_cast<int>(codec.DecodedLength()), false);
}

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

namespace {

// A byte string read as UTF-8 (zero bytes kept).
Text FromUtf8Bytes(const std::string& bytes) {
    return FromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

Text XmlEncode(const Text& text) { return FromUtf8Bytes(XmlDocument::EscapeEntities(ToUtf8(text))); }
Text XmlDecode(const Text& text) { return FromUtf8Bytes(XmlDocument::UnescapeEntities(ToUtf8(text))); }

Text JsonEncode(const Text& text) { return EscapeJsonText(text); }
Text JsonDecode(const Text& text) { return JsonTextUnescape(text); }

namespace {

constexpr FunctionBinding kEncodingFunctions[] = {
    {u"ENCODE(", WholeText<Encode>,
     {u"text", u"Control characters, < and the double quote written as <code>"}},
    {u"FULLENCODE(", WholeText<FullEncode>,
     {u"text", u"Every character written as <code>"}},
    {u"DECODE(", WholeText<Decode>,
     {u"text", u"<code> notation turned back into characters"}},
    {u"BASE64ENCODE(", WholeText<Base64Encode>,
     {u"text", u"Base64 of the text's bytes"}},
    {u"BASE64DECODE(", WholeText<Base64Decode>,
     {u"Base64 text", u"The decoded bytes, one character each"}},
    {u"URLENCODE(", WholeText<UrlEncode>,
     {u"text", u"The text's UTF-8 form, percent-encoded"}},
    {u"URLDECODE(", WholeText<UrlDecode>,
     {u"text", u"Percent-encoding removed, read as UTF-8"}},
    {u"XMLENCODE(", WholeText<XmlEncode>,
     {u"text", u"XML's special characters written as entities"}},
    {u"XMLDECODE(", WholeText<XmlDecode>,
     {u"text", u"Entities turned back into characters"}},
    {u"JSONENCODE(", WholeText<JsonEncode>,
     {u"text", u"The text escaped as the body of a JSON string"}},
    {u"JSONDECODE(", WholeText<JsonDecode>,
     {u"text", u"The body of a JSON string unescaped"}},
};

}  // namespace

void RegisterEncodingFunctions() { RegisterFamily(kEncodingFunctions); }

}  // namespace wc::builtins
