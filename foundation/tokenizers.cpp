// Splitting texts at a separator (StringTokenizer) and splitting SQL-like
// texts with quoted literals and bracket constructs kept whole
// (QuotedTokenizer).
#include "foundation/tokenizers.h"

namespace wc {

StringTokenizer::StringTokenizer(const Text& text, char16_t separator)
    : separatorChar_(separator), source_(text) {
    if (text.IsEmpty()) return;
    hasMore_ = true;
    Split();
}

StringTokenizer::StringTokenizer(const Text& text, const Text& separator)
    : separatorLength_(separator.GetLength()), separatorIsText_(true), separatorText_(separator),
      source_(text) {
    if (text.IsEmpty()) return;
    hasMore_ = true;
    Split();
}

void StringTokenizer::Split() {
    std::u16string_view rest = source_.view().substr(restStart_);
    std::size_t at = std::u16string_view::npos;
    if (!separatorIsText_) {
        at = rest.find(separatorChar_);
    } else if (separatorLength_ > 0) {
        at = rest.find(separatorText_.view());
    }
    if (at == std::u16string_view::npos) {
        current_ = Text(rest);
        restStart_ = source_.size();
        return;
    }
    current_ = Text(rest.substr(0, at));
    restStart_ += at + static_cast<std::size_t>(separatorLength_);
}

Text StringTokenizer::NextToken() {
    Text token = std::move(current_);
    if (restStart_ < source_.size()) {
        Split();
    } else {
        hasMore_ = false;
        current_.Empty();
    }
    return token;
}

QuotedTokenizer::QuotedTokenizer(const Text& text) : source_(text), rest_(text) {}

int QuotedTokenizer::FindSeparator(const Text& text) const {
    // An empty separator is never found: the rest is one last token.
    if (separator_.IsEmpty()) return -1;
    return text.Find(separator_.view());
}

void QuotedTokenizer::SetSeparator(const Text& separator) {
    separator_ = separator;
    if (FindSeparator(rest_) < 0 && !rest_.IsEmpty()) lastPending_ = true;
}

bool QuotedTokenizer::HasMoreTokens() const {
    return FindSeparator(rest_) >= 0 || lastPending_;
}

Text QuotedTokenizer::NextToken() {
    if (lastPending_) {
        lastPending_ = false;
        return rest_;
    }
    int at = FindSeparator(rest_);
    Text token;
    if (at >= 0) {
        token = rest_.Left(at);
        rest_ = rest_.Mid(at + separator_.GetLength());
    }
    if (FindSeparator(rest_) < 0) lastPending_ = true;

    Text trimmed = token;
    trimmed.Trim();

    // A literal that opens in this token runs on to its closing apostrophe;
    // a doubled apostrophe inside it is an escaped one and never closes it.
    if (trimmed.StartsWith(u"'") && (!trimmed.EndsWith(u"'") || trimmed.GetLength() == 1)) {
        int from = 0;
        for (;;) {
            int quote = rest_.Find(u'\'', from);
            if (quote < 0) break;
            if (rest_.GetAt(quote + 1) == u'\'') {
                from = quote + 2;
                continue;
            }
            token += separator_;
            token += rest_.Left(quote + 1);
            rest_ = rest_.Mid(quote + 1);
            break;
        }
    }

    if (!openMarker.IsEmpty() && !closeMarker.IsEmpty() && trimmed.StartsWith(openMarker) &&
        (!trimmed.EndsWith(closeMarker) || trimmed.GetLength() == openMarker.GetLength())) {
        // Inner pieces go through NextToken themselves, so literals and nested
        // constructs inside keep their own handling. Without a closing marker
        // the construct takes everything up to the end.
        while (HasMoreTokens()) {
            token += separator_;
            token += NextToken();
            Text whole = token;
            if (whole.Trim().EndsWith(closeMarker)) break;
        }
    }
    return token;
}

}  // namespace wc
