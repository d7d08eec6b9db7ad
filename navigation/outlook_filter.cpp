// The restriction texts of the item store: a small recursive-descent reader
// into a tree of conditions, and its evaluation against one item. A run of
// conditions joined by And (or by Or) is one node with a child per
// condition, so only parentheses make the tree deeper, and they are bounded:
// the reader, the evaluation and the tree's release recurse once per level.
#include "navigation/outlook_filter.h"

#include <vector>

#include "foundation/numbers.h"
#include "foundation/pim_property_maps.h"
#include "platform/locale.h"

namespace wc {

namespace {

enum class Operator : std::uint8_t { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

struct OperatorSpelling {
    std::u16string_view text;
    Operator op;
};
// Two-character spellings first, so "<=" is not read as "<".
constexpr OperatorSpelling kOperators[] = {
    {u"<>", Operator::NotEqual}, {u"<=", Operator::LessOrEqual}, {u">=", Operator::GreaterOrEqual},
    {u"=", Operator::Equal},     {u"<", Operator::Less},         {u">", Operator::Greater},
};

// comparison is a three-way result (negative, zero or positive), as given by CompareNoCase,
// Compare or Sign. For example, Less with -1 holds and GreaterOrEqual with 0 holds.
bool Holds(Operator op, int comparison) {
    switch (op) {
    case Operator::Equal: return comparison == 0;
    case Operator::NotEqual: return comparison != 0;
    case Operator::Less: return comparison < 0;
    case Operator::Greater: return comparison > 0;
    case Operator::LessOrEqual: return comparison <= 0;
    case Operator::GreaterOrEqual: return comparison >= 0;
    }
    return false;
}

// The difference is taken in long long, so subtracting two int values such as 2147483647 and -1
// cannot overflow before its sign is read.
int Sign(long long difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

// Reads `count` digits at the position (1 to `count` when `upTo`).
std::optional<int> ReadDigits(const Text& text, int& at, int count, bool upTo) {
    // at stays past the digits read even when the read then fails. With count 2 and upTo false,
    // "7/" reads one digit and fails.
    int start = at;
    while (at < text.GetLength() && at - start < count && IsDigitUnit(text[at])) ++at;
    if (at == start || (!upTo && at - start != count)) return std::nullopt;
    return TextToInt(text.Mid(start, at - start));
}

// A date written with the device's short date picture, as YYYYMMDD, and
// where the date ends in the text.
std::optional<Text> ReadShortDate(const Text& text, int& at) {
    // The picture is walked character by character. A quoted part must appear verbatim in the
    // text, runs of d, M and y read digits, and any other picture character must equal the next
    // text character. With picture "dd.MM.yyyy", "05.03.2024" gives day 5, month 3 and year 2024,
    // returned as "20240305".
    const Text picture = ShortDateFormat();
    int year = -1;
    int month = -1;
    int day = -1;
    for (int p = 0; p < picture.GetLength();) {
        char16_t letter = picture[p];
        if (letter == u'\'') {
            int end = picture.Find(u'\'', p + 1);
            // A quote that is never closed takes the rest of the picture as the literal.
            if (end < 0) end = picture.GetLength();
            Text literal = picture.Mid(p + 1, end - p - 1);
            if (text.Mid(at, literal.GetLength()) != literal) return std::nullopt;
            at += literal.GetLength();
            p = end + 1;
            continue;
        }
        // run is the length of the repeated letter, so "yyyy" gives 4.
        int run = 1;
        while (p + run < picture.GetLength() && picture[p + run] == letter) ++run;
        std::optional<int> value;
        if (letter == u'd' && run <= 2) {
            value = ReadDigits(text, at, 2, run == 1);
            day = value.value_or(-1);
        } else if (letter == u'M' && run <= 2) {
            value = ReadDigits(text, at, 2, run == 1);
            month = value.value_or(-1);
        } else if (letter == u'y') {
            // With "yy", exactly two digits are read and mapped below 50 to the 2000s, so "49"
            // gives 2049 and "50" gives 1950. With "y", one or two digits are read and mapped the
            // same way. Three or more y's read one to four digits, taken as the year itself.
            value = ReadDigits(text, at, run <= 2 ? 2 : 4, run != 2);
            if (value) year = run <= 2 ? (*value < 50 ? 2000 + *value : 1900 + *value) : *value;
        } else if (letter == u'd' || letter == u'M') {
            return std::nullopt;   // names of days and months are not read
        } else {
            if (at >= text.GetLength() || text[at] != letter) return std::nullopt;
            value = 0;
            ++at;
            run = 1;
        }
        // A matched separator sets value to 0, so only a failed digit read stops here.
        if (!value) return std::nullopt;
        p += run;
    }
    // A part the picture never sets stays -1 and goes to CalendarToDate as it is.
    pim::CalendarTime time{year, month, day, 0, 0, 0};
    if (!pim::CalendarToDate(time)) return std::nullopt;
    return ZeroPadNumber(year, 4) + ZeroPadNumber(month, 2) + ZeroPadNumber(day, 2);
}

}  // namespace

// A node is either a joined run that owns its children or a leaf condition; the condition fields
// are unused on And and Or nodes. Freeing the root frees the whole tree through the unique_ptr
// chain.
struct OutlookFilter::Node {
    enum class Kind : std::uint8_t { And, Or, Condition };
    Kind kind = Kind::Condition;
    std::vector<std::unique_ptr<Node>> children;   // And, Or: two or more
    // A condition: the property, its type, the operator and the value in
    // the form it is compared in (a date as YYYYMMDD or YYYYMMDDHHMM).
    Text name;
    pim::ValueType type = pim::ValueType::Text;
    Operator op = Operator::Equal;
    Text value;

    // A text compares ignoring case, and an integer or boolean by the sign of the difference. A
    // date cuts the property text to the value's length, so an eight-character value such as
    // "20240305" is compared with only the first eight characters of the property text.
    bool Matches(const Text& propertyValue) const {
        switch (type) {
        case pim::ValueType::Text:
            return Holds(op, Text(propertyValue).CompareNoCase(value.view()));
        case pim::ValueType::Integer:
        case pim::ValueType::Boolean:
            return Holds(op, Sign(static_cast<long long>(TextToInt(propertyValue)) - TextToInt(value)));
        case pim::ValueType::Date:
        case pim::ValueType::DateTime:
            return Holds(op, propertyValue.Left(value.GetLength()).Compare(value.view()));
        }
        return false;
    }
};

namespace {

using Node = OutlookFilter::Node;
using TypeOfName = std::optional<pim::ValueType> (*)(const Text& name);

// Every known contact property is read as text, so each contact condition compares as text.
std::optional<pim::ValueType> ContactType(const Text& name) {
    if (!IsContactPropertyName(name)) return std::nullopt;
    return pim::ValueType::Text;
}

// The reader holds a reference to the text and must not outlive it. at_ is the single cursor
// shared by every read method, and depth_ counts the parentheses currently open.
class FilterReader {
public:
    FilterReader(const Text& text, TypeOfName typeOf) : text_(text), typeOf_(typeOf) {}

    // The top level is an Or run. After it only blanks may remain, so a stray ")" or any other
    // trailing text refuses the whole filter.
    std::unique_ptr<Node> Read() {
        std::unique_ptr<Node> root = ReadJoined(Node::Kind::Or);
        SkipBlanks();
        if (!root || at_ != text_.GetLength()) return nullptr;
        return root;
    }

    // Why the text was refused, when the reader can say more than that it
    // is no restriction.
    const Text& Refusal() const { return refusal_; }

private:
    // Only space, tab, CR and LF count as blanks.
    void SkipBlanks() {
        while (at_ < text_.GetLength() && (text_[at_] == u' ' || text_[at_] == u'\t' || text_[at_] == u'\r' ||
                                           text_[at_] == u'\n'))
            ++at_;
    }

    // The word (And, Or) at the position, followed by a blank, "(" or "[".
    bool TakeWord(std::u16string_view word) {
        // The word is sought after any blanks, and a word that ends the text also counts. "Order"
        // is not taken as Or because "d" follows. On failure at_ stays after the skipped blanks.
        SkipBlanks();
        int end = at_ + static_cast<int>(word.size());
        if (!text_.Mid(at_, static_cast<int>(word.size())).EqualsNoCase(word)) return false;
        if (end < text_.GetLength() && text_[end] != u' ' && text_[end] != u'(' && text_[end] != u'[') return false;
        at_ = end;
        return true;
    }

    // Or of Ands, or And of terms: one node for the whole run.
    std::unique_ptr<Node> ReadJoined(Node::Kind kind) {
        // An Or run reads And runs and an And run reads terms, which makes And bind closer. "[A]=1
        // Or [B]=2 And [C]=3" gives an Or node with children A and And(B, C).
        auto readPart = [&] { return kind == Node::Kind::Or ? ReadJoined(Node::Kind::And) : ReadTerm(); };
        std::unique_ptr<Node> first = readPart();
        if (!first) return nullptr;
        std::unique_ptr<Node> joined;
        while (TakeWord(kind == Node::Kind::Or ? u"Or" : u"And")) {
            std::unique_ptr<Node> next = readPart();
            if (!next) return nullptr;
            // The joined node is created only when a second part arrives, so a lone part comes
            // back unwrapped and a joined node always has two or more children.
            if (!joined) {
                joined = std::make_unique<Node>();
                joined->kind = kind;
                joined->children.push_back(std::move(first));
            }
            joined->children.push_back(std::move(next));
        }
        return joined ? std::move(joined) : std::move(first);
    }

    std::unique_ptr<Node> ReadTerm() {
        SkipBlanks();
        if (at_ >= text_.GetLength()) return nullptr;
        if (text_[at_] == u'(') {
            // The check happens before "(" is consumed, so 64 nested levels are read and the 65th
            // is refused. This is the only failure that sets refusal_.
            if (depth_ == OutlookFilter::kDeepestNesting) {
                refusal_ = u"The filter nests parentheses deeper than " + IntToText(OutlookFilter::kDeepestNesting) +
                           u" levels.";
                return nullptr;
            }
            ++at_;
            ++depth_;
            std::unique_ptr<Node> inner = ReadJoined(Node::Kind::Or);
            // depth_ is restored even when the inner read failed.
            --depth_;
            SkipBlanks();
            if (!inner || at_ >= text_.GetLength() || text_[at_] != u')') return nullptr;
            ++at_;
            return inner;
        }
        return ReadCondition();
    }

    std::unique_ptr<Node> ReadCondition() {
        // ReadTerm has already checked that at_ is inside the text. The name is everything up to
        // the first "]", with no escaping; a name typeOf_ does not know ends the read without a
        // reason.
        if (text_[at_] != u'[') return nullptr;
        int close = text_.Find(u']', at_);
        if (close < 0) return nullptr;
        auto node = std::make_unique<Node>();
        node->name = text_.Mid(at_ + 1, close - at_ - 1);
        std::optional<pim::ValueType> type = typeOf_(node->name);
        if (!type) return nullptr;
        node->type = *type;
        at_ = close + 1;
        SkipBlanks();
        bool found = false;
        // No blank is needed between the closing "]" or the operator and what follows.
        for (const OperatorSpelling& spelling : kOperators) {
            if (text_.view().substr(static_cast<std::size_t>(at_)).starts_with(spelling.text)) {
                node->op = spelling.op;
                at_ += static_cast<int>(spelling.text.size());
                found = true;
                break;
            }
        }
        if (!found) return nullptr;
        SkipBlanks();
        std::optional<Text> value = ReadValue(node->type);
        if (!value) return nullptr;
        node->value = *value;
        return node;
    }

    // A quoted text (a doubled quote stands for one), or a bare word up to
    // a blank or ")".
    std::optional<Text> ReadLiteral(bool& quoted) {
        Text literal;
        // An empty quoted text ("") is a value. A bare word ends at a space or ")" but not at a
        // tab, and an empty bare word is refused.
        quoted = at_ < text_.GetLength() && text_[at_] == u'"';
        if (quoted) {
            for (++at_; at_ < text_.GetLength(); ++at_) {
                if (text_[at_] == u'"') {
                    if (at_ + 1 < text_.GetLength() && text_[at_ + 1] == u'"') {
                        literal += u'"';
                        ++at_;
                        continue;
                    }
                    ++at_;
                    return literal;
                }
                literal += text_[at_];
            }
            return std::nullopt;   // no closing quote
        }
        while (at_ < text_.GetLength() && text_[at_] != u' ' && text_[at_] != u')') literal += text_[at_++];
        if (literal.IsEmpty()) return std::nullopt;
        return literal;
    }

    std::optional<Text> ReadValue(pim::ValueType type) {
        bool quoted = false;
        std::optional<Text> literal = ReadLiteral(quoted);
        if (!literal) return std::nullopt;
        // Whether the literal was quoted does not matter here: a quoted "12" on an integer
        // property is read as the number 12.
        switch (type) {
        case pim::ValueType::Text:
            return literal;
        case pim::ValueType::Boolean:
            // True and False become 1 and 0. Any other literal must be a number, and any nonzero
            // number becomes "1", so "-3" gives "1". An integer keeps its literal as written, such
            // as "+7", and is converted by TextToInt when compared.
            if (literal->EqualsNoCase(u"True")) return Text(u"1");
            if (literal->EqualsNoCase(u"False")) return Text(u"0");
            [[fallthrough]];
        case pim::ValueType::Integer:
            if (!IsNumber(*literal)) return std::nullopt;
            if (type == pim::ValueType::Boolean) return Text(TextToInt(*literal) != 0 ? u"1" : u"0");
            return literal;
        case pim::ValueType::Date:
        case pim::ValueType::DateTime:
            return DateValue(*literal, type == pim::ValueType::DateTime);
        }
        return std::nullopt;
    }

    // A number is an optional sign followed by at least one digit, so "-" alone is refused.
    static bool IsNumber(const Text& text) {
        int start = text[0] == u'-' || text[0] == u'+' ? 1 : 0;
        if (start >= text.GetLength()) return false;
        for (int i = start; i < text.GetLength(); ++i)
            if (!IsDigitUnit(text[i])) return false;
        return true;
    }

    // The short date, and on a date-and-time property an optional " HH:MM".
    static std::optional<Text> DateValue(const Text& literal, bool withTime) {
        int at = 0;
        std::optional<Text> date = ReadShortDate(literal, at);
        if (!date) return std::nullopt;
        if (at == literal.GetLength()) return date;
        if (!withTime || literal[at] != u' ') return std::nullopt;
        ++at;
        std::optional<int> hour = ReadDigits(literal, at, 2, true);
        if (!hour || at >= literal.GetLength() || literal[at] != u':') return std::nullopt;
        ++at;
        std::optional<int> minute = ReadDigits(literal, at, 2, false);
        if (!minute || at != literal.GetLength() || *hour > 23 || *minute > 59) return std::nullopt;
        return *date + ZeroPadNumber(*hour, 2) + ZeroPadNumber(*minute, 2);
    }

    const Text& text_;
    TypeOfName typeOf_;
    int at_ = 0;
    int depth_ = 0;
    Text refusal_;
};

template <class Item, class Getter>
bool Evaluate(const Node& node, Item& item, Getter get) {
    // And stops at the first false child and Or at the first true one, so later children are not
    // read for that item.
    switch (node.kind) {
    case Node::Kind::And:
        for (const std::unique_ptr<Node>& child : node.children)
            if (!Evaluate(*child, item, get)) return false;
        return true;
    case Node::Kind::Or:
        for (const std::unique_ptr<Node>& child : node.children)
            if (Evaluate(*child, item, get)) return true;
        return false;
    case Node::Kind::Condition: {
        Text value;
        // A getter result other than 1 makes the condition false whatever the operator, so even <>
        // fails on a property the getter does not supply.
        return get(item, node.name, value) == 1 && node.Matches(value);
    }
    }
    return false;
}

// The tree of the text; null with the reason, when there is one.
std::unique_ptr<Node> ReadTree(const Text& text, TypeOfName typeOf, Text* refusal) {
    FilterReader reader(text, typeOf);
    std::unique_ptr<Node> root = reader.Read();
    // refusal is written only on failure, and then receives the reader's reason, which is empty
    // when the reader gave none.
    if (!root && refusal) *refusal = reader.Refusal();
    return root;
}

}  // namespace

OutlookFilter::OutlookFilter(std::unique_ptr<Node> root) : root_(std::move(root)) {}
// These are defined here, where Node is complete, because destroying or assigning a
// unique_ptr<Node> needs Node's full type.
OutlookFilter::~OutlookFilter() = default;
OutlookFilter::OutlookFilter(OutlookFilter&&) noexcept = default;
OutlookFilter& OutlookFilter::operator=(OutlookFilter&&) noexcept = default;

// Property types come from TaskPropertyValueType, so a name it does not know refuses the filter.
std::optional<OutlookFilter> OutlookFilter::ForTasks(const Text& text, Text* refusal) {
    std::unique_ptr<Node> root = ReadTree(text, TaskPropertyValueType, refusal);
    if (!root) return std::nullopt;
    return OutlookFilter(std::move(root));
}

std::optional<OutlookFilter> OutlookFilter::ForContacts(const Text& text, Text* refusal) {
    std::unique_ptr<Node> root = ReadTree(text, ContactType, refusal);
    if (!root) return std::nullopt;
    return OutlookFilter(std::move(root));
}

bool OutlookFilter::Matches(pim::TaskItem& task) const { return Evaluate(*root_, task, GetTaskProperty); }

bool OutlookFilter::Matches(pim::ContactItem& contact) const {
    return Evaluate(*root_, contact, GetContactProperty);
}

}  // namespace wc
