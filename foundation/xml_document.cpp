// The XML document model: elements, attributes and content items, the deep
// copy, and the two entity functions. Reading is in xml_reader.cpp, writing
// in xml_writer.cpp.
#include "foundation/xml_document.h"

#include <cstdint>

namespace wc {
namespace {

void RemoveTrailingBlanks(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Writes a code point as one to four UTF-8 bytes chosen by its size: U+00E9 (233) gives
// 0xC0|(233>>6) = 0xC3, then 0x80|(233&0x3F) = 0xA9. AppendReference replaces values above
// 0x10FFFF first, so the four-byte branch sees at most 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The -1 marks a character that is not a hex digit, and it ends the digit run in UnescapeEntities.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The UTF-8 form of a numeric character reference's value: nothing for 0,
// U+FFFD for a surrogate or a value beyond Unicode.
void AppendReference(std::string& out, std::uint32_t value) {
    if (value == 0) return;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
    AppendUtf8(out, value);
}

struct NamedEntity {
    std::string_view name;
    char character;
};
// Each name includes its ";", so "&amp" without a semicolon matches nothing and only its "&" is
// copied.
constexpr NamedEntity kNamedEntities[] = {
    {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'},
};

// The copy is built raw, so the stored text is carried over without being escaped a second time.
// The source item's position is kept.
std::unique_ptr<XmlContentItem> CopyItem(const XmlContentItem& item, XmlNode* owner,
                                         std::optional<std::string_view> text) {
    return std::make_unique<XmlContentItem>(owner, item.Position(), text, true);
}

}  // namespace

// ---- entity functions ------------------------------------------------------

std::string XmlDocument::EscapeEntities(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        switch (c) {
            // Any "&" followed by "#" is kept, even when no valid reference follows, so "a&#b" is
            // written unchanged.
            case '&':
                // Numeric character references pass through.
                if (i + 1 < source.size() && source[i + 1] == '#') out += '&';
                else out += "&amp;";
                break;
            case '>': out += "&gt;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string XmlDocument::UnescapeEntities(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    std::size_t i = 0;
    while (i < source.size()) {
        char c = source[i];
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        // For "&#65;", p starts after "&#", reads the digits 6 and 5 into 65, appends "A" and
        // skips the ";". A bare "&#" or "&#;" gives 0, which appends nothing and drops the
        // construct.
        if (i + 1 < source.size() && source[i + 1] == '#') {
            std::size_t p = i + 2;
            bool hex = p < source.size() && (source[p] == 'x' || source[p] == 'X');
            if (hex) ++p;
            std::uint32_t value = 0;
            // The loop stops at the first character that is not a digit. A value past 0x10FFFF
            // stops growing, so it stays at most 0x10FFFF*16+15, which fits in 32 bits.
            // AppendReference then turns it into U+FFFD.
            for (; p < source.size(); ++p) {
                int digit = hex ? HexDigitValue(source[p])
                                : (source[p] >= '0' && source[p] <= '9' ? source[p] - '0' : -1);
                if (digit < 0) break;
                // Saturates above the Unicode range, however many digits follow.
                value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + digit;
            }
            AppendReference(out, value);
            // Only the reference's own terminator is consumed.
            if (p < source.size() && source[p] == ';') ++p;
            i = p;
            continue;
        }
        bool named = false;
        // substr shortens the view near the end instead of failing, so a truncated "&am" matches
        // no entity.
        for (const auto& entity : kNamedEntities) {
            if (source.substr(i, entity.name.size()) == entity.name) {
                out += entity.character;
                i += entity.name.size();
                named = true;
                break;
            }
        }
        // An unknown entity such as "&nbsp;" keeps its "&", and the rest is copied character by
        // character on the next passes.
        if (!named) {
            out += '&';
            ++i;
        }
    }
    return out;
}

// ---- content items and attributes ------------------------------------------

XmlContentItem::XmlContentItem(XmlNode* owner, int position,
                               std::optional<std::string_view> text, bool raw)
    : owner_(owner), position_(position) {
    // Escaping happens in SetText, so a text "a<b" given as not raw is held as "a&lt;b".
    SetText(text, raw);
}

void XmlContentItem::SetText(std::optional<std::string_view> text, bool raw) {
    // An absent text stays distinct from an empty one in Text(), although GetText returns "" for
    // both.
    if (!text) text_.reset();
    else text_ = raw ? std::string(*text) : XmlDocument::EscapeEntities(*text);
}

std::string XmlContentItem::GetText(bool raw) const {
    if (!text_) return std::string();
    return raw ? *text_ : XmlDocument::UnescapeEntities(*text_);
}

XmlAttribute::XmlAttribute(XmlNode* owner, std::string name, std::string value)
    : name_(std::move(name)), value_(std::move(value)), owner_(owner) {
    // The name and value are taken as already in stored form. Only the name's trailing blanks are
    // removed; the value is kept untouched.
    RemoveTrailingBlanks(name_);
}

std::string XmlAttribute::GetName(bool raw) const {
    return raw ? name_ : XmlDocument::UnescapeEntities(name_);
}

std::string XmlAttribute::GetValue(bool raw) const {
    return raw ? value_ : XmlDocument::UnescapeEntities(value_);
}

void XmlAttribute::SetName(std::string_view name, bool raw) {
    name_ = raw ? std::string(name) : XmlDocument::EscapeEntities(name);
    RemoveTrailingBlanks(name_);
}

// ---- elements ----------------------------------------------------------------

XmlNode::XmlNode(XmlNode* parent) : XmlNode(parent, "<root />") {}

// ReadStartTag sets the name and the attributes. Children and items start empty, and the format
// starts at its defaults.
XmlNode::XmlNode(XmlNode* parent, std::string_view startTag) : parent_(parent) {
    ReadStartTag(startTag);
}

XmlNode::~XmlNode() = default;

void XmlNode::SetName(std::string_view name) { name_ = XmlDocument::EscapeEntities(name); }

std::string XmlNode::GetName(bool raw) const {
    return raw ? name_ : XmlDocument::UnescapeEntities(name_);
}

// Because the count is returned, the new attribute's index is that count minus one.
int XmlNode::AddAttribute(std::string_view name, std::string_view value) {
    attributes_.push_back(std::make_unique<XmlAttribute>(
        this, XmlDocument::EscapeEntities(name), XmlDocument::EscapeEntities(value)));
    return AttributeCount();
}

int XmlNode::AddText(std::string_view text, int position) {
    texts_.push_back(std::make_unique<XmlContentItem>(this, position, text, false));
    return TextCount();
}

// A null item changes nothing. Otherwise the item's owner and position are overwritten, so an item
// taken from another element now belongs to this one.
int XmlNode::AppendText(std::unique_ptr<XmlContentItem> item, int position) {
    if (!item) return TextCount();
    item->owner_ = this;
    item->position_ = position;
    texts_.push_back(std::move(item));
    return TextCount();
}

// Attributes and texts go through their unescaped forms and are escaped again. A stored text
// "&#65;" therefore becomes "A" in the copy.
std::unique_ptr<XmlNode> XmlNode::Clone(XmlNode* newParent) const {
    // The name is read again as a start tag, so it ends at the first blank.
    auto copy = std::make_unique<XmlNode>(newParent, GetName(false));
    for (const auto& attribute : attributes_)
        copy->AddAttribute(attribute->GetName(false), attribute->GetValue(false));
    for (const auto& text : texts_) copy->AddText(text->GetText(false), text->Position());
    for (const auto& comment : comments_) {
        // An absent comment text becomes a single blank in the copy, while an absent CDATA text
        // below stays absent.
        std::string_view text = comment->Text() ? std::string_view(*comment->Text()) : " ";
        copy->comments_.push_back(CopyItem(*comment, copy.get(), text));
    }
    for (const auto& section : cdata_) {
        std::optional<std::string_view> text;
        if (section->Text()) text = *section->Text();
        copy->cdata_.push_back(CopyItem(*section, copy.get(), text));
    }
    // Each child is copied recursively with the copy as its parent, so parent pointers in the new
    // subtree point into the new subtree.
    for (const auto& child : children_) copy->children_.push_back(child->Clone(copy.get()));
    return copy;
}

void XmlNode::ApplyFormat(const XmlWriteFormat& format) {
    format_ = format;
    // The clamped format is the one handed down, so no descendant keeps a count above 50.
    if (format_.indentCount > 50) format_.indentCount = 50;
    for (auto& child : children_) child->ApplyFormat(format_);
}

// ---- document ----------------------------------------------------------------

XmlDocument::XmlDocument(const char* utf8)
    : XmlDocument(utf8 ? std::string_view(utf8) : std::string_view()) {}

// Load drops any previous root first, so a document can be loaded again.
XmlDocument::XmlDocument(std::string_view utf8) { Load(utf8); }

XmlDocument::~XmlDocument() = default;

}  // namespace wc
