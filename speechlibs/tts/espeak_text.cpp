// The spoken text as espeak-ng's SSML, and the voice of a language name.
#include "speechlibs/tts/espeak_text.h"

#include <array>
#include <optional>
#include <vector>

#include "speechlibs/speech_texts.h"

namespace speechlibs {
namespace {

constexpr char16_t kEscape = u'\x1B';
// A markup name longer than this is no markup: the ESC alone is dropped.
constexpr std::size_t kLongestMarkupName = 64;
// Bookmark numbers are kept to what a 32-bit word holds.
constexpr std::size_t kLongestBookmark = 9;

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameLetters(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool StartsWithLetters(std::u16string_view text, std::u16string_view start) {
    return text.size() >= start.size() && SameLetters(text.substr(0, start.size()), start);
}

// Characters XML allows, less the C1 controls: everything else is left out.
bool Speakable(char32_t c) {
    if (c == u'\t' || c == u'\n' || c == u'\r') return true;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

enum class MarkupKind { kSpell, kNormal, kBookmark, kOther };

struct Markup {
    MarkupKind kind = MarkupKind::kOther;
    std::string bookmark;  // the number's digits
    std::size_t length = 0;  // from the ESC to the closing backslash, both counted
};

// The markup that starts with the ESC at `at`: ESC, a backslash, a name of
// printable characters, a backslash. None when the ESC starts no such thing.
std::optional<Markup> MarkupAt(std::u16string_view text, std::size_t at) {
    if (at + 1 >= text.size() || text[at + 1] != u'\\') return std::nullopt;
    std::size_t end = at + 2;
    for (; end < text.size() && text[end] != u'\\'; ++end) {
        if (text[end] < 0x20 || end - (at + 2) >= kLongestMarkupName) return std::nullopt;
    }
    if (end >= text.size()) return std::nullopt;
    std::u16string_view name = text.substr(at + 2, end - (at + 2));
    Markup markup;
    markup.length = end + 1 - at;
    if (SameLetters(name, u"tn=spell")) {
        markup.kind = MarkupKind::kSpell;
    } else if (SameLetters(name, u"tn=normal")) {
        markup.kind = MarkupKind::kNormal;
    } else if (StartsWithLetters(name, u"mrk=")) {
        std::u16string_view number = name.substr(4);
        if (number.empty() || number.size() > kLongestBookmark) return markup;
        for (char16_t digit : number) {
            if (digit < u'0' || digit > u'9') return markup;
            markup.bookmark += static_cast<char>(digit);
        }
        markup.kind = MarkupKind::kBookmark;
    }
    return markup;
}

// The SSML under construction: text, spelled runs and bookmarks. A switch
// of spelling (and markup left out) parts words, as the engine's markup
// does. A bookmark does not: espeak-ng would say a word with a <mark> inside
// as two, so a bookmark met inside a word of normal text waits for the
// word's end (the client puts one before the last character).
class SsmlWriter {
public:
    void Character(char32_t c) {
        const bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
        if (space) PutBookmarks();
        if (wordBreak_ && wroteText_ && !lastWasSpace_ && !space) {
            CloseCharacters();
            out_ += ' ';
        }
        wordBreak_ = false;
        if (spelling_ && !sayingCharacters_) {
            out_ += "<say-as interpret-as=\"characters\">";
            sayingCharacters_ = true;
        }
        switch (c) {
        case u'<': out_ += "&lt;"; break;
        case u'>': out_ += "&gt;"; break;
        case u'&': out_ += "&amp;"; break;
        default: AppendUtf8(out_, c); break;
        }
        wroteText_ = true;
        lastWasSpace_ = space;
    }
    void Spell(bool on) {
        PutBookmarks();
        if (!on) CloseCharacters();
        spelling_ = on;
        WordBreak();
    }
    void WordBreak() {
        PutBookmarks();
        wordBreak_ = true;
    }
    void Bookmark(const std::string& number) {
        pendingBookmarks_.push_back(number);
        if (spelling_ || !wroteText_ || lastWasSpace_) PutBookmarks();
    }
    std::string Finish() {
        PutBookmarks();
        CloseCharacters();
        return std::move(out_) + "</speak>";
    }

private:
    void PutBookmarks() {
        if (pendingBookmarks_.empty()) return;
        CloseCharacters();
        for (const std::string& number : pendingBookmarks_) out_ += "<mark name=\"" + number + "\"/>";
        pendingBookmarks_.clear();
    }
    void CloseCharacters() {
        if (sayingCharacters_) out_ += "</say-as>";
        sayingCharacters_ = false;
    }

    std::string out_ = "<speak>";
    bool spelling_ = false;
    bool sayingCharacters_ = false;
    bool wordBreak_ = false;
    bool wroteText_ = false;
    bool lastWasSpace_ = false;
    std::vector<std::string> pendingBookmarks_;
};

struct LanguageVoice {
    std::array<std::u16string_view, 3> names;
    std::string_view voice;
};

constexpr LanguageVoice kLanguageVoices[] = {
    {{u"American English", u"ENU"}, "en-us"},
    {{u"French", u"FRF"}, "fr"},
    {{u"German Germany", u"German", u"GED"}, "de"},
    {{u"Japanese", u"JPJ"}, "ja"},
    {{u"Portuguese", u"PTP"}, "pt"},
    {{u"European Spanish", u"Spanish", u"SPE"}, "es"},
};

// The acoustic modes the recognition side appends to its engine names.
constexpr std::u16string_view kModeSuffixes[] = {u" Compact", u" Full"};

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string EspeakSsml(std::u16string_view text) {
    SsmlWriter ssml;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = text[at];
        if (c == kEscape) {
            std::optional<Markup> markup = MarkupAt(text, at);
            if (!markup) {
                ++at;
                continue;
            }
            switch (markup->kind) {
            case MarkupKind::kSpell: ssml.Spell(true); break;
            case MarkupKind::kNormal: ssml.Spell(false); break;
            case MarkupKind::kBookmark: ssml.Bookmark(markup->bookmark); break;
            case MarkupKind::kOther: ssml.WordBreak(); break;
            }
            at += markup->length;
            continue;
        }
        std::size_t units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[at + 1] - 0xDC00);
            units = 2;
        }
        if (Speakable(c)) ssml.Character(c);
        at += units;
    }
    return ssml.Finish();
}

std::string_view EspeakVoiceOfLanguage(std::u16string_view language) {
    language = Trimmed(language);
    for (std::u16string_view suffix : kModeSuffixes) {
        if (language.size() > suffix.size() &&
            SameLetters(language.substr(language.size() - suffix.size()), suffix)) {
            language = Trimmed(language.substr(0, language.size() - suffix.size()));
            break;
        }
    }
    for (const LanguageVoice& entry : kLanguageVoices) {
        for (std::u16string_view name : entry.names) {
            if (!name.empty() && SameLetters(language, name)) return entry.voice;
        }
    }
    return {};
}

}  // namespace speechlibs
