// XML as texts: name and attribute texts, lookups, inner text, and the
// text-level helpers.
#include "foundation/xml_text.h"

#include <gtest/gtest.h>

namespace wc {
namespace {

// Builds a Text from a UTF-8 literal, for inputs that hold bytes outside ASCII.
Text U(const char* utf8) { return Text::FromUtf8(utf8); }

// With true the prefix is dropped from the name; attribute names and values come back unescaped;
// "id" finds "ID", so the lookup ignores case; null inputs give empty text or null.
TEST(XmlText, NamesAndAttributes) {
    XmlDocument doc("<soap:Body a&amp;b='x &lt; y' ID='1'><plain/></soap:Body>");
    const XmlNode* body = doc.Root();
    EXPECT_EQ(XmlNodeNameText(body, true), u"Body");
    EXPECT_EQ(XmlNodeNameText(body, false), u"soap:Body");
    EXPECT_EQ(XmlNodeNameText(body->Children()[0].get(), true), u"plain");
    EXPECT_EQ(XmlNodeNameText(nullptr, true), u"");
    EXPECT_EQ(XmlAttributeNameText(body->Attributes()[0].get()), u"a&b");
    EXPECT_EQ(XmlAttributeValueText(body->Attributes()[0].get()), u"x < y");
    EXPECT_EQ(XmlAttributeValueText(nullptr), u"");
    EXPECT_EQ(FindXmlAttribute(body, u"id"), body->Attributes()[1].get());
    EXPECT_EQ(FindXmlAttribute(body, u"none"), nullptr);
    EXPECT_EQ(FindXmlAttribute(nullptr, u"id"), nullptr);
}

// The index counts matching children and matching ignores case, so ITEM is match 0; the fourth
// argument lets the prefixed p:item count.
TEST(XmlText, FindChild) {
    XmlDocument doc(
        "<r><ITEM n='1'/><x><item n='4'/><item n='5'/></x><item n='2'/>"
        "<y><item n='6'/><item n='7'/><item n='8'/></y><p:item n='3'/></r>");
    const XmlNode* r = doc.Root();
    auto n = [](const XmlNode* node) { return node ? XmlAttributeValueText(FindXmlAttribute(node, u"n")) : Text(u"none"); };
    EXPECT_EQ(n(FindXmlChild(r, 0, u"item", false, false)), u"1");
    EXPECT_EQ(n(FindXmlChild(r, 1, u"item", false, false)), u"2");
    EXPECT_EQ(n(FindXmlChild(r, 2, u"item", false, false)), u"none");
    EXPECT_EQ(n(FindXmlChild(r, 2, u"item", true, false)), u"3");
    // Recursive: the first element, depth first, with n + 1 matching children.
    EXPECT_EQ(n(FindXmlChild(r, 2, u"item", false, true)), u"8");
    EXPECT_EQ(n(FindXmlChild(r, 1, u"ITEM", false, true)), u"2");
    EXPECT_EQ(FindXmlChild(nullptr, 0, u"item", false, true), nullptr);

    int position = 0, count = 0;
    Text seen;
    // position and count are carried between calls; each call returns the next match and null at
    // the end.
    while (XmlNode* child = XmlFindChildByName(r, 0, u"item", true, position, count))
        seen += n(child);
    EXPECT_EQ(seen, u"123");
    // After the scan, position is past r's five children and count is the three matches found.
    EXPECT_EQ(position, 5);
    EXPECT_EQ(count, 3);
}

// Texts on either side of a child are joined with CRLF; element children are written compactly,
// each ending in CRLF; CDATA counts only when there are no texts; entities are decoded.
TEST(XmlText, NodeAndInnerText) {
    const std::pair<const char*, const char16_t*> inner[] = {
        {"<a>one<b/>two</a>", u"one\r\ntwo"},
        {"<a><b>x</b></a>", u"<b>x</b>\r\n"},
        {"<a><b>x</b><c k='v'/></a>", u"<b>x</b>\r\n<c k=\"v\"/>\r\n"},
        {"<a><![CDATA[<p>]]><![CDATA[&amp;]]></a>", u"<p>&amp;"},
        {"<a>x &amp; &#233;<![CDATA[ignored]]></a>", u"x & \u00e9"},
        {"<a/>", u""},
    };
    for (auto [xml, expected] : inner) {
        XmlDocument doc(xml);
        EXPECT_EQ(XmlInnerText(doc.Root(), 0), Text(expected)) << xml;
    }
    // Texts made only of whitespace are dropped from the written form.
    XmlDocument doc("<a>\n  <b>t</b>\n</a>");
    EXPECT_EQ(XmlNodeToText(doc.Root(), 0), u"<a><b>t</b>\r\n</a>\r\n");
    // The hint is only a first capacity: a tiny one still gives everything.
    EXPECT_EQ(XmlNodeToText(doc.Root(), 3), u"<a><b>t</b>\r\n</a>\r\n");
    EXPECT_EQ(XmlNodeToText(nullptr, 0), u"");
    EXPECT_EQ(XmlInnerText(nullptr, 0), u"");
}

// Every "&" is escaped, even one that already starts an entity.
TEST(XmlText, EscapingAndReferences) {
    EXPECT_EQ(EscapeXmlText(u"a&b<c>'\""), u"a&amp;b&lt;c&gt;&apos;&quot;");
    EXPECT_EQ(EscapeXmlText(u"&amp;"), u"&amp;amp;");
    // A reference needs its ";"; an upper-case X or a zero value gives nothing; "&#38;#65;" ends
    // up as "A"; a value beyond Unicode gives U+FFFD.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"&#x41;&#66;&#x41;", u"ABA"},
        {u"&#65", u"&#65"},
        {u"&#xe9;t&#233;", u"\u00e9t\u00e9"},
        {u"&#x1F600;", u"\U0001F600"},
        {u"&#128512;!", u"\U0001F600!"},
        {u"a&#0;b", u"ab"},
        {u"a&#X41;b", u"ab"},
        {u"&#38;#65;", u"A"},
        {u"&#x110000;", u"\uFFFD"},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(DecodeNumericEntities(text), Text(expected));
}

// Only an exact open tag with no attributes matches, the match is case sensitive, and a closing
// tag before the opening one gives nothing.
TEST(XmlText, ElementTextAndRecordRoot) {
    EXPECT_EQ(XmlElementText(u"<r><v>5</v></r>", u"v"), u"5");
    EXPECT_EQ(XmlElementText(u"<r><v a='1'>5</v></r>", u"v"), u"");
    EXPECT_EQ(XmlElementText(u"</v>x<v>", u"v"), u"");
    EXPECT_EQ(XmlElementText(u"<V>5</V>", u"v"), u"");

    // The wrapper element goes after the leading declaration and instructions, with whitespace
    // after them moved inside it; a trailing instruction and an unterminated one end up inside the
    // wrapper.
    const std::pair<const char16_t*, const char16_t*> wraps[] = {
        {u"<?xml version='1.0'?><x/><x/>",
         u"<?xml version='1.0'?><wendrel:root><x/><x/></wendrel:root>"},
        {u"<x/>", u"<wendrel:root><x/></wendrel:root>"},
        {u"<?xml?>\n<?pi?> <x/>", u"<?xml?>\n<?pi?><wendrel:root> <x/></wendrel:root>"},
        {u"<x/><?pi?>", u"<wendrel:root><x/><?pi?></wendrel:root>"},
        {u"<?open", u"<wendrel:root><?open</wendrel:root>"},
    };
    for (auto [text, expected] : wraps) EXPECT_EQ(WrapRecordRoot(text), Text(expected));
}

// Both forms give 1012 for an 8-unit text, so é counts as one unit in the Text form; a null input
// gives 1000.
TEST(XmlText, BufferSizes) {
    EXPECT_EQ(XmlTextBufferSize("<a>b</a>"), 8 + 4 + 1000);
    EXPECT_EQ(XmlTextBufferSizeOfText(u"<a>\u00e9</a>"), 8 + 4 + 1000);
    EXPECT_EQ(XmlTextBufferSize(nullptr), 1000);
}

// Reserved characters, spaces, line ends and each UTF-8 byte become upper-case percent escapes;
// letters, digits, "." and "_" stay, and so does "@".
TEST(XmlText, MailtoEncoding) {
    const std::pair<const char*, const char*> cases[] = {
        {"a+b\r\n", "a%2Bb%0D%0A"},
        {"50% off", "50%25%20off"},
        {"\xC3\xA9", "%C3%A9"},
        {"x<y>\"#", "x%3Cy%3E%22%23"},
        {"plain.text_1", "plain.text_1"},
        // Kept whole as one field: nothing in it starts another.
        {"Tom & Jerry?a=b", "Tom%20%26%20Jerry%3Fa%3Db"},
        {"_W_LINE_FEED_W_", "_W_LINE_FEED_W_"},
        {"bob@example.com", "bob@example.com"},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(EncodeMailtoText(U(text)), U(expected)) << text;
}

}  // namespace
}  // namespace wc
