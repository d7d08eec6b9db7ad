// Writing an element back to text: no declaration, attributes in double
// quotes, one construct per line ended by CR LF, indentation by the
// element's format. Stored forms are written as they are, so a text read
// from a document comes back unchanged.
#include "foundation/xml_document.h"

namespace wc {
namespace {

enum ItemKind { kComment, kText, kCData };

void Indent(std::string& out, const XmlWriteFormat& format, int depth) {
    if (format.indentCount <= 0 || depth <= 0) return;
    out.append(static_cast<std::size_t>(format.indentCount) * depth,
               format.useSpaces ? ' ' : '\t');
}

// An attribute value read from between apostrophes may hold a double quote;
// written between double quotes it must become an entity to read back whole.
void AppendAttributeValue(std::string& out, const std::string& value) {
    for (char c : value) {
        if (c == '"') out += "&quot;";
        else out += c;
    }
}

}  // namespace

void XmlNode::WriteItem(std::string& out, const XmlContentItem& item, int kind, int depth) const {
    const std::string text = item.Text() ? *item.Text() : std::string();
    if (kind == kText && format_.compactText) {
        out += text;
        return;
    }
    Indent(out, format_, depth + 1);
    if (kind == kComment) out += "<!--" + text + "-->";
    else if (kind == kCData) out += "<![CDATA[" + text + "]]>";
    else out += text;
    out += "\r\n";
}

void XmlNode::Write(std::string& out, int depth) const {
    Indent(out, format_, depth);
    out += '<';
    out += name_;
    for (const auto& attribute : attributes_) {
        out += ' ';
        out += attribute->GetName(true);
        out += "=\"";
        AppendAttributeValue(out, attribute->GetValue(true));
        out += '"';
    }
    if (children_.empty() && texts_.empty() && comments_.empty() && cdata_.empty()) {
        out += "/>\r\n";
        return;
    }
    out += '>';
    if (!format_.compactText) out += "\r\n";

    // Each list is taken up from where it stopped; an item stands before the
    // first child whose index reaches its position.
    std::size_t comment = 0, text = 0, section = 0;
    for (std::size_t j = 0; j < children_.size(); ++j) {
        const int index = static_cast<int>(j);
        for (; comment < comments_.size() && comments_[comment]->Position() <= index; ++comment)
            WriteItem(out, *comments_[comment], kComment, depth);
        for (; text < texts_.size() && texts_[text]->Position() <= index; ++text)
            WriteItem(out, *texts_[text], kText, depth);
        for (; section < cdata_.size() && cdata_[section]->Position() <= index; ++section)
            WriteItem(out, *cdata_[section], kCData, depth);
        children_[j]->Write(out, depth + 1);
    }
    for (; comment < comments_.size(); ++comment)
        WriteItem(out, *comments_[comment], kComment, depth);
    for (; section < cdata_.size(); ++section) WriteItem(out, *cdata_[section], kCData, depth);
    for (; text < texts_.size(); ++text) WriteItem(out, *texts_[text], kText, depth);

    const bool oneLine = format_.compactText && texts_.size() == 1 && children_.empty() &&
                         comments_.empty() && cdata_.empty();
    if (!oneLine) Indent(out, format_, depth);
    out += "</";
    out += GetName(false);
    out += ">\r\n";
}

std::size_t XmlNode::EstimateSize() const {
    std::size_t size = 112 + GetName(false).size();
    for (const auto& attribute : attributes_)
        size += attribute->GetName(false).size() + attribute->GetValue(false).size() + 16;
    for (const ItemList* list : {&comments_, &texts_, &cdata_})
        for (const auto& item : *list) size += (item->Text() ? item->Text()->size() : 0) + 12;
    for (const auto& child : children_) size += child->EstimateSize();
    size += 4 * (children_.capacity() + attributes_.capacity() + comments_.capacity() +
                 texts_.capacity() + cdata_.capacity());
    return size;
}

}  // namespace wc
