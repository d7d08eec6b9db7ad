// The lenient XML reader. It never rejects a text and reports nothing: it
// builds what it can, and the caller sees a missing root or missing elements.
// End-tag names are not compared, processing instructions become comments,
// and a document type declaration is passed over. A construct without its
// closing, or an element without an end, stops reading at its level.
#include <algorithm>

#include "foundation/xml_document.h"

namespace wc {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Elements nested deeper than this keep their tags but not their content, so
// that hostile input cannot exhaust the stack of the reader or the writer.
constexpr int kMaxDepth = 1000;

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Position after the ">" that ends a document type declaration starting at
// start, passing quoted runs and an internal subset in brackets; npos when
// the text ends first.
std::size_t DeclarationEnd(std::string_view text, std::size_t start) {
    char quote = 0;
    bool inSubset = false;
    for (std::size_t i = start + 2; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (inSubset && StartsWith(text, i, "<!--")) {
            std::size_t end = text.find("-->", i + 4);
            if (end == npos) return npos;
            i = end + 2;
        } else if (c == '[') {
            inSubset = true;
        } else if (c == ']') {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            return i + 1;
        }
    }
    return npos;
}

struct ElementEnd {
    std::size_t endTagStart;  // the "<" of the closing end tag
    std::size_t after;        // just after its ">"
};

}  // namespace

// The reading steps need the element's private lists.
class XmlReader {
public:
    static std::unique_ptr<XmlNode> ParseContent(XmlNode* parent, std::string_view text,
                                                 int depth);
    static std::optional<ElementEnd> FindElementEnd(std::string_view text, std::size_t start);
};

std::optional<ElementEnd> XmlReader::FindElementEnd(std::string_view text, std::size_t start) {
    int depth = 0;
    std::size_t pos = start;
    while (true) {
        std::size_t lt = text.find('<', pos);
        if (lt == npos) return std::nullopt;
        if (StartsWith(text, lt, "</")) {
            std::size_t gt = text.find('>', lt);
            if (gt == npos) return std::nullopt;
            if (--depth == 0) return ElementEnd{lt, gt + 1};
            pos = gt + 1;
        } else if (StartsWith(text, lt, "<!--")) {
            std::size_t end = text.find("-->", lt);
            if (end == npos) return std::nullopt;
            pos = end + 3;
        } else if (StartsWith(text, lt, "<?")) {
            std::size_t gt = text.find('>', lt);
            if (gt == npos) return std::nullopt;
            pos = gt + 1;
        } else if (StartsWith(text, lt, "<![CDATA[")) {
            std::size_t end = text.find("]]>", lt);
            if (end == npos) return std::nullopt;
            pos = end + 3;
        } else if (StartsWith(text, lt, "<!DOCTYPE")) {
            pos = DeclarationEnd(text, lt);
            if (pos == npos) return std::nullopt;
        } else {
            // A tag: quoted runs are passed; "/" ends it as self-closing,
            // ">" as an opening tag.
            char quote = 0;
            std::size_t i = lt + 1;
            for (; i < text.size(); ++i) {
                char c = text[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '/') {
                    break;
                } else if (c == '>') {
                    ++depth;
                    break;
                }
            }
            if (i >= text.size()) return std::nullopt;
            pos = i + 1;
        }
    }
}

std::unique_ptr<XmlNode> XmlReader::ParseContent(XmlNode* parent, std::string_view text,
                                                 int depth) {
    // The pending element: owned here until it joins the parent's children
    // (always, inside an element); at the top level it is the result.
    std::unique_ptr<XmlNode> pendingOwned;
    XmlNode* pending = nullptr;
    auto addText = [&](std::string_view piece) {
        if (parent) parent->AddTrimmedText(piece, parent->ChildCount());
    };
    auto addItem = [&](XmlNode::ItemList XmlNode::*list, std::string_view item) {
        if (!parent) return;
        (parent->*list).push_back(
            std::make_unique<XmlContentItem>(parent, parent->ChildCount(), item, true));
    };

    std::size_t pos = 0;
    while (true) {
        std::size_t lt = text.find('<', pos);
        if (lt == npos) {
            addText(text.substr(pos));
            break;
        }
        addText(text.substr(pos, lt - pos));

        std::size_t close;
        std::size_t closeLength = 3;
        if (StartsWith(text, lt, "<![CDATA")) {
            close = text.find("]]>", lt);
        } else if (StartsWith(text, lt, "<!--")) {
            close = text.find("-->", lt);
        } else {
            close = text.find('>', lt);
            closeLength = 1;
        }
        if (close == npos) break;
        const std::size_t after = close + closeLength;
        const std::size_t gt = after - 1;

        if (StartsWith(text, lt, "<!--") || StartsWith(text, lt, "<?")) {
            // The item drops the first four and the last two characters of
            // the construct without its ">": «<!--note-->» gives «note».
            std::string_view construct = text.substr(lt, gt - lt);
            addItem(&XmlNode::comments_,
                    construct.size() < 6 ? std::string_view()
                                         : construct.substr(4, construct.size() - 6));
            pos = after;
        } else if (StartsWith(text, lt, "<![CDATA[")) {
            addItem(&XmlNode::cdata_, text.substr(lt + 9, close - (lt + 9)));
            pos = after;
        } else if (StartsWith(text, lt, "</")) {
            if (parent && pendingOwned) {
                pendingOwned->parent_ = parent;
                parent->children_.push_back(std::move(pendingOwned));
            }
            pos = after;
        } else if (StartsWith(text, lt, "<!DOCTYPE")) {
            pos = DeclarationEnd(text, lt);
            if (pos == npos) break;
        } else if (gt > lt + 1 && text[gt - 1] == '/') {
            auto element = std::make_unique<XmlNode>(parent, text.substr(lt + 1, gt - (lt + 1)));
            if (parent) {
                if (!pending) pending = element.get();
                parent->children_.push_back(std::move(element));
            } else if (!pending) {
                pending = element.get();
                pendingOwned = std::move(element);
            }
            pos = after;
        } else {
            auto end = FindElementEnd(text, lt);
            if (!end) break;
            auto element = std::make_unique<XmlNode>(parent, text.substr(lt, after - lt));
            if (depth < kMaxDepth && end->endTagStart > after)
                ParseContent(element.get(), text.substr(after, end->endTagStart - after),
                             depth + 1);
            pending = element.get();
            pendingOwned = std::move(element);
            // Reading goes on at the end tag, which appends the element.
            pos = end->endTagStart;
        }
    }
    return pendingOwned;
}

void XmlNode::ReadStartTag(std::string_view tag) {
    tag = tag.substr(0, tag.find('\0'));
    std::size_t p = 0;
    std::string name;
    for (; p < tag.size(); ++p) {
        char c = tag[p];
        if (IsXmlBlank(c) || c == '"' || c == '\'' || c == '/' || c == '>') break;
        if (c != '<') name += c;
    }
    name_ = XmlDocument::EscapeEntities(name);
    attributes_.clear();

    while (true) {
        while (p < tag.size() && IsXmlBlank(tag[p])) ++p;
        if (p >= tag.size() || tag[p] == '>' || tag[p] == '/') return;
        std::size_t equals = tag.find('=', p);
        if (equals == npos) return;
        std::size_t open = tag.find_first_of("\"'", equals);
        if (open == npos) return;
        std::size_t closeQuote = tag.find(tag[open], open + 1);
        if (closeQuote == npos) return;
        attributes_.push_back(std::make_unique<XmlAttribute>(
            this, std::string(tag.substr(p, equals - p)),
            std::string(tag.substr(open + 1, closeQuote - open - 1))));
        p = closeQuote + 1;
    }
}

void XmlNode::AddTrimmedText(std::string_view text, int position) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsXmlBlank(text[first])) ++first;
    while (last > first && IsXmlBlank(text[last - 1])) --last;
    if (first == last) return;
    AppendText(std::make_unique<XmlContentItem>(this, position, text.substr(first, last - first),
                                                true),
               position);
}

void XmlDocument::Load(std::string_view text) {
    root_.reset();
    text = text.substr(0, text.find('\0'));
    heldNoMarkup_ = false;
    std::size_t lt = text.find('<');
    // A leading declaration (after a byte order mark or blanks) is set aside
    // up to its "?>"; a processing instruction further in is content.
    if (lt != npos && StartsWith(text, lt, "<?")) {
        std::size_t end = text.find("?>", lt);
        if (end != npos) {
            text = text.substr(end + 2);
            lt = text.find('<');
        }
    }
    if (lt == npos) {
        heldNoMarkup_ = std::any_of(text.begin(), text.end(), [](char c) { return !IsXmlBlank(c); });
        root_ = std::make_unique<XmlNode>(nullptr);
        return;
    }
    root_ = XmlReader::ParseContent(nullptr, text.substr(lt), 0);
}

}  // namespace wc
