// Building the voice training word list.
#include "speech/voice_word_list.h"

#include "data/multi_language_texts.h"
#include "data/query.h"
#include "data/terminal_parameters.h"
#include "foundation/numbers.h"
#include "foundation/tokenizers.h"

namespace wc {

namespace {

// Separates the words of a trained-words list; a word counts only when it stands between two
// separators or at one end of the list.
constexpr char16_t kWordSeparator = u'\x04';

Text Trimmed(Text text) {
    text.Trim();
    return text;
}

// The rows of one type, or none when the read failed.
std::vector<Text> TextsOfType(Query& query, int language, const char16_t* type) {
    std::vector<Text> texts;
    if (!OpenMultiLanguageTexts(query, language, Text(), Text(type), Text())) return texts;
    // Takes column 0 of each row in query order; a failed move ends the loop, so a partly read
    // result keeps the rows read so far.
    for (bool row = query.MoveFirst(); row && !query.IsEof(); row = query.MoveNext()) {
        texts.push_back(query.GetFieldText(0));
    }
    return texts;
}

// The parameter holds a text id, not the word itself: the id is looked up in the language and the
// result trimmed; an empty parameter gives an empty word.
Text WordOf(Query& query, int language, const char16_t* key) {
    Text id = ReadTerminalParameter(query, key);
    if (id.IsEmpty()) return Text();
    return Trimmed(ReadMultiLanguageText(query, language, id, Text(), Text()));
}

}  // namespace

// Example: for the list "ab" U+0004 "cd", the word "cd" matches by its end and "ab" by its start,
// but "c" matches nothing, so part of a word never counts.
bool IsInWordList(const Text& word, const Text& list) {
    if (list.IsEmpty()) return false;
    Text separator(1, kWordSeparator);
    return list == word || list.Find((separator + word + separator).view()) >= 0 ||
           list.StartsWith((word + separator).view()) || list.EndsWith((separator + word).view());
}

std::vector<Text> BuildVoiceWordList(const VoiceWordSources& s) {
    std::vector<Text> entries;
    auto add = [&](const Text& text) {
        if (!s.userWords) {
            entries.push_back(text);
        } else {
            entries.push_back((IsInWordList(text, s.trainedWords) ? u"x " : u"  ") + text);
        }
    };
    auto number = [&](int n) { add(IntToText(n)); };

    // An empty confirmation or decimal word counts as already listed and is never appended; a word
    // already in the vocabulary is not added a second time.
    bool confirmationListed = s.confirmationWord.IsEmpty();
    bool decimalListed = s.decimalWord.IsEmpty();
    for (const Text& row : s.vocabulary) {
        Text word = Trimmed(row);
        // An empty text ends the vocabulary.
        if (word.IsEmpty()) break;
        add(word);
        if (word == s.confirmationWord) confirmationListed = true;
        if (word == s.decimalWord) decimalListed = true;
    }
    if (!confirmationListed) add(s.confirmationWord);
    if (!decimalListed) add(s.decimalWord);

    // The spans add up. Span 4 in adaptation mode gives 0 to 19, then each ten with one drawn
    // number, such as 20 and a draw from 21 to 29, so 36 number entries; user-words mode lists all
    // of 20 to 99.
    if (s.numberSpan >= 2) {
        for (int n = 0; n <= 9; ++n) number(n);
    }
    if (s.numberSpan >= 3) {
        for (int n = 10; n <= 19; ++n) number(n);
    }
    if (s.numberSpan >= 4) {
        for (int t = 20; t <= 90; t += 10) {
            if (s.userWords) {
                for (int n = t; n < t + 10; ++n) number(n);
            } else {
                number(t);
                number(s.draw(t + 1, t + 9));
            }
        }
    }
    if (s.numberSpan >= 5) {
        for (int h = 100; h <= 900; h += 100) {
            if (s.userWords) {
                for (int n = h; n < h + 100; ++n) number(n);
            } else {
                number(h);
                number(s.draw(h + 1, h + 99));
            }
        }
    }
    // Each row is split at U+0002. Selection 2 adds the first piece, 3 only the second, and 4
    // both, skipping a second piece equal to the first.
    if (s.pairSelection >= 2 && s.pairSelection <= 4) {
        for (const Text& row : s.pairs) {
            StringTokenizer pieces(row, u'\x02');
            Text first = Trimmed(pieces.NextToken());
            Text second = Trimmed(pieces.NextToken());
            if (s.pairSelection != 3 && !first.IsEmpty()) add(first);
            if (s.pairSelection == 3 && !second.IsEmpty()) add(second);
            if (s.pairSelection == 4 && !second.IsEmpty() && second != first) add(second);
        }
    }
    if (!s.userWords) {
        entries.push_back(Text(u"1 2 3 4 5 6 7 8 9 0"));
        entries.push_back(s.randomNumbersEntry);
    }
    return entries;
}

void ReadVoiceWordSources(Query& query, int language, VoiceWordSources& sources) {
    sources.confirmationWord = WordOf(query, language, u"Confirmation_Word");
    sources.decimalWord = WordOf(query, language, u"Voice_Dec_Reco");
    sources.vocabulary = TextsOfType(query, language, u"1");
    // Pairs are read only when pairSelection is at least 2; the builder still ignores them above
    // 4.
    if (sources.pairSelection >= 2) sources.pairs = TextsOfType(query, language, u"2");
}

}  // namespace wc
