// Cutting structure definitions into records, lists and framed names.
#include "comms/exchange/structure_definition.h"

#include <limits>

#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"

namespace wc {

std::vector<ActionCall> SplitStructureRecords(const ActionCall& call) {
    std::vector<ActionCall> records;
    std::u16string_view rest = call.parameters.view();
    for (;;) {
        // On the last part find gives npos and substr takes the rest whole, so "a", U+0001, "b"
        // gives the records "a" and "b".
        std::size_t cut = rest.find(kRecordSeparator);
        ActionCall record;
        record.actionId = call.actionId;
        record.context = call.context;
        record.parameters = Text(rest.substr(0, cut));
        records.push_back(std::move(record));
        if (cut == std::u16string_view::npos) break;
        // After a trailing separator rest is empty, and the next pass adds the empty last record.
        rest.remove_prefix(cut + 1);
    }
    return records;
}

std::vector<std::vector<Text>> ListItems(const Text& piece, int fields) {
    std::vector<std::vector<Text>> items;
    std::u16string_view rest = piece.view();
    while (!rest.empty()) {
        std::size_t cut = rest.find(kListItemSeparator);
        std::u16string_view item = rest.substr(0, cut);
        rest = cut == std::u16string_view::npos ? std::u16string_view() : rest.substr(cut + 1);
        // Empty items from doubled or edge separators are skipped; U+0004 "a" U+0004 U+0004 "b"
        // gives two items.
        if (!item.empty()) items.push_back(ItemFields(item, fields));
    }
    return items;
}

std::vector<Text> ItemFields(std::u16string_view item, int fields) {
    std::vector<Text> values;
    values.reserve(static_cast<std::size_t>(fields));
    for (int i = 0; i < fields; ++i) {
        std::size_t end = item.find(kListFieldSeparator);
        values.emplace_back(item.substr(0, end));
        // Once the separators run out the item is emptied, so the remaining fields come back as
        // empty texts.
        item = end == std::u16string_view::npos ? std::u16string_view() : item.substr(end + 1);
    }
    return values;
}

Text FramedName(const Text& piece, const Text& word) { return ExtractBetween(word, piece, Text(u")"), true); }

std::vector<Text> DottedParts(const Text& step) {
    std::vector<Text> parts;
    Text part;
    char16_t quote = 0;
    for (char16_t unit : step.view()) {
        // Inside a quote dots are kept, and the quote ends at the next same mark, so a.'b.c'.d
        // gives a, 'b.c' and d, quotes kept.
        if (quote) {
            part += unit;
            if (unit == quote) quote = 0;
        } else if (unit == u'.') {
            parts.push_back(part.Trim());
            part.Empty();
        } else {
            if (unit == u'\'' || unit == u'"') quote = unit;
            part += unit;
        }
    }
    parts.push_back(part.Trim());
    return parts;
}

Text RecordIndexMessage(const Text& field) {
    return u"Error parsing action!\r\nAction index " + field + u" out of bounds.";
}

int NestedRecordIndex(const Text& field, int last) {
    // For example, field "3" with last 4 gives 2, while "0" or "6" gives -1.
    int index = TextToInt(field) - 1;
    return index < 0 || index > last ? -1 : index;
}

// Subtracting 1 from the lowest int would overflow, so that value is returned unchanged.
int OuterLevelIndex(int level) { return level == std::numeric_limits<int>::min() ? level : level - 1; }

bool IsUsableName(const Text& name) { return name.IsEmpty() || IsSafeIdentifier(name); }

}  // namespace wc
