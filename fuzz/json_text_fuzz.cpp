// Fuzzes the JSON texts: the bytes parsed as a JSON document and read
// through the client's value texts and member lookups, and taken as the
// inside of a JSON string for the unescaping and escaping.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/json_text.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    json_error_t error;
    json_t* document = json_loadb(reinterpret_cast<const char*>(data), size, JSON_DECODE_ANY, &error);
    if (!document) {
        JsonErrorText(error);
    } else {
        int type = 0;
        JsonValueText(document, &type);
        FindJsonMember(document, u"a", true);
        FindJsonMember(document, u"", false);
        for (int index = 0; index < 3; ++index) {
            if (json_t* member = FindJsonMemberAt(document, index, u"b", true)) JsonValueText(member, &type);
        }
        json_decref(document);
    }
    const Text text = Text::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    JsonTextUnescape(text);
    const Text escaped = EscapeJsonText(text);
    // What the escaping gives, the unescaping takes back (a text with U+0000
    // is escaped only up to it).
    if (text.Find(u'\0') < 0 && escaped != text && JsonTextUnescape(escaped) != text) __builtin_trap();
    return 0;
}
