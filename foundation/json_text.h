// JSON as texts over the JSON library (Jansson): escaping and unescaping the
// inside of a JSON string, a value as text with the client's type codes,
// the parser's error as text, and member lookups for the JSON actions and
// the FOR EACH loop over JSON.
#pragma once

#include <jansson.h>

#include "platform/text.h"

namespace wc {

// The client's own type codes of JSON values.
enum JsonTypeCode : int {
    JsonString = 1,
    JsonNumber = 2,
    JsonObject = 3,
    JsonArray = 4,
    JsonBoolean = 5,
    JsonNull = 6,
};

// Decodes the inside of a JSON string (still escaped); the text unchanged
// when it does not decode.
Text JsonTextUnescape(const Text& text);
// Escapes a text for use inside a JSON string, without the quotes; the
// text unchanged when the library refuses it.
Text EscapeJsonText(const Text& text);
// The value as text: "" for null, "0"/"1" for booleans, numbers in decimal,
// strings as they are, arrays and objects as compact JSON. typeCode, when
// not null, receives the JsonTypeCode. A null value reads as JSON null.
Text JsonValueText(const json_t* value, int* typeCode);
// "Line <n>, Col <n>: <message>".
Text JsonErrorText(const json_error_t& error);
// The member of that name; with recursive, searched depth first through the
// member objects (arrays are not entered). Null when there is none.
json_t* FindJsonMember(json_t* value, const Text& name, bool recursive);
// In an array, the search in its index-th element; otherwise index 0
// searches the value itself and a higher index finds nothing.
json_t* FindJsonMemberAt(json_t* value, int index, const Text& name, bool recursive);

}  // namespace wc
