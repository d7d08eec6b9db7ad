// Reading one value out of an XML or JSON text.
#include "comms/documents/document_values.h"

#include <jansson.h>

#include <algorithm>
#include <memory>

#include "foundation/char_codes.h"
#include "foundation/json_text.h"
#include "foundation/xml_text.h"

namespace wc {

namespace {

struct LoadedXml {
    std::unique_ptr<XmlDocument> document;
    XmlNode* root = nullptr;
};

// Parses the text, first wrapped in a record root when asked, so that a fragment with several
// top-level elements still has one root. The root points into the parsed document, so each caller
// keeps `loaded` alive for as long as it uses the root. When no root comes back, callers report
// -1002.
LoadedXml LoadXml(const Text& xml, XmlRootKind kind) {
    LoadedXml loaded;
    loaded.document = std::make_unique<XmlDocument>((kind == XmlRootKind::RecordRoot ? WrapRecordRoot(xml) : xml).ToUtf8());
    loaded.root = loaded.document->Root();
    return loaded;
}

// A failure carries only a code and a message; its text is empty and its number is 0.
DocumentValue Failure(int code, const Text& message) { return DocumentValue{code, message, Text(), 0}; }

DocumentValue NoRoot() { return Failure(-1002, Text(u"Error loading root element from XML structure!")); }

// A separator goes only between names, so a count of 0 adds none. For example, names "a" then "b"
// with ";" give "a;b" and a count of 2. The count is also the result's number.
void AppendName(Text& names, const Text& name, const Text& separator, int& count) {
    if (count > 0) names += separator;
    names += name;
    ++count;
}

// Frees the parsed tree on every return path, including when parsing failed and the value is still
// null, since json_decref accepts null.
struct JsonHolder {
    json_t* value = nullptr;
    ~JsonHolder() { json_decref(value); }
};

// The parsed text, or the failure in *failure.
bool LoadJson(const Text& json, JsonHolder& holder, DocumentValue& failure) {
    json_error_t error;
    holder.value = json_loads(json.ToUtf8().c_str(), 0, &error);
    if (holder.value) return true;
    // The library's error description follows the message on a new line, and holder.value stays
    // null.
    failure = Failure(-2001, u"Error loading JSON!\r\n" + JsonErrorText(error));
    return false;
}

}  // namespace

// The evaluated text is decoded first. If it decodes to nothing, the separator becomes a carriage
// return, so list results never join names with an empty separator.
Text ListSeparator(const Text& evaluated) {
    Text separator = DecodeCharCodes(evaluated);
    return separator.IsEmpty() ? Text(u"\r") : separator;
}

DocumentValue FindXmlElementValue(const Text& xml, XmlRootKind root, const Text& name, int occurrence,
                                  bool cutPrefix, bool deep, int form) {
    LoadedXml loaded = LoadXml(xml, root);
    if (!loaded.root) return NoRoot();
    // Occurrences of 1 or less all find the first; counted from there, so
    // the lowest number a project gives does not overflow.
    XmlNode* element = FindXmlChild(loaded.root, std::max(occurrence, 1) - 1, name, cutPrefix, deep);
    if (!element) return Failure(-1003, Text(u"Element not found!"));
    // Form 2 takes the element's content text; every other form value takes the element serialized
    // as XML.
    return DocumentValue{0, Text(), form == 2 ? XmlInnerText(element, 0) : XmlNodeToText(element, 0), 0};
}

DocumentValue XmlChildNames(const Text& xml, XmlRootKind root, bool cutPrefix, const Text& separator) {
    LoadedXml loaded = LoadXml(xml, root);
    if (!loaded.root) return NoRoot();
    DocumentValue value;
    // Only the root's direct children are named; their number is the count.
    for (const auto& child : loaded.root->Children()) {
        AppendName(value.text, XmlNodeNameText(child.get(), cutPrefix), separator, value.number);
    }
    return value;
}

DocumentValue XmlRootAttribute(const Text& xml, const Text& name) {
    LoadedXml loaded = LoadXml(xml, XmlRootKind::Document);
    if (!loaded.root) return NoRoot();
    XmlAttribute* attribute = FindXmlAttribute(loaded.root, name);
    // The attribute is looked up on the root element only.
    if (!attribute) return Failure(-1004, Text(u"Attribute not found!"));
    return DocumentValue{0, Text(), XmlAttributeValueText(attribute), 0};
}

DocumentValue XmlRootText(const Text& xml) {
    LoadedXml loaded = LoadXml(xml, XmlRootKind::Document);
    if (!loaded.root) return NoRoot();
    return DocumentValue{0, Text(), XmlInnerText(loaded.root, 0), 0};
}

DocumentValue XmlRootAttributeNames(const Text& xml, const Text& separator) {
    LoadedXml loaded = LoadXml(xml, XmlRootKind::Document);
    if (!loaded.root) return NoRoot();
    DocumentValue value;
    for (const auto& attribute : loaded.root->Attributes()) {
        AppendName(value.text, XmlAttributeNameText(attribute.get()), separator, value.number);
    }
    return value;
}

DocumentValue XmlRootName(const Text& xml, bool cutPrefix) {
    LoadedXml loaded = LoadXml(xml, XmlRootKind::Document);
    if (!loaded.root) return NoRoot();
    return DocumentValue{0, Text(), XmlNodeNameText(loaded.root, cutPrefix), 0};
}

// `value` first receives any load failure. On success, its code stays 0 and JsonValueText fills
// the text and puts the type code in number.
DocumentValue JsonMemberValue(const Text& json, const Text& name, bool nested) {
    JsonHolder holder;
    DocumentValue value;
    if (!LoadJson(json, holder, value)) return value;
    json_t* member = FindJsonMember(holder.value, name, nested);
    if (!member) return Failure(-2002, Text(u"Item not found!"));
    value.text = JsonValueText(member, &value.number);
    return value;
}

DocumentValue JsonArraySize(const Text& json) {
    JsonHolder holder;
    DocumentValue value;
    if (!LoadJson(json, holder, value)) return value;
    // The size goes into number and the text stays empty.
    if (!json_is_array(holder.value)) return Failure(-2003, Text(u"JSON is not an array!"));
    value.number = static_cast<int>(json_array_size(holder.value));
    return value;
}

DocumentValue JsonArrayElement(const Text& json, int index) {
    JsonHolder holder;
    DocumentValue value;
    if (!LoadJson(json, holder, value)) return value;
    if (!json_is_array(holder.value)) return Failure(-2003, Text(u"JSON is not an array!"));
    // Index 1 maps to element 0. An index of 0 or less skips the lookup, and json_array_get
    // returns null past the end, so index 4 in a three-element array also gives -2004.
    json_t* element = index >= 1 ? json_array_get(holder.value, static_cast<std::size_t>(index - 1)) : nullptr;
    if (!element) return Failure(-2004, Text(u"Index out of bounds!"));
    value.text = JsonValueText(element, &value.number);
    return value;
}

DocumentValue JsonObjectNames(const Text& json, const Text& separator) {
    JsonHolder holder;
    DocumentValue value;
    if (!LoadJson(json, holder, value)) return value;
    if (!json_is_object(holder.value)) return Failure(-2005, Text(u"JSON is not an object!"));
    // Names follow the order of the library's object iterator, and the count goes into number.
    for (void* it = json_object_iter(holder.value); it; it = json_object_iter_next(holder.value, it)) {
        AppendName(value.text, Text::FromUtf8(json_object_iter_key(it)), separator, value.number);
    }
    return value;
}

}  // namespace wc
