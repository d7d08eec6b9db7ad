// The XML (271-278) and JSON (533-536) value actions over one table of
// cases: what each stores and how, and the failures that store nothing.
#include <gtest/gtest.h>

#include <vector>

#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "interpreter/actions.h"
#include "support/extreme_numbers.h"

namespace wc {
namespace {

// One row of the table: the action number, its parameter pieces, and either what it should store
// or how it should fail. A non-null id marks a failure row, and the loop below checks exactly
// that.
struct Case {
    const char* name;
    int number;
    std::vector<Text> pieces;
    // Stored into R and N on success (N unused when null).
    const char* text;
    // Whether R's value is expected to be flagged as text. For example, "nested number" expects
    // "7" with false, while "null" expects "" with true.
    bool textIsText;
    // The expected value of N. It is checked only when non-null, and N is then always expected to
    // be flagged as not text.
    const char* count;
    // Or the failure.
    int code = 0;
    const char* id = nullptr;
};

// Builds a success row. textIsText defaults to true and count to null, so rows that only store R
// can leave both out.
Case Stores(const char* name, int number, std::vector<Text> pieces, const char* text, bool textIsText = true,
            const char* count = nullptr) {
    return Case{name, number, std::move(pieces), text, textIsText, count};
}
// Builds a failure row. text and count stay null, so the row is judged only by code, error id,
// action id and an empty store.
Case Fails(const char* name, int number, std::vector<Text> pieces, int code, const char* id) {
    return Case{name, number, std::move(pieces), nullptr, true, nullptr, code, id};
}

class DocumentActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterDocumentActions();
    }
    // Joins the pieces with the \x0002 separator, points the context at error_, and calls the
    // routine registered for the number through a recording reader over a project form. For
    // example, {ab, "b", "2"} becomes ab, \x02, b, \x02, 2.
    void Do(const Case& c) {
        ActionCall call{c.number, Text(), &context_};
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            // The separator goes only between pieces. One piece gives no separator, and an empty
            // list gives empty parameters.
            if (i) call.parameters += u'\x0002';
            call.parameters += c.pieces[i];
        }
        // Set before every run, because the routine reports its failure through the context's
        // error pointer.
        context_.error = &error_;
        test::ProjectForm form(state_, formPrefix_);
        test::RecordingReader reader(form, call, record_);
        RoutineOf(c.number)(reader);
    }
};

TEST_F(DocumentActionsTest, ValuesAndFailures) {
    const Text ab = u"<a><b>1</b><b>2</b></a>";
    const Text deep = u"<a><x><b>1</b></x><y><b>2</b><b>3</b></y></a>";
    const Text soap = u"<s:Env><s:Body>x</s:Body></s:Env>";
    const Text fragment = u"<r>1</r><r>2</r>";
    const Text nested = u"{\"a\":{\"b\":7},\"t\":true,\"z\":null,\"s\":\"\u00e9\",\"r\":2.5}";
    const Text numbers = u"[10,20,30]";
    const Case cases[] = {
        Stores("empty root name", 276, {u"", u"0", u"R"}, "root"),
        Stores("empty child names", 272, {u"", u"0", u"R", u"N", u""}, "", true, "0"),
        Stores("empty root text", 274, {u"", u"R"}, ""),
        Fails("empty find", 271, {u"", u"b", u"1", u"0", u"0", u"R", u"2"}, -1003, "1.895"),
        Fails("empty attribute", 273, {u"", u"k", u"R"}, -1004, "1.900"),
        Stores("second b", 271, {ab, u"b", u"2", u"0", u"0", u"R", u"2"}, "2"),
        Fails("third b", 271, {ab, u"b", u"3", u"0", u"0", u"R", u"2"}, -1003, "1.895"),
        Stores("name case ignored", 271, {ab, u"B", u"1", u"0", u"0", u"R", u"2"}, "1"),
        Stores("element as XML", 271, {u"<a><b k=\"v\">t</b></a>", u"b", u"1", u"0", u"0", u"R", u"1"},
               "<b k=\"v\">t</b>\r\n"),
        Fails("not searched deeper", 271, {deep, u"b", u"1", u"0", u"0", u"R", u"2"}, -1003, "1.895"),
        Stores("deeper first", 271, {deep, u"b", u"1", u"0", u"1", u"R", u"2"}, "1"),
        Stores("deeper second counts in one parent", 271, {deep, u"b", u"2", u"0", u"1", u"R", u"2"}, "3"),
        Stores("prefix cut", 271, {soap, u"Body", u"1", u"1", u"0", u"R", u"2"}, "x"),
        Fails("prefix kept", 271, {soap, u"Body", u"1", u"0", u"0", u"R", u"2"}, -1003, "1.895"),
        Stores("prefixed name", 271, {soap, u"s:Body", u"1", u"0", u"0", u"R", u"2"}, "x"),
        Stores("root name", 276, {soap, u"0", u"R"}, "s:Env"),
        Stores("root name cut", 276, {soap, u"1", u"R"}, "Env"),
        Stores("fragment names", 278, {fragment, u"0", u"R", u"N", u""}, "r\rr", true, "2"),
        Stores("fragment second", 277, {fragment, u"r", u"2", u"0", u"0", u"R", u"2"}, "2"),
        Stores("after the declaration", 278, {u"<?xml version=\"1.0\"?><a/><b/>", u"0", u"R", u"N", u","}, "a,b",
               true, "2"),
        Stores("coded separator", 272, {u"<a><x/><y/></a>", u"0", u"R", u"N", u"<44>"}, "x,y", true, "2"),
        Stores("text pieces only", 274, {u"<a>t1<b/>t2</a>", u"R"}, "t1\r\nt2"),
        Stores("attribute case ignored", 273, {u"<a K=\"1\"/>", u"k", u"R"}, "1"),
        Stores("attribute names", 275, {u"<a x=\"1\" y=\"2\"/>", u"R", u"N", u""}, "x\ry", true, "2"),
        Fails("empty JSON", 533, {u"", u"a", u"0", u"R", u"N"}, -2001, "1.2031"),
        Fails("bare string", 533, {u"\"s\"", u"a", u"0", u"R", u"N"}, -2001, "1.2031"),
        Fails("not nested", 533, {nested, u"b", u"0", u"R", u"N"}, -2002, "1.2032"),
        Stores("nested number", 533, {nested, u"b", u"1", u"R", u"N"}, "7", false, "2"),
        Fails("key case kept", 533, {nested, u"B", u"1", u"R", u"N"}, -2002, "1.2032"),
        Fails("arrays not searched", 533, {u"{\"a\":[{\"b\":1}]}", u"b", u"1", u"R", u"N"}, -2002, "1.2032"),
        Stores("object member", 533, {nested, u"a", u"0", u"R", u"N"}, "{\"b\": 7}", true, "3"),
        Stores("true", 533, {nested, u"t", u"0", u"R", u"N"}, "1", false, "5"),
        Stores("null", 533, {nested, u"z", u"0", u"R", u"N"}, "", true, "6"),
        Stores("non-ASCII string", 533, {nested, u"s", u"0", u"R", u"N"}, "\xC3\xA9", true, "1"),
        Stores("real", 533, {nested, u"r", u"0", u"R", u"N"}, "2.5", false, "2"),
        Fails("array has no members", 533, {numbers, u"a", u"1", u"R", u"N"}, -2002, "1.2032"),
        Stores("array size", 534, {numbers, u"R"}, "3", false),
        Fails("size of an object", 534, {nested, u"R"}, -2003, "1.2034"),
        Stores("second element", 535, {numbers, u"2", u"R", u"N"}, "20", false, "2"),
        Fails("element 0", 535, {numbers, u"0", u"R", u"N"}, -2004, "1.2037"),
        Fails("element 4", 535, {numbers, u"4", u"R", u"N"}, -2004, "1.2037"),
        Fails("element of an object", 535, {nested, u"1", u"R", u"N"}, -2003, "1.2036"),
        Fails("names of an array", 536, {numbers, u"R", u"N", u""}, -2005, "1.2039"),
        Stores("names of nothing", 536, {u"{}", u"R", u"N", u""}, "", true, "0"),
        Stores("names", 536, {u"{\"x\":1,\"y\":2}", u"R", u"N", u""}, "x\ry", true, "2"),
    };
    // stored_ and error_ are reset for each row. Without that, a failure row's "store nothing"
    // check or a success row's code 0 could see what the previous row left behind.
    for (const Case& c : cases) {
        stored_.clear();
        error_ = ActionError{};
        Do(c);
        // A failure must carry the row's code, its error id and the action's own number, and must
        // store nothing at all, not even N.
        if (c.id) {
            EXPECT_EQ(error_.code, c.code) << c.name;
            EXPECT_EQ(error_.errorId.ToUtf8(), c.id) << c.name;
            EXPECT_EQ(error_.actionId, c.number) << c.name;
            EXPECT_TRUE(stored_.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(error_.code, 0) << c.name << ": " << error_.message.ToUtf8();
        // operator[] creates an empty entry when the action stored nothing. A missing store
        // therefore shows up as a value mismatch rather than a lookup failure.
        EXPECT_EQ(stored_[u"R"].value.ToUtf8(), c.text) << c.name;
        EXPECT_EQ(stored_[u"R"].text, c.textIsText) << c.name;
        if (c.count) {
            EXPECT_EQ(stored_[u"N"].value.ToUtf8(), c.count) << c.name;
            EXPECT_FALSE(stored_[u"N"].text) << c.name;
        }
    }
    // Fails is used here only to build the row; its code and id are not compared. Only the start
    // of the parse message is checked, since the column number follows it.
    Do(Fails("parse text", 534, {u"[1,", u"R"}, 0, nullptr));
    // rfind from position 0 can only match at the start, so a result of 0 means the message begins
    // with this prefix.
    EXPECT_EQ(error_.message.ToUtf8().rfind("Error loading JSON!\r\nLine 1, Col ", 0), 0u) << error_.message.ToUtf8();
}

// Occurrences and element numbers a typo gives: 1 or less finds the first
// element (the lowest number without overflowing), past the last fails.
TEST_F(DocumentActionsTest, ExtremeOccurrencesAndElements) {
    // Each extreme number is tried both as an occurrence for 271 with deeper search on and as an
    // element number for 535. Only the code, and R on success, are checked; the rows' expected
    // text is unused.
    for (const test::ExtremeNumber& number : test::ExtremeNumbers()) {
        const Text n = Text::FromUtf8(number.text);
        stored_.clear();
        // Any value of 1 or less is expected to find the first b and store "1". Every number in
        // the set above 1 is expected to fail with -1003, so none of them may be 2.
        Do(Stores("occurrence", 271, {u"<a><b>1</b><b>2</b></a>", u"b", n, u"0", u"1", u"R", u"2"}, ""));
        if (number.value <= 1) {
            EXPECT_EQ(error_.code, 0) << number.text;
            EXPECT_EQ(stored_[u"R"].value, u"1") << number.text;
        } else {
            EXPECT_EQ(error_.code, -1003) << number.text;
        }
        stored_.clear();
        // [10] has only element 1. Every other number, including 0 and negatives, is expected to
        // fail with -2004, unlike the occurrence above, where low values fall back to the first
        // match.
        Do(Stores("element", 535, {u"[10]", n, u"R", u"N"}, ""));
        if (number.value == 1) {
            EXPECT_EQ(stored_[u"R"].value, u"10") << number.text;
        } else {
            EXPECT_EQ(error_.code, -2004) << number.text;
        }
    }
}

}  // namespace
}  // namespace wc
