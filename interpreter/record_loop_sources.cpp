// FOR EACH over a delimited text (5), the elements of an XML text (6), a
// counter (7) and a JSON array (8). Every store sets the target's type flag.
// A delimited text ends after the piece without a separator; an empty
// separator gives the whole text as one piece, since it would otherwise be
// found again at the start of the text for ever. A counter whose condition
// is false ends for good, so the NEXT that ends the loop steps it no more.
#include "interpreter/record_loop_sources.h"

#include <jansson.h>

#include "foundation/json_text.h"
#include "foundation/numbers.h"
#include "foundation/tokenizers.h"
#include "foundation/variable_store.h"
#include "foundation/xml_document.h"
#include "foundation/xml_text.h"
#include "interpreter/expression.h"

namespace wc {

namespace {

// Separators of the attribute list that the XML loop reads: kItemSeparator splits the list into
// items, and within each item kFieldSeparator divides the attribute-name expression (before it)
// from the target reference (after it).
constexpr char16_t kItemSeparator = u'\x0004';
constexpr char16_t kFieldSeparator = u'\x0005';

// Every store sets the target's flag (setFlag true) with the given type flag. The result is
// dropped, so a target text that names no reference is skipped without an error.
void Store(FormHost& form, EventContext* context, const Text& target, const Text& value, std::uint8_t flag) {
    AssignReference(form, target.view(), value, true, flag, context);
}

// Returns a static empty text when the entry has fewer pieces than asked for, so optional pieces
// can be read without a size check. Example: with 5 pieces, PieceAt(pieces, 6) gives the empty
// text, and the reference stays valid after the call.
const Text& PieceAt(const std::vector<Text>& pieces, std::size_t index) {
    static const Text empty;
    return index < pieces.size() ? pieces[index] : empty;
}

class DelimitedTextLoop final : public RecordLoop {
public:
    // The text and separator arrive already evaluated; the target is the raw reference text that
    // each fetch assigns to.
    DelimitedTextLoop(Text text, Text separator, Text target)
        : text_(std::move(text)), separator_(std::move(separator)), target_(std::move(target)) {}

    // The pieces are cut from a position in the text rather than from a
    // shrinking copy, so a long text is walked in linear time.
    bool Fetch(FormHost& form, EventContext& context, const Text&, int) override {
        // Trace for text "a,b" with separator ",": the first fetch finds 1, stores "a" and sets
        // start_ to 2. The second finds nothing from 2, stores "b" and closes. The third returns
        // false. With "a," the second fetch stores an empty last piece.
        if (ended_) return false;
        int at = separator_.IsEmpty() ? -1 : text_.Find(separator_.view(), start_);
        if (at < 0) {
            Store(form, &context, target_, text_.Mid(start_), VariableStore::kText);
            Close();
            return true;
        }
        Store(form, &context, target_, text_.Mid(start_, at - start_), VariableStore::kText);
        // Skips the whole separator length, so a separator of several characters is not matched
        // again at the start of the next piece.
        start_ = at + separator_.GetLength();
        return true;
    }
    // Fetch also calls this after the last piece. Setting ended_ makes every later Fetch return
    // false.
    void Close() override {
        text_ = Text();
        ended_ = true;
    }

private:
    Text text_;
    Text separator_;
    Text target_;
    // Offset in text_ where the next piece begins.
    int start_ = 0;
    bool ended_ = false;
};

class XmlElementLoop final : public RecordLoop {
public:
    // The XML is parsed once here from its UTF-8 form. Each fetch reads the same document,
    // advancing by position_.
    XmlElementLoop(const Text& xml, Text name, bool withoutPrefix, Text target, Text attributes, int actionId)
        : document_(std::make_unique<XmlDocument>(std::string_view(xml.ToUtf8()))),
          name_(std::move(name)),
          withoutPrefix_(withoutPrefix),
          target_(std::move(target)),
          attributes_(std::move(attributes)),
          actionId_(actionId) {}

    bool Fetch(FormHost& form, EventContext& context, const Text&, int) override {
        if (ended_ || !document_) return false;
        // A text with no markup at all is not XML either, though the
        // document stands a made-up root in for it.
        XmlNode* root = document_->HeldNoMarkup() ? nullptr : document_->Root();
        // Sets both flags: Failed() then tells the interpreter that the loop ended by an error,
        // and later fetches return false without reporting again.
        if (!root) {
            ActionError::Set(context.error, -1002, Text(u"Error loading root element from XML structure!"),
                             Text(u"1.318"), actionId_);
            ended_ = failed_ = true;
            return false;
        }
        // position_ grows by one per element given. A null result ends the loop as its normal end,
        // not as a failure.
        XmlNode* element = FindXmlChild(root, position_, name_, withoutPrefix_, false);
        if (!element) {
            ended_ = true;
            return false;
        }
        Store(form, &context, target_, XmlInnerText(element, 0), VariableStore::kText);
        // Each item's name is evaluated on every fetch. A missing attribute stores an empty text,
        // so a target never keeps the previous element's value. Items that are empty, lack the
        // field separator, or give an empty name or target are skipped.
        StringTokenizer items(attributes_, kItemSeparator);
        while (items.HasMoreTokens()) {
            Text item = items.NextToken();
            int cut = item.Find(kFieldSeparator);
            if (item.IsEmpty() || cut < 0) continue;
            Text target = item.Mid(cut + 1);
            Text name = EvaluateText(form, item.Left(cut).view(), &context);
            if (name.IsEmpty() || target.IsEmpty()) continue;
            XmlAttribute* attribute = FindXmlAttribute(element, name);
            Store(form, &context, target, attribute ? XmlAttributeValueText(attribute) : Text(), VariableStore::kText);
        }
        ++position_;
        return true;
    }
    bool Failed() const override { return failed_; }
    // Close leaves ended_ as it is; the null document_ is what stops later fetches.
    void Close() override { document_.reset(); }

private:
    std::unique_ptr<XmlDocument> document_;
    Text name_;
    bool withoutPrefix_;
    Text target_;
    Text attributes_;
    int actionId_;
    int position_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// The opener has already stored the start value. The first fetch only tests the condition; each
// later fetch stores the step's value first. Example: start 1, a condition true up to 3 and a step
// adding 1 give true at 1, 2 and 3. The fourth fetch stores 4, finds the condition false and ends
// the loop.
class CounterLoop final : public RecordLoop {
public:
    CounterLoop(bool textMode, Text counter, Text condition, Text step)
        : textMode_(textMode), counter_(std::move(counter)), condition_(std::move(condition)), step_(std::move(step)) {}

    bool Fetch(FormHost& form, EventContext& context, const Text&, int) override {
        if (ended_) return false;
        if (started_) {
            Text next = textMode_ ? EvaluateText(form, step_.view(), &context)
                                  : EvaluateArithmetic(form, step_.view(), &context);
            Store(form, &context, counter_, next, textMode_ ? VariableStore::kText : VariableStore::kNumeric);
        }
        started_ = true;
        if (EvaluateCondition(form, condition_.view(), &context)) return true;
        ended_ = true;
        return false;
    }

private:
    bool textMode_;
    Text counter_;
    Text condition_;
    Text step_;
    bool started_ = false;
    bool ended_ = false;
};

// Deleter that gives back the reference the loop holds on the parsed JSON value.
struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};

class JsonArrayLoop final : public RecordLoop {
public:
    // Takes over the reference from json_loads. A null value (JSON null) makes the first fetch
    // return false, so the loop runs zero times.
    JsonArrayLoop(json_t* value, Text valueTarget, Text typeTarget)
        : value_(value), valueTarget_(std::move(valueTarget)), typeTarget_(std::move(typeTarget)) {}

    bool Fetch(FormHost& form, EventContext& context, const Text&, int) override {
        // json_array_get gives null past the last index, so the end of the array releases the
        // value. After that, value_ is null and every fetch returns false.
        json_t* element = value_ ? json_array_get(value_.get(), position_) : nullptr;
        if (!element) {
            value_.reset();
            return false;
        }
        int type = 0;
        Text text = JsonValueText(element, &type);
        // Numbers and booleans are stored with the numeric flag, everything else as text; the type
        // code goes to the second target as a number.
        bool number = type == JsonNumber || type == JsonBoolean;
        Store(form, &context, valueTarget_, text, number ? VariableStore::kNumeric : VariableStore::kText);
        Store(form, &context, typeTarget_, IntToText(type), VariableStore::kNumeric);
        ++position_;
        return true;
    }
    void Close() override { value_.reset(); }

private:
    std::unique_ptr<json_t, JsonRelease> value_;
    Text valueTarget_;
    Text typeTarget_;
    std::size_t position_ = 0;
};

std::unique_ptr<RecordLoop> OpenJson(FormHost& form, const ActionCall& call, const std::vector<Text>& pieces) {
    // Piece 2 holds the JSON expression, piece 3 the value target and piece 4 the type target.
    std::string utf8 = EvaluateText(form, PieceAt(pieces, 2).view(), call.context).ToUtf8();
    json_error_t error{};
    // Any top value is read, so that null opens an empty loop and a single
    // value is reported as not being an array.
    json_t* value = json_loads(utf8.c_str(), JSON_DECODE_ANY, &error);
    if (!value) {
        ActionError::Set(call.Error(), -2001, u"Error loading JSON!\r\n" + JsonErrorText(error), Text(u"1.2041"),
                         call.actionId);
        return nullptr;
    }
    // Each error path and the null case drop the parsed reference before going on, so only the
    // array case hands a reference to the loop.
    if (!json_is_array(value) && !json_is_null(value)) {
        json_decref(value);
        ActionError::Set(call.Error(), -2003, Text(u"JSON is not an array!"), Text(u"1.2042"), call.actionId);
        return nullptr;
    }
    if (json_is_null(value)) {
        json_decref(value);
        value = nullptr;
    }
    return std::make_unique<JsonArrayLoop>(value, PieceAt(pieces, 3), PieceAt(pieces, 4));
}

}  // namespace

// Pieces 0 and 1 are the marker and the kind. Expressions are evaluated once here; the target
// pieces are passed as raw reference texts.
std::unique_ptr<RecordLoop> OpenTextRecordLoop(FormHost& form, const ActionCall& call, int kind,
                                               const std::vector<Text>& pieces) {
    EventContext* context = call.context;
    auto text = [&](std::size_t index) { return EvaluateText(form, PieceAt(pieces, index).view(), context); };
    switch (kind) {
        case kLoopDelimitedText: {
            // Evaluating the source into a local first fixes its order before piece 3, since the
            // order in which C++ evaluates function arguments is unspecified.
            Text source = text(2);
            return std::make_unique<DelimitedTextLoop>(std::move(source), text(3), PieceAt(pieces, 4));
        }
        case kLoopXmlElements: {
            Text xml = text(2);
            Text name = text(3);
            bool withoutPrefix =
                TextToInt(EvaluateArithmetic(form, PieceAt(pieces, 4).view(), context)) == 1;
            return std::make_unique<XmlElementLoop>(xml, std::move(name), withoutPrefix, PieceAt(pieces, 5),
                                                    PieceAt(pieces, 6), call.actionId);
        }
        case kLoopCounter: {
            // Text mode is chosen only by a literal "1" in piece 2; this piece is not evaluated.
            bool textMode = PieceAt(pieces, 2) == u"1";
            const Text& counter = PieceAt(pieces, 3);
            Text start = textMode ? text(4) : EvaluateArithmetic(form, PieceAt(pieces, 4).view(), context);
            // The start value is stored before the loop exists, so the first Fetch tests the
            // condition against it. The condition and step stay unevaluated texts until the
            // fetches.
            AssignReference(form, counter.view(), start, true,
                            textMode ? VariableStore::kText : VariableStore::kNumeric, context);
            return std::make_unique<CounterLoop>(textMode, counter, PieceAt(pieces, 5), PieceAt(pieces, 6));
        }
        case kLoopJsonArray: return OpenJson(form, call, pieces);
        // Any other kind yields null and leaves the call's error record as it is.
        default: return nullptr;
    }
}

}  // namespace wc
