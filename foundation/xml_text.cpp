// XML as texts over the document model, and the text-level XML helpers.
#include "foundation/xml_text.h"

#include <algorithm>
#include <string>

#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"

namespace wc {
namespace {

Text FromUtf8(const std::string& bytes) {
    return wc::FromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

bool NameMatches(const XmlNode& node, const Text& name, bool stripPrefix) {
    return XmlNodeNameText(&node, stripPrefix).EqualsNoCase(name);
}

// The character of a reference value. Values beyond 16 bits become a
// surrogate pair (U+FFFD beyond Unicode); 0 is removed rather than put in as
// a zero character, which would end the text for most later uses; negative
// values keep their low 16 bits.
Text ReferenceCharacter(int value) {
    // Zero gives an empty text, so the reference is deleted; values up to 0xFFFF become one unit,
    // and a negative value keeps only its low 16 bits through the mask.
    if (value == 0) return Text();
    if (value <= 0xFFFF) return Text(static_cast<char16_t>(value & 0xFFFF));
    if (value > 0x10FFFF) return Text(u'\uFFFD');
    // Worked example: 0x1F600 gives v = 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D and the
    // low unit is 0xDC00 + 0x200 = 0xDE00.
    unsigned v = static_cast<unsigned>(value) - 0x10000;
    char16_t pair[2] = {static_cast<char16_t>(0xD800 + (v >> 10)),
                        static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
    return Text(pair, 2);
}

// Bytes a mailto link carries percent-encoded: controls (line breaks among
// them), blank, bytes from 0x7F up, "%", the characters unsafe in a URL, and
// the ones that would end a field or start another ("&", "=", "?") or read
// as a blank ("+").
bool NeedsPercentInMailto(unsigned char byte) {
    // This range takes in the blank, line breaks and every byte of a multi-byte UTF-8 sequence.
    if (byte <= 0x20 || byte >= 0x7F) return true;
    return std::string_view("%<>\"#{}|\\^[]`&=?+").find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

Text XmlNodeNameText(const XmlNode* node, bool stripPrefix) {
    if (!node) return Text();
    Text name = FromUtf8(node->GetName(false));
    return stripPrefix ? TextAfter(name, u":") : name;
}

Text XmlAttributeNameText(const XmlAttribute* attribute) {
    return attribute ? FromUtf8(attribute->GetName(false)) : Text();
}

Text XmlAttributeValueText(const XmlAttribute* attribute) {
    return attribute ? FromUtf8(attribute->GetValue(false)) : Text();
}

XmlAttribute* FindXmlAttribute(const XmlNode* node, const Text& name) {
    if (!node) return nullptr;
    // The first attribute whose name matches, ignoring case, is returned, so any later duplicates
    // are never reached.
    for (const auto& attribute : node->Attributes())
        if (XmlAttributeNameText(attribute.get()).EqualsNoCase(name)) return attribute.get();
    return nullptr;
}

XmlNode* FindXmlChild(const XmlNode* node, int n, const Text& name, bool stripPrefix,
                      bool recursive) {
    if (!node || node->ChildCount() == 0) return nullptr;
    int count = 0;
    for (const auto& child : node->Children())
        if (NameMatches(*child, name, stripPrefix) && ++count > n) return child.get();
    if (!recursive) return nullptr;
    // Each child's subtree is searched with the same n and a fresh count. Matches in different
    // subtrees are therefore never added together, and the first child's whole subtree comes
    // before the second child.
    for (const auto& child : node->Children())
        if (XmlNode* found = FindXmlChild(child.get(), n, name, stripPrefix, true)) return found;
    return nullptr;
}

XmlNode* XmlFindChildByName(const XmlNode* node, int n, const Text& name, bool stripPrefix,
                            int& position, int& count) {
    if (!node || node->ChildCount() == 0) return nullptr;
    int matches = count;
    // Counting carries on from count across calls. With children a, b, a and n = 1, the call
    // reaches index 2, sets position to 3 and count to 2, and returns the second "a".
    for (int i = std::max(position, 0); i < node->ChildCount(); ++i) {
        XmlNode* child = node->Children()[i].get();
        if (NameMatches(*child, name, stripPrefix) && ++matches > n) {
            position = i + 1;
            count = matches;
            return child;
        }
    }
    return nullptr;
}

Text XmlNodeToText(XmlNode* node, int sizeHint) {
    if (!node) return Text();
    // The format is set before the estimate and the write because Write reads each node's format_
    // for line breaks and indentation.
    node->ApplyFormat({false, 0, true});
    std::size_t capacity = node->EstimateSize() + 1000;
    // The capacity is a smaller positive hint or else the estimate plus 1000. An estimate of 500
    // gives 1500, a hint of 800 gives 800, and a hint of 3000 is ignored.
    if (sizeHint > 0 && static_cast<std::size_t>(sizeHint) < capacity) capacity = sizeHint;
    std::string out;
    out.reserve(capacity);
    node->Write(out, 0);
    return FromUtf8(out);
}

Text XmlInnerText(XmlNode* node, int sizeHint) {
    if (!node) return Text();
    node->ApplyFormat({false, 0, true});
    Text result;
    if (node->TextCount() > 0) {
        for (const auto& item : node->Texts()) {
            if (!result.IsEmpty()) result += u"\r\n";
            result += FromUtf8(item->GetText(false));
        }
    } else if (node->ChildCount() > 0) {
        // This branch is taken only when the node has no texts, and each child is written whole,
        // tags included.
        for (const auto& child : node->Children()) result += XmlNodeToText(child.get(), sizeHint);
    } else {
        for (const auto& section : node->CDataSections())
            result += FromUtf8(section->GetText(true));
    }
    return result;
}

Text EscapeXmlText(const Text& text) {
    Text out = text;
    // "&" must be replaced first. Otherwise the entities added after it would be escaped again,
    // for example "<" → "&lt;" → "&amp;lt;".
    out.Replace(u"&", u"&amp;");
    out.Replace(u"'", u"&apos;");
    out.Replace(u">", u"&gt;");
    out.Replace(u"<", u"&lt;");
    out.Replace(u"\"", u"&quot;");
    return out;
}

Text DecodeNumericEntities(const Text& text) {
    Text out = text;
    while (true) {
        // Hexadecimal references first, then decimal ones; every round
        // removes at least one reference, so the loop ends.
        int start = out.Find(u"&#x");
        int end = start >= 0 ? out.Find(u';', start + 3) : -1;
        int value;
        if (end >= 0) {
            // For "&#x41;" at index 0, end is 5 and Mid(3, 2) passes "41".
            value = HexTextToInt(out.Mid(start + 3, end - start - 3));
        } else {
            start = out.Find(u"&#");
            end = start >= 0 ? out.Find(u';', start + 2) : -1;
            if (end < 0) break;
            value = TextToInt(out.Mid(start + 2, end - start - 2));
        }
        // The reference includes its ";" and Replace is given it whole, so every identical
        // reference goes in one round.
        Text reference = out.Mid(start, end - start + 1);
        out.Replace(reference.view(), ReferenceCharacter(value).view());
    }
    return out;
}

Text XmlElementText(const Text& xml, const Text& name) {
    int a = xml.Find((u"<" + name + u">").view());
    if (a < 0) return Text();
    int b = xml.Find((u"</" + name + u">").view());
    if (b < 0) return Text();
    // This skips "<name>", which is two characters longer than the name. For "<id>5</id>", a is 0,
    // start is 4, b is 5 and the result is "5".
    int start = a + name.GetLength() + 2;
    return b < start ? Text() : xml.Mid(start, b - start);
}

Text WrapRecordRoot(const Text& xml) {
    int passedEnd = -1;
    int instruction = xml.Find(u"<?");
    // Instructions are skipped only when the very first "<" opens one. The loop then steps over
    // consecutive instructions, and passedEnd ends after the last "?>".
    if (instruction >= 0 && instruction == xml.Find(u'<')) {
        while (true) {
            int close = xml.Find(u"?>", instruction);
            if (close < 0) break;
            passedEnd = close + 2;
            int next = xml.Find(u'<', passedEnd);
            // For "<?xml ?><a/>", passedEnd is 8 and the next construct is "<a", so the root goes
            // in at index 8.
            if (next < 0 || xml.Mid(next, 2) != Text(u"<?")) break;
            instruction = next;
        }
    }
    // The whole text is wrapped when there is no leading instruction or its "?>" is missing.
    if (passedEnd < 0) return u"<wendrel:root>" + xml + u"</wendrel:root>";
    return xml.Left(passedEnd) + u"<wendrel:root>" + xml.Mid(passedEnd) + u"</wendrel:root>";
}

int XmlTextBufferSize(const char* bytes) {
    if (!bytes) return 1000;
    std::string_view view(bytes);
    // For "<a>b</a>" the size is 8 + 2 × 2 + 1000 = 1012. A null pointer gives the bare 1000.
    return static_cast<int>(view.size() + 2 * std::count(view.begin(), view.end(), '>') + 1000);
}

int XmlTextBufferSizeOfText(const Text& text) {
    // This uses the same formula, counted in UTF-16 units.
    return text.GetLength() + 2 * CountChar(text, u'>') + 1000;
}

Text EncodeMailtoText(const Text& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The text is encoded byte by byte after conversion to UTF-8. "é" becomes C3 A9, giving
    // "%C3%A9" (0xC3 >> 4 = 12 → "C", 0xC3 & 15 = 3 → "3").
    for (unsigned char byte : ToUtf8(text)) {
        if (NeedsPercentInMailto(byte)) {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        } else {
            encoded += static_cast<char>(byte);
        }
    }
    return FromUtf8(encoded);
}

}  // namespace wc
