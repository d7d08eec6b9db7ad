// JSON as texts: unescaping and escaping string insides, values as text,
// parser errors and member lookups.
#include "foundation/json_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace wc {
namespace {

// Frees a parsed value through json_decref when the Json handle goes out of scope, so values are
// released even after a failed expectation.
struct Release {
    void operator()(json_t* v) const { json_decref(v); }
};
using Json = std::unique_ptr<json_t, Release>;

Json Parse(const char* text) {
    json_error_t error;
    // JSON_DECODE_ANY lets a bare scalar such as 2.5 or null be the whole document. A failed parse
    // records a failure and returns an empty handle.
    Json value(json_loads(text, JSON_DECODE_ANY, &error));
    EXPECT_TRUE(value) << text;
    return value;
}

TEST(JsonText, UnescapeStringInsides) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"a\\nb", u"a\nb"},
        {u"\\u00e9", u"\u00e9"},
        {u"\\ud83d\\ude00", u"\U0001F600"},
        {u"tab\\there \\\"q\\\" \\/", u"tab\there \"q\" /"},
        // Does not decode: the text comes back unchanged.
        {u"ends in \\", u"ends in \\"},
        {u"bad \\x", u"bad \\x"},
        {u"\\u0000", u"\\u0000"},
        // An unescaped quote that still parses yields the part before it.
        {u"a\",\"b", u"a"},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(JsonTextUnescape(text), Text(expected));
}

TEST(JsonText, EscapeForAString) {
    EXPECT_EQ(EscapeJsonText(u"say \"hi\"\n"), u"say \\\"hi\\\"\\n");
    EXPECT_EQ(EscapeJsonText(u"a/b \u00e9 \\"), u"a/b \u00e9 \\\\");
    EXPECT_EQ(EscapeJsonText(u"\x01"), u"\\u0001");
    EXPECT_EQ(JsonTextUnescape(EscapeJsonText(u"round \"trip\"\t\u20ac")), u"round \"trip\"\t\u20ac");
}

// Booleans give 1 or 0 and null gives an empty text. Arrays and objects are written back with ", "
// and ": " and keep their members in the order given, z before a. The code pointer may be null.
TEST(JsonText, ValuesAsText) {
    const struct {
        const char* json;
        const char16_t* text;
        int code;
    } cases[] = {
        {"2.5", u"2.5", JsonNumber},
        {"-0.125", u"-0.125", JsonNumber},
        {"123456789012", u"123456789012", JsonNumber},
        {"true", u"1", JsonBoolean},
        {"false", u"0", JsonBoolean},
        {"null", u"", JsonNull},
        {"\"\\u00e9t\\u00e9\"", u"\u00e9t\u00e9", JsonString},
        {"[1, \"a\"]", u"[1, \"a\"]", JsonArray},
        {"{\"z\":1,\"a\":{\"b\":[]}}", u"{\"z\": 1, \"a\": {\"b\": []}}", JsonObject},
    };
    for (const auto& c : cases) {
        Json value = Parse(c.json);
        int code = 0;
        EXPECT_EQ(JsonValueText(value.get(), &code), Text(c.text)) << c.json;
        EXPECT_EQ(code, c.code) << c.json;
        EXPECT_EQ(JsonValueText(value.get(), nullptr), Text(c.text));
    }
}

TEST(JsonText, ErrorTextOfInvalidJson) {
    for (const char* bad : {"{\"a\": }", "[1, 2", "{\"a\" 1}", ""}) {
        json_error_t error;
        Json value(json_loads(bad, 0, &error));
        ASSERT_FALSE(value) << bad;
        Text message = JsonErrorText(error);
        // The message starts with a 1-based line and column and carries more than the 12-unit
        // prefix.
        EXPECT_TRUE(message.StartsWith(u"Line 1, Col ")) << message.ToUtf8();
        EXPECT_GT(message.GetLength(), 16) << message.ToUtf8();
    }
    json_error_t error;
    Json value(json_loads("{\n  \"a\": tru\n}", 0, &error));
    EXPECT_TRUE(JsonErrorText(error).StartsWith(u"Line 2, Col ")) << JsonErrorText(error).ToUtf8();
}

// Without recursion only the top level is searched, so c is not found. The recursive search finds
// c under a or d but never the 2 inside list.
TEST(JsonText, MemberLookups) {
    Json doc = Parse("{\"a\": {\"b\": {\"c\": 1}}, \"list\": [{\"c\": 2}], \"d\": {\"c\": 3}}");
    EXPECT_EQ(FindJsonMember(doc.get(), u"c", false), nullptr);
    // Depth first in the library's member order; arrays are not entered.
    json_t* c = FindJsonMember(doc.get(), u"c", true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(json_integer_value(c) == 1 || json_integer_value(c) == 3);
    EXPECT_EQ(FindJsonMember(doc.get(), u"missing", true), nullptr);
    EXPECT_EQ(FindJsonMember(nullptr, u"c", true), nullptr);

    Json list = Parse("[{\"k\": \"x\"}, {\"k\": \"y\"}]");
    // FindJsonMemberAt picks an array element by index and gives null outside the array. An object
    // counts only as index 0.
    EXPECT_EQ(JsonValueText(FindJsonMemberAt(list.get(), 1, u"k", false), nullptr), u"y");
    EXPECT_EQ(FindJsonMemberAt(list.get(), 2, u"k", false), nullptr);
    EXPECT_EQ(FindJsonMemberAt(list.get(), -1, u"k", false), nullptr);
    Json object = Parse("{\"k\": \"z\"}");
    EXPECT_EQ(JsonValueText(FindJsonMemberAt(object.get(), 0, u"k", false), nullptr), u"z");
    EXPECT_EQ(FindJsonMemberAt(object.get(), 1, u"k", false), nullptr);
}

}  // namespace
}  // namespace wc
