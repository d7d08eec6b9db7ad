// XML as texts: names, attributes and contents of the XML tree read as the
// client's wide texts, lookups by name, an element written as text, and the
// text-level helpers of the XML exchange code (escaping, numeric references,
// the record root, buffer sizes, mailto encoding).
//
// The tree holds UTF-8; every function converts on the way in and out. Name
// comparisons ignore case.
#pragma once

#include "foundation/xml_document.h"
#include "platform/text.h"

namespace wc {

// The unescaped name; with stripPrefix the part after the first ":" when
// the name holds one. "" for null.
Text XmlNodeNameText(const XmlNode* node, bool stripPrefix);
Text XmlAttributeNameText(const XmlAttribute* attribute);
Text XmlAttributeValueText(const XmlAttribute* attribute);
// The first attribute of that name, or null.
XmlAttribute* FindXmlAttribute(const XmlNode* node, const Text& name);
// The (n + 1)-th child of that name; when the children hold fewer and
// recursive is set, the same search in each child in turn, depth first.
XmlNode* FindXmlChild(const XmlNode* node, int n, const Text& name, bool stripPrefix,
                      bool recursive);
// Walks the children one call at a time from position, counting matches on
// from count: with n = 0 and both 0 at the start, successive calls return
// every child of that name. Null when the children run out (position and
// count then stay as they were).
XmlNode* XmlFindChildByName(const XmlNode* node, int n, const Text& name, bool stripPrefix,
                            int& position, int& count);

// The element and its subtree, compact and unindented, CR LF after each
// closing construct. Sets that format on the subtree. The size hint is only
// a first capacity. "" for null.
Text XmlNodeToText(XmlNode* node, int sizeHint);
// The element's texts joined by CR LF; else its children as text; else its
// CDATA sections; else "".
Text XmlInnerText(XmlNode* node, int sizeHint);

// "&", "'", ">", "<" and the double quote as entities, "&" first.
Text EscapeXmlText(const Text& text);
// Resolves numeric character references that end in ";" (hexadecimal
// ones first), every occurrence of each; a value of 0 is removed.
Text DecodeNumericEntities(const Text& text);
// The text between the first "<name>" and the first "</name>"; "" when
// either is missing or they stand the wrong way round.
Text XmlElementText(const Text& xml, const Text& name);
// The content enclosed in "<wendrel:root>" ... "</wendrel:root>", after any
// leading processing instructions.
Text WrapRecordRoot(const Text& xml);
// Length + 2 x the number of ">" + 1000.
int XmlTextBufferSize(const char* bytes);
int XmlTextBufferSizeOfText(const Text& text);
// Percent-encodes a text for a field of a mailto link: UTF-8, unsafe bytes,
// "%" and the bytes that would end the field ("&", "=", "?") as %XX, "+" as
// %2B, line breaks as %0D and %0A.
Text EncodeMailtoText(const Text& text);

}  // namespace wc
