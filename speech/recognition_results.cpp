// What a recognised utterance becomes: the activation word is stripped, the
// recognition entry it belongs to is found, terminator word and lengths are
// checked, a doubtful result is confirmed by voice, the value is spoken back
// and stored in the target reference, and the page's voice events run (or
// the text is typed into the focused control). Also the one-shot spoken
// question that asks for one of a few words.
#include "forms/form_dialog.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "interpreter/expression.h"
#include "platform/sound.h"
#include "platform/ui/input_simulation.h"
#include "platform/ui/messages.h"
#include "shell/application_state.h"
#include "speech/speech_client.h"
#include "speech/raise_event.h"

namespace wc {

namespace {

// Only plain blanks are removed from values. kWhiteSpace is what gets trimmed next to the
// activation and terminator words.
constexpr char16_t kBlank = u' ';
constexpr std::u16string_view kWhiteSpace = u" \t\r\n";

// Kinds 2 through 5 count, while 1 and 6 do not. For a first entry without a word, this decides
// whether an unmatched utterance is taken as a free value (match 3).
bool IsDictation(int kind) { return kind >= 2 && kind <= 5; }

// Both conditions must hold: a kind above 5 and a number of 2 or 3.
bool UsesSpokenForms(const ThreeStringRecord& entry) {
    return entry.kind > 5 && (entry.number == 2 || entry.number == 3);
}

// Within the entry's minimum and maximum (a maximum "*" has no bound).
bool LengthFits(const Text& text, const ThreeStringRecord& entry) {
    int length = text.GetLength();
    if (length < TextToInt(entry.firstText)) return false;
    return entry.secondText == u"*" || length <= TextToInt(entry.secondText);
}

// Two plain-word entries: the confirm word and the cancel word.
ThreeStringRecordArray ConfirmationEntries(const Text& confirm, const Text& cancel) {
    std::vector<ThreeStringRecord> records(2);
    records[0].word = confirm;
    records[1].word = cancel;
    for (ThreeStringRecord& r : records) {
        r.kind = 1;
        r.firstText = Text(u"0");
        r.secondText = Text(u"0");
    }
    return ThreeStringRecordArray(std::move(records));
}

}  // namespace

// The text is left as it is unless a decimal word replaced the sign in the value. With sign ","
// and word "point", "3,5" is spoken as "3 point 5".
Text SpeechClient::SpeakBackText(const Text& shown, bool decimalUsed) const {
    Text spoken = shown;
    if (decimalUsed && !confirmation.decimalSign.IsEmpty()) {
        spoken.Replace(confirmation.decimalSign.view(), (u" " + confirmation.decimalWord + u" ").view());
    }
    return spoken;
}

// One synchronous activation for an answer into the buffer, with the audio
// settings of the last activation and no window.
Text SpeechClient::Listen(char* buffer, int timeoutSeconds, std::int32_t* confidence, std::uint8_t* extraEvent) {
    // The buffer is cleared first, so an answer the library leaves unwritten reads as empty, and
    // callers treat that as no answer.
    buffer[0] = '\0';
    Utf8Argument file(microphone_ ? std::string() : HostPathUtf8(audioFile_), true);
    speech_contract::asr::Text failure =
        asr_->ActivateRecognizer()(0, 1, timeoutSeconds * 1000, buffer, confidence, extraEvent, nullptr,
                                   quietWhileSpeaking ? 1 : 0, &busy_, microphone_ ? 1 : 0, file.get(), pacing_);
    // The failure text is returned, not recorded; each caller passes it to Fail with its own id.
    return failure ? FromUtf8(failure, -1) : Text();
}

// The order is: activation word; an entry whose word starts the text (match 1); otherwise the
// first entry taken as a free value; a confirmation when confidence is below the threshold; value
// extraction for match 1; speak-back; storing; and last the events or typing. Each rejection goes
// through ignore and returns an empty text, so a dropped utterance is not an error.
Text SpeechClient::HandleRecognitionResult(const Text& recognised, int confidence, bool raiseEvents,
                                           bool synchronous) {
    // UninitializeAsr waits on this flag, so every return path clears it.
    handlingResult_ = true;
    auto ignore = [this] {
        handlingResult_ = false;
        return Text();
    };
    // This check also keeps entries[0] below valid.
    if (!entries_ || entries_->Count() == 0) return ignore();
    Text text = recognised;

    if (!activationWord_.IsEmpty()) {
        // With activation word "computer", "computer  open" becomes "open". Without the word, the
        // text is kept unless the word is required.
        if (text.StartsWith(activationWord_.view())) {
            text = text.Mid(activationWord_.GetLength());
            text.TrimLeft(kWhiteSpace);
        } else if (activationWordRequired) {
            return ignore();
        }
    }

    // The terminator rule: an entry that asks for it must end with the
    // terminator word, which goes with the white space before it.
    auto terminated = [this, &text](const ThreeStringRecord& entry) {
        if (entry.kind <= 1 || entry.firstFlag == 0) return true;
        if (!text.EndsWith(terminatorWord_.view())) return false;
        text = text.Left(text.GetLength() - terminatorWord_.GetLength());
        text.TrimRight(kWhiteSpace);
        return true;
    };
    // This returns true only when at least one replacement was made. An empty decimal word turns
    // it off.
    auto replaceDecimal = [this](Text& value) {
        if (confirmation.decimalWord.IsEmpty()) return false;
        return value.Replace(confirmation.decimalWord.view(), confirmation.decimalSign.view()) > 0;
    };
    // Pairs are applied in list order, so a later pair can rewrite what an earlier one wrote.
    // Pairs with an empty spoken text are skipped.
    auto applySpokenForms = [this](Text& value) {
        for (const SpokenForm& pair : spokenForms) {
            if (!pair.spoken.IsEmpty()) value.Replace(pair.spoken.view(), pair.written.view());
        }
    };

    const ThreeStringRecordArray& entries = *entries_;
    int match = 0;
    const ThreeStringRecord* entry = nullptr;
    // The first entry in selection order whose word starts the text wins. With "go" listed before
    // "go back", the utterance "go back" matches "go".
    for (int i = 0; i < entries.Count(); ++i) {
        const ThreeStringRecord& candidate = entries[i];
        if (!candidate.word.IsEmpty() && text.StartsWith(candidate.word.view())) {
            entry = &candidate;
            match = 1;
            break;
        }
    }
    Text value;
    Text shown;
    bool decimalUsed = false;
    if (match == 1) {
        if (!terminated(*entry)) return ignore();
    } else {
        const ThreeStringRecord& first = entries[0];
        // A wordless first entry of a dictation kind gives match 3, which allows decimal handling.
        // Any other first entry gives match 2.
        match = !first.word.IsEmpty() || !IsDictation(first.kind) ? 2 : 3;
        if (!terminated(first)) return ignore();
        if (match == 2) {
            // shown keeps the blanks for speaking and for the confirmation sentence. "1 2 3" is
            // shown as it was said and stored as "123".
            shown = text;
            if (UsesSpokenForms(first)) applySpokenForms(text);
            text.Remove(kBlank);
            // Length is checked only when the first entry has a positive parameter and kind 2, 6
            // or 7.
            bool checked = first.parameter > 0 && (first.kind == 2 || first.kind == 6 || first.kind == 7);
            if (checked && !LengthFits(text, first)) return ignore();
        } else {
            if (first.secondFlag != 0) decimalUsed = replaceDecimal(text);
            shown = text;
            text.Remove(kBlank);
            if (first.parameter > 0) {
                // The minimum applies to the whole value, sign included. When the value holds a
                // decimal sign, the maximum bounds each side on its own: with maximum 3, "123,45"
                // passes (3 and 2) and "1234,5" fails.
                if (text.GetLength() < TextToInt(first.firstText)) return ignore();
                if (first.secondText != u"*") {
                    int maximum = TextToInt(first.secondText);
                    int sign = confirmation.decimalSign.IsEmpty() ? -1 : text.Find(confirmation.decimalSign.view());
                    if (first.secondFlag != 0 && sign >= 0) {
                        int after = text.GetLength() - sign - confirmation.decimalSign.GetLength();
                        if (sign > maximum || after > maximum) return ignore();
                    } else if (text.GetLength() > maximum) {
                        return ignore();
                    }
                }
            }
        }
        value = text;
    }

    errorText_.Empty();
    bool confirmationHeld = false;
    // Both sides are compared unsigned, so a negative confidence is never below the threshold. For
    // example, -1 against 50 is not held for confirmation.
    if (static_cast<std::uint32_t>(confidence) < static_cast<std::uint32_t>(confidenceThreshold)) {
        if (!confirmDoubtfulResults) return ignore();
        confirmationHeld = true;
        // A continuous recognition is stopped so that only the two confirmation words are
        // selected. RestoreRecognition later reselects entries_ and starts it again.
        if (!synchronous) StopRecognizer();
        ThreeStringRecordArray answers = ConfirmationEntries(confirmation.confirmWord, confirmation.cancelWord);
        if (speech_contract::asr::Text failure = asr_->SelectWords()(
                0, answers.Entries(), 2, SelectionThreshold(confirmation.confirmationTolerance))) {
            Fail(kAsrNotInitialised, FromUtf8(failure, -1), u"5.103");
            handlingResult_ = false;
            return errorText_;
        }
        bool savedRequired = activationWordRequired;
        // The reply must not need the activation word; restore gives the saved requirement back.
        activationWordRequired = false;
        Text sentence = confirmation.sentence;
        // A word match fills [RECWORD] with its text, while a free value uses shown, which still
        // holds its blanks.
        sentence.Replace(u"[RECWORD]", (match == 1 ? text : shown).view());
        Speak(SpeakBackText(sentence, decimalUsed), false);
        std::array<char, kResultBufferSize> answerBuffer{};
        Text failure = Listen(answerBuffer.data(), confirmation.confirmationTimeout, nullptr, nullptr);
        // The requirement is restored before RestoreRecognition, because RestoreRecognition passes
        // activationWordRequired on to SelectWords.
        auto restore = [&] {
            activationWordRequired = savedRequired;
            if (!synchronous) RestoreRecognition();
        };
        if (!failure.IsEmpty()) {
            Fail(kAsrNotInitialised, failure, u"5.104");
            if (speakBackResults_ && speakBackWords_) Speak(confirmation.cancelWord, false);
            // The error is saved around restore, because RestoreRecognition runs SelectWords,
            // which empties errorText_.
            Text result = errorText_;
            restore();
            errorText_ = result;
            handlingResult_ = false;
            return result;
        }
        Text answer = FromUtf8(answerBuffer.data(), -1);
        if (!answer.IsEmpty() && speakBackResults_ && speakBackWords_) Speak(answer, false);
        restore();
        // Only the confirm word confirms: the cancel word and an answer the
        // recogniser gave back empty both discard the result.
        if (answer.IsEmpty() || answer == confirmation.cancelWord) return ignore();
        // Any error from RestoreRecognition has already been shown in a message box. Clearing it
        // keeps that error from becoming this result's return value.
        errorText_.Empty();
    }

    if (match == 1) {
        // Kinds 0 and 1 take the whole text as the value. Otherwise the value follows the word and
        // one separator character: with entry "qty" and text "qty 1 2", the value is "12" and text
        // becomes "qty", which names the voice event.
        if (entry->kind < 2) {
            value = text;
            shown = text;
        } else {
            if (entry->secondFlag != 0) decimalUsed = replaceDecimal(text);
            value = text.Mid(entry->word.GetLength() + 1);
            // Kind 2 and kinds above 5 show the full text; kinds 3 to 5 show the word, a blank,
            // and the value before its blanks are removed.
            shown = entry->kind == 2 || entry->kind > 5 ? text : entry->word + u" " + value;
            if (UsesSpokenForms(*entry)) applySpokenForms(value);
            value.Remove(kBlank);
            if (entry->parameter > 0) {
                int sign = confirmation.decimalSign.IsEmpty() ? -1 : value.Find(confirmation.decimalSign.view());
                // Each side of a decimal sign must fit the same bounds: with minimum 1 and maximum
                // 2, "12,5" passes and "123,5" fails.
                bool fits = entry->secondFlag != 0 && sign >= 0
                                ? LengthFits(value.Left(sign), *entry) && LengthFits(value.Mid(sign + 1), *entry)
                                : LengthFits(value, *entry);
                if (!fits) return ignore();
            }
            text = entry->word;
        }
    }

    // Nothing is spoken again after a confirmation. Otherwise a word match whose value equals the
    // word is spoken only when speakBackWords_ is on.
    if (!confirmationHeld && speakBackResults_ && (speakBackWords_ || match != 1 || value != text)) {
        Speak(SpeakBackText(shown, decimalUsed), false);
    }
    StoreRecognizedValue(value);
    // The flag is cleared before the page events run.
    handlingResult_ = false;

    CMyFormDlg* form = app_.CurrentForm;
    // The parameters are built in the form RaiseEventAction parses. Translation is off because the
    // word is already the recognised text. Without a current form, nothing is raised and the
    // result is 0.
    auto raise = [&](const Text& eventName) {
        if (!form) return 0;
        ActionCall call;
        call.parameters = form->PageId() + u"\x02" + eventName;
        return RaiseEventAction(*form, call, nullptr, false);
    };
    // A free value raises V_(1) in output mode 1. In any other mode it is typed without its
    // blanks, with Enter except in mode 2.
    if (match != 1) {
        if (outputMode == 1) {
            if (raiseEvents) raise(Text(u"V_(1)"));
        } else {
            TypeRecognizedText(text, outputMode != 2);
        }
    } else if (raiseEvents && raise(u"V_" + text) == 0) {
        raise(Text(u"V_(2)"));
    }
    return errorText_;
}

void SpeechClient::StoreRecognizedValue(const Text& value) {
    // Nothing is stored without a target reference or a current form.
    if (target_.IsEmpty() || !app_.CurrentForm) return;
    AssignReference(*app_.CurrentForm, target_.view(), value, true, 1, nullptr);
}

void SpeechClient::TypeRecognizedText(const Text& text, bool pressEnter) {
    if (!text.IsEmpty()) ui::PostKeyboardCharacters(text);
    // An empty text still gets the Enter key when pressEnter is set.
    if (pressEnter) {
        ui::SendKeyEvent(ui::VK_RETURN, false);
        ui::SendKeyEvent(ui::VK_RETURN, true);
    }
}

// The \x04-separated words replace the library's selection, the prompt is spoken, one answer is
// heard, and a doubtful answer is confirmed. recognised stays empty when nothing was heard.
Text SpeechClient::RecognizeWithConfirmation(const Text& prompt, const Text& words, Text& recognised,
                                             int timeoutSeconds, bool waitForPrompt) {
    recognised.Empty();
    if (!asr_) return NotBoundAsr(u"5.93");
    if (!tts_) return NotBoundTts(u"5.94");
    WaitForRecognizer();
    bool wasRunning = recognizerRunning_;
    if (wasRunning) StopRecognizer();

    std::vector<ThreeStringRecord> records;
    // Empty pieces are skipped: "yes\x04\x04no\x04" gives two entries. The loop runs until start
    // passes the length, so a last word without a separator is kept.
    for (int start = 0; start <= words.GetLength();) {
        int end = words.Find(u'\x04', start);
        if (end < 0) end = words.GetLength();
        if (end > start) {
            ThreeStringRecord record;
            record.word = words.Mid(start, end - start);
            record.kind = 1;
            record.firstText = Text(u"0");
            record.secondText = Text(u"0");
            records.push_back(std::move(record));
        }
        start = end + 1;
    }
    ThreeStringRecordArray question(std::move(records));
    // Only the library's selection changes; entries_ stays as it was, and RestoreRecognition
    // reselects it afterwards.
    if (!CallAsr(asr_->SelectWords()(0, question.Entries(), question.Count(),
                                     SelectionThreshold(confirmation.confidenceTolerance)),
                 u"5.95")
             .IsEmpty()) {
        return errorText_;
    }
    bool savedRequired = activationWordRequired;
    activationWordRequired = false;
    // Every exit from here gives the requirement back and, when recognition
    // ran before, restarts it with the client's own entries.
    auto finish = [&](bool restart) {
        activationWordRequired = savedRequired;
        if (restart && wasRunning) {
            Text kept = errorText_;
            int code = errorCode_;
            Text id = errorId_;
            RestoreRecognition();
            errorText_ = kept;
            errorCode_ = code;
            errorId_ = id;
        }
    };

    Speak(prompt, waitForPrompt);
    // The beep sounds only when the prompt was spoken with waiting.
    if (waitForPrompt) MessageBeep();
    std::array<char, kResultBufferSize> answerBuffer{};
    // The question needs the answer's confidence even when no listening has
    // named its places yet: the library then writes into the state's.
    std::int32_t* confidence = confidence_ ? confidence_ : &app_.RecognitionConfidence;
    std::uint8_t* extraEvent = extraEvent_ ? extraEvent_ : &app_.RecognitionExtraEvent;
    Text failure = Listen(answerBuffer.data(), timeoutSeconds, confidence, extraEvent);
    if (!failure.IsEmpty()) {
        Fail(kAsrLibraryError, failure, u"5.96");
        finish(true);
        return errorText_;
    }
    Text answer = FromUtf8(answerBuffer.data(), -1);
    bool confirmed = false;
    // An empty answer skips confirmation and returns success with recognised left empty.
    int heard = *confidence;
    // The comparison is unsigned, as in HandleRecognitionResult, so a negative confidence never
    // asks for confirmation.
    if (!answer.IsEmpty() && static_cast<std::uint32_t>(heard) < static_cast<std::uint32_t>(confidenceThreshold)) {
        if (!confirmDoubtfulResults) {
            Fail(kAsrLibraryError, u"Invalid recognition!", u"5.97");
            finish(true);
            return errorText_;
        }
        ThreeStringRecordArray answers = ConfirmationEntries(confirmation.confirmWord, confirmation.cancelWord);
        if (!CallAsr(asr_->SelectWords()(0, answers.Entries(), 2,
                                         SelectionThreshold(confirmation.confirmationTolerance)),
                     u"5.98")
                 .IsEmpty()) {
            finish(false);
            return errorText_;
        }
        Text sentence = confirmation.sentence;
        sentence.Replace(u"[RECWORD]", answer.view());
        Speak(sentence, false);
        std::array<char, kResultBufferSize> confirmationBuffer{};
        failure = Listen(confirmationBuffer.data(), confirmation.confirmationTimeout, nullptr, nullptr);
        if (!failure.IsEmpty()) {
            Fail(kAsrLibraryError, failure, u"5.99");
            if (speakBackResults_ && speakBackWords_) Speak(confirmation.cancelWord, false);
            finish(true);
            return errorText_;
        }
        Text reply = FromUtf8(confirmationBuffer.data(), -1);
        if (!reply.IsEmpty() && speakBackResults_ && speakBackWords_) Speak(reply, false);
        // Only the confirm word confirms: an empty reply is no answer.
        if (reply.IsEmpty() || reply == confirmation.cancelWord) {
            Fail(kAsrLibraryError, u"Invalid recognition!", u"5.100");
            finish(true);
            return errorText_;
        }
        confirmed = true;
    }
    if (!answer.IsEmpty()) {
        // A confirmed answer is not spoken again.
        if (speakBackResults_ && speakBackWords_ && !confirmed) Speak(answer, false);
        recognised = answer;
    }
    finish(true);
    // finish puts back whatever error text stood before the restart, which may be older than this
    // question. Clearing it leaves no error for a successful answer.
    errorText_.Empty();
    return Text();
}

}  // namespace wc
