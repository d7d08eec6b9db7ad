// The client's own XML document: a tree of elements, each owning its
// attributes, its children and three ordered lists of content items
// (comments, texts, CDATA sections) that remember before which child they
// stand. The XML and SOAP actions, the table export, the navigation commands
// and the FOR EACH loop over XML build on it.
//
// All strings are UTF-8 bytes. Names, attribute values and texts are held
// entity-escaped, as they stand in a document ("stored form"); comments and
// CDATA are held raw. The reader is lenient: it never rejects a text, it
// builds what it can (see XmlDocument::Load).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wc {

class XmlNode;

// Writing settings of an element.
struct XmlWriteFormat {
    bool useSpaces = false;   // indent with blanks instead of tabs
    int indentCount = 1;      // characters per level; 0 = none; at most 50
    bool compactText = false; // texts inline, no line break after the start tag
};

// One comment, text or CDATA section. The text may be absent (null).
class XmlContentItem {
public:
    // The text is copied as given (raw) or escaped.
    XmlContentItem(XmlNode* owner, int position, std::optional<std::string_view> text, bool raw);

    void SetText(std::optional<std::string_view> text, bool raw);
    // The stored form (raw) or its unescaped form; "" for an absent text.
    std::string GetText(bool raw) const;
    const std::optional<std::string>& Text() const { return text_; }

    XmlNode* Owner() const { return owner_; }
    int Position() const { return position_; }

private:
    friend class XmlNode;
    XmlNode* owner_;
    std::optional<std::string> text_;
    // Number of the owner's child elements that precede the item.
    int position_;
};

class XmlAttribute {
public:
    // Name and value in stored form; trailing blanks of the name are removed.
    XmlAttribute(XmlNode* owner, std::string name, std::string value);

    std::string GetName(bool raw) const;
    std::string GetValue(bool raw) const;
    // The name as given (raw) or escaped, then without trailing blanks.
    void SetName(std::string_view name, bool raw);
    XmlNode* Owner() const { return owner_; }

private:
    std::string name_;
    std::string value_;
    XmlNode* owner_;
};

class XmlNode {
public:
    using ChildList = std::vector<std::unique_ptr<XmlNode>>;
    using AttributeList = std::vector<std::unique_ptr<XmlAttribute>>;
    using ItemList = std::vector<std::unique_ptr<XmlContentItem>>;

    // An element named "root" without attributes, as from the tag "<root />".
    explicit XmlNode(XmlNode* parent = nullptr);
    // Name and attributes read from the text of a start tag. The new element
    // is not added to the parent's children.
    XmlNode(XmlNode* parent, std::string_view startTag);
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    // The name becomes the escaped name; nothing else is checked.
    void SetName(std::string_view name);
    std::string GetName(bool raw) const;
    // Appends an attribute of the escaped name (without trailing blanks) and
    // value; returns the new number of attributes.
    int AddAttribute(std::string_view name, std::string_view value);
    // Appends a text item holding the escaped text; returns the text count.
    int AddText(std::string_view text, int position);
    // Takes an item over as a text of this element; returns the text count.
    int AppendText(std::unique_ptr<XmlContentItem> item, int position);
    // Deep copy; its parent is newParent, but it is not added to its children.
    std::unique_ptr<XmlNode> Clone(XmlNode* newParent) const;

    // Sets the format of this element and its whole subtree.
    void ApplyFormat(const XmlWriteFormat& format);
    // Appends the element and its subtree, indented for depth, ending every
    // construct with CR LF.
    void Write(std::string& out, int depth) const;
    // A bound of what Write produces with an indent count of 0.
    std::size_t EstimateSize() const;

    XmlNode* Parent() const { return parent_; }
    const XmlWriteFormat& Format() const { return format_; }
    const ChildList& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    const AttributeList& Attributes() const { return attributes_; }
    int AttributeCount() const { return static_cast<int>(attributes_.size()); }
    const ItemList& Texts() const { return texts_; }
    int TextCount() const { return static_cast<int>(texts_.size()); }
    const ItemList& CDataSections() const { return cdata_; }
    int CDataCount() const { return static_cast<int>(cdata_.size()); }

private:
    friend class XmlReader;
    void ReadStartTag(std::string_view startTag);
    // Adds a text unless it is only white space; kept as it stands.
    void AddTrimmedText(std::string_view text, int position);
    void WriteItem(std::string& out, const XmlContentItem& item, int kind, int depth) const;

    XmlNode* parent_;
    std::string name_;
    ChildList children_;
    AttributeList attributes_;
    ItemList comments_;
    ItemList texts_;
    ItemList cdata_;
    XmlWriteFormat format_;
};

class XmlDocument {
public:
    // Loads a UTF-8 text; null or empty gives a root named "root". The text
    // ends at its first zero byte.
    explicit XmlDocument(const char* utf8);
    explicit XmlDocument(std::string_view utf8);
    ~XmlDocument();

    void Load(std::string_view utf8);
    XmlNode* Root() const { return root_.get(); }
    // True when the text held something other than blanks but no markup at
    // all (no "<" after its declaration): its root is the made-up "root"
    // element, not one the text gave.
    bool HeldNoMarkup() const { return heldNoMarkup_; }

    // "&" (unless a numeric reference "&#" follows), "<", ">", the double
    // quote and the apostrophe as entities.
    static std::string EscapeEntities(std::string_view source);
    // The five named entities and numeric references back to UTF-8; unknown
    // entities stay as they are. Never longer than the source.
    static std::string UnescapeEntities(std::string_view source);

private:
    std::unique_ptr<XmlNode> root_;
    bool heldNoMarkup_ = false;
};

}  // namespace wc
