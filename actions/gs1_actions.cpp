// The GS1 actions: building GS1 data from identifier and value pairs (408)
// and storing the values of scanned GS1 data into the references a project
// names per identifier (58). Each run builds its own parser with the
// separator the action names. Neither reports to the run's error record:
// an unknown identifier adds nothing, data without an identifier ends the
// splitting, a request that never matches keeps its variable.
#include <vector>

#include "actions/action_families.h"
#include "devices/scanners/gs1_parser.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

constexpr char16_t kElementSeparator = u'\x0004';
constexpr char16_t kFieldSeparator = u'\x0005';

// The symbology identifiers a scanner puts in front of GS1-128 data.
constexpr std::u16string_view kSymbologyPrefixes[] = {u"C9]C1", u"]C1"};

Text WithoutSymbologyPrefix(const Text& data) {
    for (std::u16string_view prefix : kSymbologyPrefixes) {
        if (data.StartsWith(prefix)) return data.Mid(static_cast<int>(prefix.size()));
    }
    return data;
}

std::vector<Text> Split(const Text& text, char16_t separator) {
    std::vector<Text> parts;
    int start = -1;
    int end = 0;
    do {
        parts.push_back(NextFieldByChar(text, separator, start, end));
    } while (NotAtEndOfText(text, end));
    return parts;
}

// One identifier the project asks for and where its value goes.
struct Request {
    Text identifier;
    Text reference;
};

// Whether a request takes an element: measures and counted values match
// by their key whatever digit followed it; 703 by its sequence digit or
// by the key alone.
bool Matches(const Request& request, const Gs1Parser::Element& element) {
    const Text& key = element.key;
    if (key == Text(u"23")) return request.identifier.Left(2) == key;
    if (key.GetLength() == 3 && ((key.view() >= u"310" && key.view() <= u"369") ||
                                 (key.view() >= u"390" && key.view() <= u"393"))) {
        return request.identifier.Left(3) == key;
    }
    if (key == Text(u"703")) {
        return request.identifier == Text(u"703") || request.identifier == Text(u"703y") ||
               (element.extra && request.identifier == key + *element.extra);
    }
    return request.identifier == key;
}

// The parser with the separator that piece `index` names as a character
// code.
Gs1Parser ParserOfPiece(ActionCallReader& action, int index) {
    return Gs1Parser(TextToInt(action.EvaluateArithmetic(action.Piece(index))));
}

}  // namespace

// 408: GS1 data from the elements of piece 1 (identifier, value, decimals)
// into the reference of piece 2; a separator follows a variable-length
// value only when another element comes after it.
int Gs1BuildDataAction(ActionCallReader& action) {
    const Gs1Parser parser = ParserOfPiece(action, 2);
    Text data;
    bool pending = false;
    for (const Text& element : Split(action.Piece(0), kElementSeparator)) {
        if (element.IsEmpty()) continue;
        Text identifier = GetFieldByChar(element, 0, kFieldSeparator);
        Text value = action.EvaluateText(GetFieldByChar(element, 1, kFieldSeparator));
        int decimals = TextToInt(action.EvaluateArithmetic(GetFieldByChar(element, 2, kFieldSeparator)));
        bool separatorNeeded = pending;
        Text formatted = parser.FormatElement(identifier, value, decimals, separatorNeeded);
        if (formatted.IsEmpty()) continue;
        if (pending) data += parser.Separator();
        data += formatted;
        pending = separatorNeeded;
    }
    action.Assign(action.Piece(1), data, VariableStore::kText);
    return 0;
}

// 58: the values of the GS1 data of piece 1 into the references piece 2
// names per identifier. A symbology identifier in front of the data is
// removed whether it is written in the piece or arrives in the value of
// the expression (scanned data kept in a variable).
int Gs1ParseDataAction(ActionCallReader& action) {
    const Gs1Parser parser = ParserOfPiece(action, 2);
    std::vector<Request> requests;
    for (const Text& item : Split(action.Piece(1), kElementSeparator)) {
        int cut = item.Find(kFieldSeparator);
        Request request{cut < 0 ? Text() : item.Left(cut), cut < 0 ? item : item.Mid(cut + 1)};
        bool literal = !request.reference.IsEmpty() && request.reference[0] >= u'0' && request.reference[0] <= u'9';
        if (!literal) request.reference = action.EvaluateText(request.reference);
        requests.push_back(std::move(request));
    }
    Text data = WithoutSymbologyPrefix(action.EvaluateText(WithoutSymbologyPrefix(action.Piece(0))));
    for (const Gs1Parser::Element& element : parser.Parse(data).elements) {
        for (const Request& request : requests) {
            if (Matches(request, element)) action.Assign(request.reference, element.value, VariableStore::kText);
        }
    }
    return 0;
}

namespace {

constexpr ActionRoutineEntry kGs1Actions[] = {
    {58, Gs1ParseDataAction,
     {u"Split GS1 data into the values of its identifiers",
      u"GS1 data (text; a leading ]C1 or C9]C1 is removed first) · requests (as written: items separated by "
      u"U+0004, each identifier (4 digits, or its 3-digit key) and reference separated by U+0005) · "
      u"separator (number: a character code 1 to 255, else 29)",
      u"the value of each requested identifier into its reference (a reference whose identifier does not "
      u"occur keeps its value); splitting stops at an unknown identifier",
      u"none"}},
    {408, Gs1BuildDataAction,
     {u"Build GS1 data from identifiers and values",
      u"elements (as written: items separated by U+0004, each identifier, value (text) and decimals "
      u"(number) separated by U+0005) · reference · separator (number: a character code 1 to 255, else 29)",
      u"the GS1 data (identifiers and values, the separator after variable-length values) into the "
      u"reference; an identifier the client does not know adds nothing",
      u"none"}},
};

}  // namespace

void RegisterGs1Actions() { RegisterActionFamily(kGs1Actions); }

}  // namespace wc
