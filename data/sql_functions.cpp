// The four SQL functions work on the UTF-8 bytes of their texts, splitting at
// a single separator byte, as stored project SQL expects. An index below 0
// names no field: extractstring gives "" and setstring leaves the text as it is.
#include "data/sql_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/numbers.h"
#include "platform/text.h"

namespace wc {

namespace {

// A NULL value gives an empty view with null data. The length is taken after the text, so it
// counts the UTF-8 bytes.
std::string_view TextArgument(sqlite3_value* value) {
    const unsigned char* text = sqlite3_value_text(value);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// An INTEGER gives its low 8 bits; a text its first byte; NULL or "" byte 0.
char SeparatorArgument(sqlite3_value* value) {
    // Only the low byte counts: 380 & 0xFF is 124, the byte "|".
    if (sqlite3_value_type(value) == SQLITE_INTEGER) return static_cast<char>(sqlite3_value_int(value) & 0xFF);
    std::string_view text = TextArgument(value);
    return text.empty() ? '\0' : text.front();
}

// Byte range of field `index`; false when the text has fewer fields.
bool FindField(std::string_view text, int index, char separator, std::size_t* begin, std::size_t* end) {
    // A negative index is no field. Otherwise `index` separators are skipped. For "a,b,c" and
    // index 1, the first "," is at 1, start becomes 2, the next "," is at 3, giving "b". Index 3
    // runs out of separators on the third skip and fails.
    if (index < 0) return false;
    std::size_t start = 0;
    for (int field = 0; field < index; ++field) {
        std::size_t next = text.find(separator, start);
        if (next == std::string_view::npos) return false;
        start = next + 1;
    }
    std::size_t stop = text.find(separator, start);
    *begin = start;
    *end = stop == std::string_view::npos ? text.size() : stop;
    return true;
}

std::string_view Field(sqlite3_value** argv) {
    std::string_view text = TextArgument(argv[0]);
    std::size_t begin = 0;
    std::size_t end = 0;
    // A NULL text or a missing field both give an empty field.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        !FindField(text, sqlite3_value_int(argv[1]), SeparatorArgument(argv[2]), &begin, &end)) {
        return {};
    }
    return text.substr(begin, end - begin);
}

void ResultText(sqlite3_context* context, std::string_view text) {
    // An empty view with null data is passed as "", so the result is empty text, not NULL.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as `result` and the arguments do not outlive
    // the call.
    sqlite3_result_text(context, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void ExtractString(sqlite3_context* context, int, sqlite3_value** argv) { ResultText(context, Field(argv)); }

void ExtractStringD(sqlite3_context* context, int, sqlite3_value** argv) {
    // The field's bytes become one unit each before the number is read.
    sqlite3_result_double(context, TextToDouble(Text::FromLatin1(Field(argv))));
}

void SetString(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        ResultText(context, {});
        return;
    }
    std::string_view text = TextArgument(argv[0]);
    int index = sqlite3_value_int(argv[1]);
    std::string_view value = TextArgument(argv[2]);
    char separator = SeparatorArgument(argv[3]);
    int separators = static_cast<int>(std::count(text.begin(), text.end(), separator));
    std::string result;
    // An index past the last field pads with separators: "a,b" has one separator, so index 3 with
    // "x" appends two and gives "a,b,,x", which has "x" as field 3.
    if (index > separators) {
        result.assign(text);
        result.append(static_cast<std::size_t>(index - separators), separator);
        result.append(value);
    } else {
        std::size_t begin = 0;
        std::size_t end = 0;
        // Only a negative index fails here, and the text comes back unchanged.
        if (!FindField(text, index, separator, &begin, &end)) {
            ResultText(context, text);
            return;
        }
        // Only the field's bytes are replaced: "a,b,c", index 1, "x" gives "a," + "x" + ",c".
        result.assign(text.substr(0, begin));
        result.append(value);
        result.append(text.substr(end));
    }
    ResultText(context, result);
}

void Charact(sqlite3_context* context, int, sqlite3_value** argv) {
    // Gives a one-byte text of the code's low 8 bits; code 0 gives a single NUL byte, not an empty
    // text.
    char byte = static_cast<char>(sqlite3_value_int(argv[0]) & 0xFF);
    ResultText(context, std::string_view(&byte, 1));
}

struct SqlFunction {
    const char* name;
    int arguments;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

constexpr SqlFunction kFunctions[] = {
    {"extractstring", 3, ExtractString},
    {"extractstringD", 3, ExtractStringD},
    {"setstring", 4, SetString},
    {"charact", 1, Charact},
};

}  // namespace

bool RegisterClientSqlFunctions(sqlite3* handle) {
    for (const SqlFunction& f : kFunctions) {
        // Each function takes a fixed argument count and UTF-8 text. It has no user data, and only
        // the scalar callback is set.
        if (sqlite3_create_function(handle, f.name, f.arguments, SQLITE_UTF8, nullptr, f.function, nullptr,
                                    nullptr) != SQLITE_OK) {
            // Functions registered before the failing one stay registered.
            return false;
        }
    }
    return true;
}

}  // namespace wc
