// The word list of the voice training dialog: everything the user can train
// in the speech language (vocabulary words, the confirmation and decimal
// words, spans of numbers, the pieces of the word pairs), each marked in
// user-words mode by whether a trained version is stored ("x ") or not
// ("  "). In speaker-adaptation mode the numbers above 19 are sampled and
// the list ends with a digit sequence and the random-numbers entry.
#pragma once

#include <functional>
#include <vector>

#include "platform/text.h"

namespace wc {

class Query;

struct VoiceWordSources {
    bool userWords = false;         // false: speaker adaptation
    int numberSpan = 0;
    int pairSelection = 0;
    Text trainedWords;              // trained words separated by U+0004
    std::vector<Text> vocabulary;   // MLVVAL of the type 1 rows, in order
    std::vector<Text> pairs;        // MLVVAL of the type 2 rows, in order
    Text confirmationWord;
    Text decimalWord;
    Text randomNumbersEntry;
    // A draw from first to last, both included.
    std::function<int(int first, int last)> draw;
};

// True when the word is one of the list's words (separated by U+0004),
// compared exactly.
bool IsInWordList(const Text& word, const Text& list);

std::vector<Text> BuildVoiceWordList(const VoiceWordSources& sources);

// The rows and words the list is built from, read from the project: the
// confirmation and decimal words of MFTER in the language, the vocabulary
// and the word pairs of MFMLV.
void ReadVoiceWordSources(Query& query, int language, VoiceWordSources& sources);

}  // namespace wc
