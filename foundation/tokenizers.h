// The two tokenizers that split texts throughout the client. Their splitting
// rules, quirks included, are relied on by every caller:
//
// StringTokenizer splits at a separator character or text and keeps the next
// token ready: empty fields between separators are tokens, a separator at the
// very end gives no final empty token, and NextToken past the end returns ""
// (callers read missing trailing parameters that way).
//
// QuotedTokenizer splits at a one-character separator but keeps single-quoted
// SQL literals and, when both markers are set, bracketed constructs such as
// FIELD(...) together. After a quoted literal the separator that followed it
// stays in the rest, so an extra empty token follows ("x 'a b' y" gives "x",
// "'a b'", "", "y"); callers expect that token.
#pragma once

#include "platform/text.h"

namespace wc {

class StringTokenizer {
public:
    // Character mode.
    StringTokenizer(const Text& text, char16_t separator);
    // Text mode. An empty separator text finds nothing: the text is one token.
    StringTokenizer(const Text& text, const Text& separator);
    virtual ~StringTokenizer() = default;

    bool HasMoreTokens() const { return hasMore_; }
    // The prepared token; prepares the next one. "" once the tokens are used up.
    Text NextToken();

private:
    // Prepares the token that starts at restStart_ and moves restStart_ past
    // it and its separator.
    void Split();

    bool hasMore_ = false;
    char16_t separatorChar_ = 0;
    int separatorLength_ = 1;
    bool separatorIsText_ = false;
    Text separatorText_;
    Text current_;
    // The part not yet split is the source from restStart_ on; keeping a
    // position instead of a copy makes splitting linear in the text.
    std::size_t restStart_ = 0;
    Text source_;
};

class QuotedTokenizer {
public:
    // The separator is " " until SetSeparator; construction alone decides no
    // last token, so every user calls SetSeparator before splitting.
    explicit QuotedTokenizer(const Text& text);
    virtual ~QuotedTokenizer() = default;

    // Sets the separator; when it does not occur in a non-empty rest, the rest
    // is marked as one last token.
    void SetSeparator(const Text& separator);
    virtual bool HasMoreTokens() const;
    // The next token. Past the end it returns "" and marks the rest as a last
    // token again, so the call after that returns the rest once more.
    virtual Text NextToken();

    // Bracket markers ("FIELD(" and ")" in the SQL expansion); both must be
    // non-empty for bracket constructs to be kept together.
    Text openMarker;
    Text closeMarker;

private:
    int FindSeparator(const Text& text) const;

    Text source_;
    Text rest_;
    Text separator_{u" "};
    bool lastPending_ = false;
};

}  // namespace wc
