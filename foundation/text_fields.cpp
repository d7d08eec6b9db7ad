// Field access and searching in delimited texts.
#include "foundation/text_fields.h"

#include <vector>

namespace wc {

int CountOccurrences(const Text& text, const Text& part) {
    if (text.IsEmpty() || part.IsEmpty()) return 0;
    int count = 0;
    // The search resumes after the whole match, so occurrences never overlap: "aaa" holds "aa"
    // once.
    for (int at = text.Find(part.view()); at >= 0; at = text.Find(part.view(), at + part.GetLength()))
        ++count;
    return count;
}

namespace {

// Field n of a text whose separators are found by `find` (from a position)
// and are `length` units long.
template <typename Find>
Text FieldAt(const Text& text, int n, int length, Find find) {
    if (n < 0) return Text();
    int start = 0;
    // Each passed field moves start past its separator. For "a;;b" and n 2: field 0 finds ';' at 1
    // and start becomes 2, field 1 finds ';' at 2 and start becomes 3, and field 2 finds none and
    // returns "b".
    for (int field = 0;; ++field) {
        int at = find(start);
        if (field == n) return at < 0 ? text.Mid(start) : text.Mid(start, at - start);
        // Separators ran out before field n was reached.
        if (at < 0) return Text();
        start = at + length;
    }
}

}  // namespace

Text GetFieldByChar(const Text& text, int n, char16_t separator) {
    return FieldAt(text, n, 1, [&](int from) { return text.Find(separator, from); });
}

Text GetFieldByText(const Text& text, int n, const Text& separator) {
    if (separator.IsEmpty()) return Text();
    return FieldAt(text, n, separator.GetLength(),
                   [&](int from) { return text.Find(separator.view(), from); });
}

namespace {

template <typename Find>
Text NextField(const Text& text, int length, int& start, int& end, Find find) {
    // The first call searches from 0. Later calls step past the previous separator. Once start
    // reaches the length, end is -1 and then set to the length, so "a;" gives "a" and then "".
    if (start < 0) {
        start = 0;
        end = find(0, true);
    } else {
        start = end + length;
        end = start >= text.GetLength() ? -1 : find(start, false);
    }
    // An end equal to the length marks the last field, and NotAtEndOfText then reports 0.
    if (end < 0) end = text.GetLength();
    return text.Mid(start, end - start);
}

}  // namespace

Text NextFieldByChar(const Text& text, char16_t separator, int& start, int& end) {
    return NextField(text, 1, start, end,
                     [&](int from, bool) { return text.Find(separator, from); });
}

Text NextFieldByText(const Text& text, const Text& separator, int& start, int& end) {
    // An empty separator is found at the start only: the first call gives ""
    // and the second the whole text.
    return NextField(text, separator.GetLength(), start, end, [&](int from, bool first) {
        if (separator.IsEmpty()) return first ? 0 : -1;
        return text.Find(separator.view(), from);
    });
}

int NotAtEndOfText(const Text& text, int end) { return end != text.GetLength() ? 1 : 0; }

Text TextBefore(const Text& text, const Text& separator) {
    if (separator.IsEmpty()) return Text();
    int at = text.Find(separator.view());
    return at < 0 ? text : text.Left(at);
}

Text TextAfter(const Text& text, const Text& separator) {
    int at = text.Find(separator.view());
    // Only one unit is skipped, so "a::b" with "::" gives ":b".
    return at < 0 ? text : text.Mid(at + 1);
}

Text ExtractBetween(const Text& prefix, const Text& text, const Text& suffix, bool exact) {
    const int prefixLength = prefix.GetLength();
    const int suffixLength = suffix.GetLength();
    if (exact) {
        if (text.Left(prefixLength).CompareNoCase(prefix) != 0 ||
            text.Right(suffixLength).CompareNoCase(suffix) != 0) {
            return Text();
        }
        return text.Mid(prefixLength, text.GetLength() - prefixLength - suffixLength);
    }
    // With an empty suffix, nothing is searched and "" is returned.
    if (suffix.IsEmpty()) return Text();
    Text rest = text.Mid(prefixLength);
    int at = rest.Find(suffix.view());
    return at < 0 ? Text() : rest.Left(at);
}

int StartsWith(const Text& text, std::u16string_view start) { return text.StartsWith(start) ? 1 : 0; }

int CountChar(const Text& text, char16_t unit) {
    int count = 0;
    for (char16_t u : text.view())
        if (u == unit) ++count;
    return count;
}

int FindNthChar(const Text& text, char16_t unit, int n) {
    if (n < 0) return -1;
    // n counts down at each occurrence: in "a,b,c", the ',' with n 1 is at 3.
    for (int at = text.Find(unit); at >= 0; at = text.Find(unit, at + 1))
        if (n-- == 0) return at;
    return -1;
}

int FindLastOf(const Text& text, const Text& sub) {
    if (sub.IsEmpty()) return text.GetLength();
    int last = -1;
    // The search advances by one unit, so overlapping matches are seen: "aaaa" with "aa" gives 2.
    for (int at = text.Find(sub.view()); at >= 0; at = text.Find(sub.view(), at + 1)) last = at;
    return last;
}

Text SetSubstring(const Text& text, int n, const Text& separator, const Text& value) {
    const int count = CountOccurrences(text, separator);
    // For "a;b", 3, ";" and "X", the count is 1, the loop appends ";" twice to give "a;b;;", and
    // "X" is added.
    if (n > count) {
        Text result = text;
        for (int i = count; i < n; ++i) result += separator;
        return result + value;
    }
    // The count + 1 fields, split once, joined again with field n replaced.
    std::vector<Text> fields;
    int start = 0;
    for (int i = 0; i < count; ++i) {
        int at = text.Find(separator.view(), start);
        fields.push_back(text.Mid(start, at - start));
        start = at + separator.GetLength();
    }
    // The last field is the rest after the final separator. With no occurrences it is the whole
    // text, or "" for an empty separator.
    fields.push_back(count > 0 ? text.Mid(start) : (separator.IsEmpty() ? Text() : text));
    Text result;
    for (int i = 0; i <= count; ++i) {
        if (i > 0) result += separator;
        result += (i == n) ? value : fields[static_cast<std::size_t>(i)];
    }
    return result;
}

Text JoinMultiString(const char16_t* list, const Text& separator) {
    Text result;
    if (!list) return result;
    const char16_t* p = list;
    for (;;) {
        const char16_t* begin = p;
        while (*p) ++p;
        Text item(begin, static_cast<std::size_t>(p - begin));
        // While the result is still empty, an item is taken without a leading separator, so an
        // empty first string leaves no separator before the next one.
        if (result.IsEmpty()) {
            result = std::move(item);
        } else {
            result += separator;
            result += item;
        }
        ++p;
        // ++p stepped over the string's U+0000; a second U+0000 right after it ends the list.
        if (*p == 0) return result;
    }
}

void AppendField(Text& list, const Text& field, char16_t separator) {
    list += field;
    list += separator;
}

int TakeLastField(Text& list, Text& field, char16_t separator) {
    // For "a;b;": the final ';' is dropped to give "a;b", and the last ';' is at 1, so the field
    // is "b" and the list becomes "a;". A second call then takes "a" and empties the list.
    if (list.IsEmpty() || list.GetAt(list.GetLength() - 1) != separator) return 0;
    list = list.Left(list.GetLength() - 1);
    int at = list.ReverseFind(separator);
    if (at < 0) {
        field = list;
        list.Empty();
    } else {
        field = list.Mid(at + 1);
        list = list.Left(at + 1);
    }
    return 1;
}

Text PadRightToWidth(const Text& text, int width) {
    if (width < text.GetLength()) return text.Left(width);
    return text + Text(static_cast<std::size_t>(width - text.GetLength()), u' ');
}

Text AddTrailingBackslash(const Text& path) {
    if (path.EndsWith(u"\\")) return path;
    return path + u'\\';
}

}  // namespace wc
