// Values read out of an XML or JSON text that a project holds in a
// variable, a control or a literal: an element found by name, the names of
// the root's children or attributes, an attribute, the root's name and
// text; a JSON member, the size or an element of an array, the member names
// of an object. Each call parses the whole text, reads one thing and lets
// the document go; nothing is kept between calls.
//
// A result carries 0 or the failure's negative code (XML: -1002 no root,
// -1003 no such element, -1004 no such attribute; JSON: -2001 not a JSON
// object or array, -2002 no such member, -2003 not an array, -2004 no such
// element, -2005 not an object) with its message.
#pragma once

#include "platform/text.h"

namespace wc {

struct DocumentValue {
    int code = 0;
    Text message;
    Text text;
    int number = 0;        // a count, or the JSON type code of the value
};

// The XML text itself, or wrapped in a record root so that the top-level
// elements of a fragment are the root's children.
enum class XmlRootKind { Document, RecordRoot };

// The occurrence counts from 1 (0 or less: the first) among the children of
// one element at a time; with deep, each child is searched in turn when the
// root's own children hold no match. Form 2 gives the element's content
// text, any other form the element as XML.
DocumentValue FindXmlElementValue(const Text& xml, XmlRootKind root, const Text& name, int occurrence,
                                  bool cutPrefix, bool deep, int form);
DocumentValue XmlChildNames(const Text& xml, XmlRootKind root, bool cutPrefix, const Text& separator);
DocumentValue XmlRootAttribute(const Text& xml, const Text& name);
DocumentValue XmlRootText(const Text& xml);
DocumentValue XmlRootAttributeNames(const Text& xml, const Text& separator);
DocumentValue XmlRootName(const Text& xml, bool cutPrefix);

// The member of a JSON object (with nested, searched through member
// objects too, never through arrays), with its type code.
DocumentValue JsonMemberValue(const Text& json, const Text& name, bool nested);
DocumentValue JsonArraySize(const Text& json);
// Index counts from 1.
DocumentValue JsonArrayElement(const Text& json, int index);
DocumentValue JsonObjectNames(const Text& json, const Text& separator);

// A list separator as the actions take it: character codes in angle
// brackets decoded; empty becomes a carriage return.
Text ListSeparator(const Text& evaluated);

}  // namespace wc
