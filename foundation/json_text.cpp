// JSON as texts over Jansson.
#include "foundation/json_text.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/code_pages.h"
#include "foundation/numbers.h"

namespace wc {
namespace {

// Deleter of JsonPtr: it drops the one reference that json_loads or json_string hands back, so the
// parsed tree or the string value is freed on every return path.
struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonPtr = std::unique_ptr<json_t, JsonRelease>;

// json_dumps returns a buffer from malloc, so it is released with free rather than delete.
struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using DumpedText = std::unique_ptr<char, FreeText>;

// The dump of a value as text, with the given Jansson flags; a dump that fails gives "".
Text Dumped(const json_t* value, std::size_t flags) {
    DumpedText text(json_dumps(value, flags));
    return text ? FromUtf8(text.get(), -1) : Text();
}

}  // namespace

Text JsonTextUnescape(const Text& text) {
    // Wrapping the text as ["..."] lets the parser decode it as an array's string element; for
    // example, a\"b gives ["a\"b"], whose element is a"b. A text with a bare quote breaks the
    // array, and the input comes back.
    std::string wrapped = "[\"" + ToUtf8(text) + "\"]";
    json_error_t error;
    JsonPtr array(json_loads(wrapped.c_str(), 0, &error));
    if (!array || json_array_size(array.get()) == 0) return text;
    const char* value = json_string_value(json_array_get(array.get(), 0));
    return value ? FromUtf8(value, -1) : text;
}

Text EscapeJsonText(const Text& text) {
    JsonPtr value(json_string(ToUtf8(text).c_str()));
    if (!value) return text;
    // JSON_ENCODE_ANY lets json_dumps write a bare string, not only an array or object; the quotes
    // it adds are cut off next.
    Text escaped = Dumped(value.get(), JSON_ENCODE_ANY);
    if (escaped.GetLength() >= 2 && escaped[0] == u'"' && escaped[escaped.GetLength() - 1] == u'"')
        escaped = escaped.Mid(1, escaped.GetLength() - 2);
    return escaped;
}

Text JsonValueText(const json_t* value, int* typeCode) {
    int code = JsonNull;
    Text result;
    // A null pointer takes the JSON null case, so the code stays JsonNull and the text stays "".
    switch (value ? json_typeof(value) : JSON_NULL) {
        case JSON_NULL: break;
        case JSON_FALSE: code = JsonBoolean; result = u"0"; break;
        case JSON_TRUE: code = JsonBoolean; result = u"1"; break;
        case JSON_REAL:
            code = JsonNumber;
            // At most 15 significant digits and 5 decimals, unpadded; for example, 2.5 gives
            // "2.5".
            result = DoubleToText(json_real_value(value), 15, 5, false);
            break;
        case JSON_INTEGER:
            code = JsonNumber;
            result = Int64ToText(json_integer_value(value));
            break;
        case JSON_STRING:
            code = JsonString;
            // The byte length is passed, so a string holding NUL characters converts whole.
            result = FromUtf8(json_string_value(value), static_cast<int>(json_string_length(value)));
            break;
        case JSON_ARRAY:
            code = JsonArray;
            result = Dumped(value, JSON_PRESERVE_ORDER);
            break;
        case JSON_OBJECT:
            code = JsonObject;
            result = Dumped(value, JSON_PRESERVE_ORDER);
            break;
    }
    if (typeCode) *typeCode = code;
    return result;
}

Text JsonErrorText(const json_error_t& error) {
    return u"Line " + IntToText(error.line) + u", Col " + IntToText(error.column) + u": " +
           AnsiToText(error.text, -1, true);
}

json_t* FindJsonMember(json_t* value, const Text& name, bool recursive) {
    std::string key = ToUtf8(name);
    json_t* found = json_object_get(value, key.c_str());
    // A direct member wins over any nested match of the same name.
    if (found || !recursive) return found;
    for (void* it = json_object_iter(value); it; it = json_object_iter_next(value, it)) {
        json_t* member = json_object_iter_value(it);
        if (!member) break;
        // Members are searched in the object's iteration order, and the first nested match ends
        // the search.
        if ((found = FindJsonMember(member, name, true))) return found;
    }
    return nullptr;
}

json_t* FindJsonMemberAt(json_t* value, int index, const Text& name, bool recursive) {
    if (json_is_array(value)) {
        // A negative index finds nothing rather than turning into a huge size_t.
        json_t* element = index < 0 ? nullptr : json_array_get(value, static_cast<std::size_t>(index));
        return element ? FindJsonMember(element, name, recursive) : nullptr;
    }
    if (index > 0) return nullptr;
    return FindJsonMember(value, name, recursive);
}

}  // namespace wc
