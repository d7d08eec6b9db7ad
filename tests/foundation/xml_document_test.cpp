// XML document model, reader and writer: entity tables, the lenient reading
// rules, the written form and round trips through xmllint.
#include "foundation/xml_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace wc {
namespace {

// A compact picture of a tree in stored forms: name{attributes}(children,
// then texts t, comments c and CDATA d with their positions).
std::string Dump(const XmlNode* node) {
    // A null node prints "(none)", which is how the reader cases below show a document that
    // produced no root.
    if (!node) return "(none)";
    // Names and values are taken in stored form (true), so escaping shows in the picture.
    std::string out = node->GetName(true);
    if (node->AttributeCount() > 0) {
        out += '{';
        // Attributes are joined by single spaces; the check on '{' keeps the first one free of a
        // leading space.
        for (const auto& a : node->Attributes())
            out += (out.back() == '{' ? "" : " ") + a->GetName(true) + "=" + a->GetValue(true);
        out += '}';
    }
    out += '(';
    std::string parts;
    // Joins every child, text and CDATA part with single spaces; comments are not part of the
    // picture.
    auto add = [&](const std::string& part) { parts += (parts.empty() ? "" : " ") + part; };
    for (const auto& child : node->Children()) {
        // Every dump also checks that each child points back at its parent, so parent links are
        // verified through the whole tree.
        EXPECT_EQ(child->Parent(), node);
        add(Dump(child.get()));
    }
    // Texts come after all children and carry their position, the index of the child they stand
    // before.
    for (const auto& t : node->Texts()) add("t" + std::to_string(t->Position()) + "'" + t->GetText(true) + "'");
    for (const auto& d : node->CDataSections())
        add("d" + std::to_string(d->Position()) + "'" + d->GetText(true) + "'");
    // An element a with child b and text "t" at position 0 gives "a(b() t0't')".
    return out + parts + ')';
}

// Reads through the string_view constructor so that inputs holding a zero byte keep their full
// length.
std::string Read(const std::string& text) {
    XmlDocument doc{std::string_view(text)};
    return Dump(doc.Root());
}

// Writes the node at indent level 0 into a fresh string, so each call shows the whole written
// form.
std::string Written(const XmlNode& node) {
    std::string out;
    node.Write(out, 0);
    return out;
}

// All five special characters are escaped and a numeric reference such as &#169; is left alone,
// but a named entity like &amp; is escaped again.
TEST(XmlEntities, Escape) {
    EXPECT_EQ(XmlDocument::EscapeEntities("a<b & \"c\" 'd' &#169;"),
              "a&lt;b &amp; &quot;c&quot; &apos;d&apos; &#169;");
    EXPECT_EQ(XmlDocument::EscapeEntities("&amp;>"), "&amp;amp;&gt;");
    EXPECT_EQ(XmlDocument::EscapeEntities(""), "");
}

// Numeric references decode to UTF-8, including values above 16 bits; empty, zero, surrogate and
// too-large values give nothing or U+FFFD, and unknown or upper-case named entities stay as
// written.
TEST(XmlEntities, Unescape) {
    const std::pair<const char*, const char*> cases[] = {
        {"&#x41;&#66;&lt;&gt;&amp;", "AB<>&"},
        {"&#233;", "\xC3\xA9"},
        {"&quot;&apos;", "\"'"},
        // Only the reference's own ";" is consumed.
        {"&#65 x", "A x"},
        {"&#65;;", "A;"},
        {"&#x42g", "Bg"},
        // Values beyond the 16-bit range keep their code point.
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#X263A;", "\xE2\x98\xBA"},
        // No value, surrogates and values beyond Unicode.
        {"a&#;b", "ab"},
        {"a&#x;b", "ab"},
        {"a&#0;b", "ab"},
        {"&#xD800;", "\xEF\xBF\xBD"},
        {"&#x110000;", "\xEF\xBF\xBD"},
        {"&#99999999999999999999;", "\xEF\xBF\xBD"},
        // Unknown or differently cased entities stay.
        {"&nbsp;", "&nbsp;"},
        {"a & b", "a & b"},
        {"&AMP;", "&AMP;"},
        {"&", "&"},
    };
    // Each failure prints its source text.
    for (auto [source, expected] : cases) EXPECT_EQ(XmlDocument::UnescapeEntities(source), expected) << source;
}

// A node that was never named is called "root" and has no attributes and no parent.
TEST(XmlModel, ElementsAttributesAndNames) {
    XmlNode free;
    EXPECT_EQ(free.GetName(true), "root");
    EXPECT_EQ(free.AttributeCount(), 0);
    EXPECT_EQ(free.Parent(), nullptr);

    XmlNode node;
    // SetName takes unescaped text: GetName(true) gives the stored "a&amp;b", 7 bytes, and
    // GetName(false) gives it back unescaped.
    node.SetName("a&b");
    EXPECT_EQ(node.GetName(true), "a&amp;b");
    EXPECT_EQ(node.GetName(true).size(), 7u);
    EXPECT_EQ(node.GetName(false), "a&b");

    // AddAttribute returns the new count, trims trailing spaces from the name and stores the value
    // escaped.
    EXPECT_EQ(node.AddAttribute("id  ", "1<2"), 1);
    EXPECT_EQ(node.Attributes()[0]->GetName(true), "id");
    EXPECT_EQ(node.Attributes()[0]->GetValue(true), "1&lt;2");
    EXPECT_EQ(node.Attributes()[0]->GetValue(false), "1<2");
    EXPECT_EQ(node.Attributes()[0]->Owner(), &node);
    // With false the new name is escaped and trimmed; with true it is taken as already escaped and
    // only trimmed.
    node.Attributes()[0]->SetName("k&  ", false);
    EXPECT_EQ(node.Attributes()[0]->GetName(true), "k&amp;");
    node.Attributes()[0]->SetName("k&amp;x ", true);
    EXPECT_EQ(node.Attributes()[0]->GetName(true), "k&amp;x");

    // AddText returns the new text count and stores the text escaped.
    EXPECT_EQ(node.AddText("x>y", 0), 1);
    EXPECT_EQ(node.Texts()[0]->GetText(true), "x&gt;y");
    // The item is built with owner null and position 9; AppendText takes ownership, sets the owner
    // to the node and the position to its argument, 0.
    auto item = std::make_unique<XmlContentItem>(nullptr, 9, "&lt;kept&gt;", true);
    EXPECT_EQ(node.AppendText(std::move(item), 0), 2);
    EXPECT_EQ(node.Texts()[1]->Owner(), &node);
    EXPECT_EQ(node.Texts()[1]->Position(), 0);
    EXPECT_EQ(node.Texts()[1]->GetText(false), "<kept>");
    // An item made with no text has an empty optional, and GetText still returns "".
    XmlContentItem empty(nullptr, 0, std::nullopt, false);
    EXPECT_FALSE(empty.Text().has_value());
    EXPECT_EQ(empty.GetText(false), "");
}

// The clone normalises texts: the text "&#65;" becomes "A" while "&amp;" and the CDATA stay raw,
// and the attribute value is stored as "A".
TEST(XmlModel, CloneReadsTheNameAgainAndNormalisesTexts) {
    XmlDocument doc("<r><x k='&#65;'>&#65;<!--note-->&amp;<![CDATA[raw&#65;]]><y/></x></r>");
    const XmlNode* x = doc.Root()->Children()[0].get();
    auto copy = x->Clone(nullptr);
    EXPECT_EQ(Dump(copy.get()), "x{k=A}(y() t0'A' t0'&amp;' d0'raw&#65;')");
    // Written form: CRLF line ends, one tab per level, and the comment, texts and CDATA at
    // position 0 all come before the child y.
    EXPECT_EQ(Written(*copy),
              "<x k=\"A\">\r\n\t<!--note-->\r\n\tA\r\n\t&amp;\r\n\t<![CDATA[raw&#65;]]>\r\n"
              "\t<y/>\r\n</x>\r\n");
    // Cloning reads the name again, so "a b" becomes "a"; the clone gets the given parent but is
    // not added to its children.
    XmlNode spaced;
    spaced.SetName("a b");
    EXPECT_EQ(spaced.Clone(&spaced)->GetName(true), "a");
    EXPECT_EQ(spaced.Clone(&spaced)->Parent(), &spaced);
    EXPECT_EQ(spaced.ChildCount(), 0);
}

// Lenient rules: a wrong closing tag is tolerated, an unclosed element gives no root, an unquoted
// value drops its attribute, and an unclosed quote drops the rest of the tag. Instructions are
// skipped, empty or text-only input gives the default "root()", and a zero byte in content gives
// no root.
TEST(XmlReader, ReadingRules) {
    const std::pair<std::string, const char*> cases[] = {
        {"<?xml version='1.0'?><a x='1' y='2'><b>t</b><!--c--><c/></a>", "a{x=1 y=2}(b(t0't') c())"},
        {"<a x=\"1\" y=\"2\"/>", "a{x=1 y=2}()"},
        {"\xEF\xBB\xBF<?xml version='1.0'?>\n<a/>", "a()"},
        {"\xEF\xBB\xBF<a/>", "a()"},
        {"<a>  x  <b/>  y  </a>", "a(b() t0'x' t1'y')"},
        {"<a><b></c></a>", "a(b())"},
        {"<a><b></a>", "(none)"},
        {"<a/><b></b>", "b()"},
        {"<a></a><b/>", "a()"},
        {"<a></a><b>", "a()"},
        {"<a x=1 y='2'/>", "a{x=2}()"},
        {"<a v=\"'q'\" w='say \"hi\"'/>", "a{v='q' w=say \"hi\"}()"},
        {"<a  x = '1'\n\ty='2' z='open/>", "a{x=1 y=2}()"},
        {"<a><?pi data?></a>", "a()"},
        {"<a>&amp;</a>", "a(t0'&amp;')"},
        {"<a><![CDATA[<p>]]></a>", "a(d0'<p>')"},
        {"<a><!-- </a> --><b/></a>", "a(b())"},
        {"<a><![CDATA[</a>]]>x</a>", "a(t0'x' d0'</a>')"},
        {"", "root()"},
        {"just text", "root()"},
        {"<?xml version='1.0'?>", "root()"},
        {"<?xml version='1.0'?><?style x?><a/>", "a()"},
        {"<a", "(none)"},
        {"<a><b", "(none)"},
        {"<a>text<b", "(none)"},
        {"<p:a xmlns:p='u'><p:b/></p:a>", "p:a{xmlns:p=u}(p:b())"},
        {std::string("<a>x\0<b/></a>", 13), "(none)"},
    };
    // Each failure prints the input.
    for (const auto& [text, expected] : cases) EXPECT_EQ(Read(text), expected) << text;
}

// The declaration is skipped whole, even when a quoted system id or a comment in the internal
// subset holds "]>" or ">"; an internal subset that is never closed leaves no root.
TEST(XmlReader, DocumentTypeDeclarationKeepsTheRoot) {
    EXPECT_EQ(Read("<!DOCTYPE a><a/>"), "a()");
    EXPECT_EQ(Read("<?xml version='1.0'?>\n<!DOCTYPE a SYSTEM \"a>.dtd\">\n<a>t</a>"), "a(t0't')");
    EXPECT_EQ(Read("<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!-- ]> --><!ENTITY e '>'>]><a>t</a>"),
              "a(t0't')");
    EXPECT_EQ(Read("<!DOCTYPE a [<!ELEMENT a ANY>"), "(none)");
}

TEST(XmlReader, CommentsAndInstructionsKeepTheirPositions) {
    // The instruction keeps its slot between b and the empty comment, so the positions of all
    // items survive into the written form.
    XmlDocument doc("<a><!--first--><b/><?pi data?><!----></a>");
    // Comments have no accessor; the writer shows them with their positions.
    EXPECT_EQ(Written(*doc.Root()), "<a>\r\n\t<!--first-->\r\n\t<b/>\r\n\t<!-- dat-->\r\n\t<!---->\r\n</a>\r\n");
}

// 5000 nested elements: the tree is expected to stop growing somewhere between 900 and 4999 levels
// while still giving a root that can be written.
TEST(XmlReader, DeepNestingStaysBounded) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<e>";
    deep += "x";
    for (int i = 0; i < 5000; ++i) deep += "</e>";
    XmlDocument doc{std::string_view(deep)};
    ASSERT_NE(doc.Root(), nullptr);
    int depth = 0;
    // Counts levels by following first children down to a leaf.
    for (const XmlNode* n = doc.Root(); n->ChildCount() > 0; n = n->Children()[0].get()) ++depth;
    EXPECT_GE(depth, 900);
    EXPECT_LT(depth, 5000);
    std::string out;
    doc.Root()->Write(out, 0);
    EXPECT_FALSE(out.empty());
}

// A childless element is written self-closed, with or without attributes.
TEST(XmlWriter, Forms) {
    XmlNode empty;
    empty.SetName("e");
    EXPECT_EQ(Written(empty), "<e/>\r\n");
    empty.AddAttribute("x", "1");
    EXPECT_EQ(Written(empty), "<e x=\"1\"/>\r\n");

    XmlDocument doc("<a><b>t</b><c k='v'>u<d/></c></a>");
    EXPECT_EQ(Written(*doc.Root()),
              "<a>\r\n\t<b>\r\n\t\tt\r\n\t</b>\r\n\t<c k=\"v\">\r\n\t\tu\r\n\t\t<d/>\r\n\t</c>\r\n</a>\r\n");
    // A format applies to the children as well, and an indent count of 60 is stored as 50.
    doc.Root()->ApplyFormat({true, 60, false});
    EXPECT_EQ(doc.Root()->Children()[1]->Format().indentCount, 50);
    doc.Root()->ApplyFormat({true, 2, false});
    EXPECT_EQ(Written(*doc.Root()),
              "<a>\r\n  <b>\r\n    t\r\n  </b>\r\n  <c k=\"v\">\r\n    u\r\n    <d/>\r\n  </c>\r\n</a>\r\n");
    // With indentation off and the last flag on, texts stay inline with their tags; EstimateSize
    // must be at least the length of the written form.
    doc.Root()->ApplyFormat({false, 0, true});
    EXPECT_EQ(Written(*doc.Root()), "<a><b>t</b>\r\n<c k=\"v\">u<d/>\r\n</c>\r\n</a>\r\n");
    EXPECT_LE(Written(*doc.Root()).size(), doc.Root()->EstimateSize());
}

// Each item is written before the child whose index it holds: x before b; y, the comment and the
// CDATA before c; z after the last child.
TEST(XmlWriter, ItemsStandBeforeTheirChild) {
    XmlDocument doc("<a>x<b/>y<!--c--><![CDATA[d]]><c/>z</a>");
    doc.Root()->ApplyFormat({false, 0, false});
    EXPECT_EQ(Written(*doc.Root()), "<a>\r\nx\r\n<b/>\r\n<!--c-->\r\ny\r\n<![CDATA[d]]>\r\n<c/>\r\nz\r\n</a>\r\n");
}

// A double quote in a value is written as &quot;, so the written form reads back to the same
// value.
TEST(XmlWriter, AttributeWithDoubleQuoteReadsBackWhole) {
    XmlDocument doc("<a v='say \"hi\"'/>");
    std::string written = Written(*doc.Root());
    EXPECT_EQ(written, "<a v=\"say &quot;hi&quot;\"/>\r\n");
    XmlDocument again{std::string_view(written)};
    EXPECT_EQ(again.Root()->Attributes()[0]->GetValue(false), "say \"hi\"");
}

// Reading the written form gives the same tree, and writing that again gives identical text.
TEST(XmlWriter, ReadWriteReadIsStable) {
    const char* docs[] = {
        "<a x='1'><b>t &amp; u</b><!--c--><c/>tail<![CDATA[<raw>]]></a>",
        "<r><p:q xmlns:p='urn:x'>&#233;&lt;</p:q><e/><e/></r>",
    };
    for (const char* text : docs) {
        XmlDocument first(text);
        std::string once = Written(*first.Root());
        XmlDocument second{std::string_view(once)};
        EXPECT_EQ(Dump(second.Root()), Dump(first.Root())) << text;
        EXPECT_EQ(Written(*second.Root()), once) << text;
    }
}

// xmllint accepts what the writer produces, for trees built through the
// model and for documents read in.
TEST(XmlWriter, OutputIsWellFormedForXmllint) {
    // Skipped when xmllint is not on the path.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xmllint";
    XmlNode built;
    built.SetName("order");
    built.AddAttribute("note", "a<b & \"c\" 'd'");
    built.AddText("5 < 6 & 7 > 3 \"q\" 'a' \xC3\xA9", 0);
    built.AppendText(std::make_unique<XmlContentItem>(nullptr, 0, "&#169; kept", true), 0);
    // Read input with a declaration, a document type, quotes of both kinds in attributes, a
    // comment and a CDATA section.
    XmlDocument read("<?xml version='1.0'?><!DOCTYPE r><r a='x\"y'><c>1</c><!--n--><![CDATA[<&>]]><d k=\"'\"/></r>");
    for (const XmlNode* node : {static_cast<const XmlNode*>(&built), static_cast<const XmlNode*>(read.Root())}) {
        ASSERT_NE(node, nullptr);
        std::string text = Written(*node);
        // xmllint reads the document from standard input and, with --noout, prints only errors;
        // pclose returns its exit status, and 0 means well formed.
        FILE* lint = popen("xmllint --noout - 2>&1", "w");
        ASSERT_NE(lint, nullptr);
        std::fwrite(text.data(), 1, text.size(), lint);
        EXPECT_EQ(pclose(lint), 0) << text;
    }
}

}  // namespace
}  // namespace wc
