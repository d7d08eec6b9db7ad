// Speaker adaptation: applying stored speaker and environment profiles to
// recognition, loading them for training, training word by word on a
// training context, and saving what was learnt with a small UTF-16 report.
#include <cstdio>

#include "speechlibs/asr/asr_library.h"
#include "speechlibs/speech_texts.h"

namespace speechlibs::asr {
namespace {

// Selects which engine object TakeProfile targets: the speaker profile and the acoustic
// environment both go to the acoustic model, and the feature environment goes to the feature
// extractor.
enum class Profile { kSpeaker, kAcousticEnvironment, kFeatureEnvironment };

// Hands the profile stored at the path to the engine, or tells it to drop the
// profile when the file is missing or unreadable. *fromFile tells which.
int TakeProfile(Profile profile, const char* path, bool* fromFile) {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    Handle reader = kNullHandle;
    *fromFile = path && FileExists(path) && api.CreateStreamReader(path, &reader) == 0;
    int result = 0;
    switch (profile) {
    case Profile::kSpeaker: result = api.AcModSetSpeakerProfile(e.acmod, reader); break;
    case Profile::kAcousticEnvironment: result = api.EnvAdaptReset(e.acmod, reader); break;
    case Profile::kFeatureEnvironment: result = api.EnvAdaptReset(e.fx, reader); break;
    }
    // The engine call has finished with the stream by this point, so the reader is closed whatever
    // the result was.
    if (reader != kNullHandle) api.StreamClose(reader);
    return result;
}

// Appends one line to the UTF-16LE report.
void WriteReportLine(std::FILE* report, const std::string& line) {
    if (!report) return;
    // Each byte becomes one little-endian UTF-16 code unit with a zero high byte, so "OK\r\n" is
    // written as 8 bytes. Bytes above 0x7F are not decoded from any code page; each is written as
    // the code unit of the same value.
    for (char c : line) {
        unsigned char bytes[2] = {static_cast<unsigned char>(c), 0};
        std::fwrite(bytes, 1, 2, report);
    }
}

// Saves the speaker, acoustic environment and feature environment profiles in that order, skipping
// any whose path is null. It stops at the first failure, so later profiles are not written. A
// report line is added after each step that succeeds.
Status SaveProfiles(const char* speaker, const char* acousticEnvironment, const char* featureEnvironment,
                    std::FILE* report, std::int32_t* adaptationTime) {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    // Shared create-write-close sequence for the two environment profiles. The stream is closed
    // before the archive result is checked, so it is released on failure too.
    auto archive = [&](const char* path, int (*write)(RecognitionEngine&, EngineObject&, Handle), const char* writerFailure,
                       const char* archiveFailure) -> Status {
        Handle writer = kNullHandle;
        if (api.CreateStreamWriter(path, &writer) != 0) return writerFailure;
        int written = write(api, e, writer);
        api.StreamClose(writer);
        return written == 0 ? Status{} : Status{archiveFailure};
    };
    if (speaker) {
        Handle writer = kNullHandle;
        if (api.CreateStreamWriter(speaker, &writer) != 0)
            return "(1) Error saving profile! Unable to create stream writer to file for AcMod speaker adaptation profile!";
        std::int32_t time = 0;
        // The accumulated adaptation time is reported before archiving. The report and
        // *adaptationTime can therefore show a time even when the archive below then fails.
        if (api.AcModGetAccumSpeakerProfileAdaptTime(e.acmod, &time) == 0) {
            if (adaptationTime) *adaptationTime = time;
            WriteReportLine(report, "Speaker Adaptation Total Time: " + std::to_string(time) + "(ms)\r\n");
        } else {
            WriteReportLine(report, "Speaker Adaptation Total Time Unavailable!\r\n");
        }
        int archived = api.AcModArchiveSpeakerProfile(e.acmod, writer);
        api.StreamClose(writer);
        if (archived != 0) return "(2) Error saving profile! Unable to archive AcMod speaker adaptation profile!";
    }
    if (acousticEnvironment) {
        Status status = archive(
            acousticEnvironment, [](RecognitionEngine& a, EngineObject& o, Handle w) { return a.EnvAdaptArchive(o.acmod, w); },
            "(3) Error saving profile! Unable to create stream writer to file for AcMod environment profile!",
            "(4) Error saving profile! Unable to archive AcMod environment profile!");
        if (!status.empty()) return status;
        WriteReportLine(report, "Acoustic Model Environment Information saved!\r\n");
    }
    if (featureEnvironment) {
        Status status = archive(
            featureEnvironment, [](RecognitionEngine& a, EngineObject& o, Handle w) { return a.EnvAdaptArchive(o.fx, w); },
            "(5) Error saving profile! Unable to create stream writer to file for Feature Extractor environment profile!",
            "(6) Error saving profile! Unable to archive Feature Extractor environment profile!");
        if (!status.empty()) return status;
        WriteReportLine(report, "Feature Extractor Environment Information saved!\r\n");
    }
    return {};
}

// Runs in a fixed order: speaker profile, adaptation mode, new-speaker notice, then both
// environment profiles. Any profile actually read from a file sets speakerProfileApplied, which
// ISPA_Initialize and IUSW_Initialize use to reset the profiles with null paths.
Status ApplyProfiles(const char* speaker, const char* acousticEnvironment, const char* featureEnvironment,
                     std::int32_t* adaptationTime) {
    LibraryState& s = State();
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    bool speakerFromFile = false;
    if (speaker) {
        if (TakeProfile(Profile::kSpeaker, speaker, &speakerFromFile) != 0)
            return "(1) Error loading profile! Unable to set AcMod speaker adaptation profile!";
        if (speakerFromFile) {
            s.speakerProfileApplied = true;
            if (adaptationTime) api.AcModGetAccumSpeakerProfileAdaptTime(e.acmod, adaptationTime);
        }
    } else if (api.AcModSetSpeakerProfile(e.acmod, kNullHandle) != 0) {
        return "(2) Error loading profile! Unable to set AcMod speaker adaptation profile!";
    }
    // Without a stored speaker profile, adaptation mode is set to 0 before the feature extractor
    // is told a new speaker may follow. With a stored profile, mode 1 is set only after that
    // notice.
    if (!speakerFromFile && api.RecSetSpeakerAdaptMode(e.rec, 0) != 0)
        return "(3) Error loading profile! Unable to set AcMod speaker adaptation mode!";
    if (api.FxPossiblyNewSpeaker(e.fx) != 0) return "(4) Error loading profile! Unable to set set possible new speaker mode!";
    if (speakerFromFile && api.RecSetSpeakerAdaptMode(e.rec, 1) != 0)
        return "(5) Error loading profile! Unable to set AcMod speaker adaptation mode!";

    bool fromFile = false;
    // Unlike the speaker profile, a null environment path still calls TakeProfile, which hands the
    // engine a null reader. Messages 6 and 7 tell apart a failed load from a failed reset.
    if (TakeProfile(Profile::kAcousticEnvironment, acousticEnvironment, &fromFile) != 0)
        return acousticEnvironment ? "(6) Error loading profile! Unable to set AcMod environment profile!"
                                   : "(7) Error loading profile! Unable to set AcMod environment profile!";
    if (fromFile) s.speakerProfileApplied = true;
    // fromFile is reused here. TakeProfile overwrites it before it is read again.
    if (TakeProfile(Profile::kFeatureEnvironment, featureEnvironment, &fromFile) != 0)
        return featureEnvironment ? "(8) Error loading profile! Unable to set Feature Extractor environment profile!"
                                  : "(9) Error loading profile! Unable to set Feature Extractor environment profile!";
    if (fromFile) s.speakerProfileApplied = true;
    return {};
}

}  // namespace

// Returns to the main context after training; the caller selects words again.
Status ReturnToMainContext() {
    UnloadContext();
    Status status = LoadContextAndParameters(State().mainContext, 0);
    State().contextLoaded = Engine().ctx != kNullHandle;
    return status;
}

}  // namespace speechlibs::asr

using namespace speechlibs;
using namespace speechlibs::asr;

extern "C" {

AsrText ISPA_ApplyProfile(std::uint32_t, const char* speaker, const char* acousticEnvironment,
                          const char* featureEnvironment, std::int32_t* adaptationTime) {
    LibraryState& s = State();
    if (!s.initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    // The flag and the time are cleared first, so a failure part way leaves them showing only what
    // was applied before it.
    s.speakerProfileApplied = false;
    if (adaptationTime) *adaptationTime = 0;
    return PutErrorText(ApplyProfiles(speaker, acousticEnvironment, featureEnvironment, adaptationTime));
}

AsrText ISPA_LoadProfileForTraining(std::uint32_t, const char* speaker, const char* acousticEnvironment,
                                    const char* featureEnvironment, std::int32_t* adaptationTime) {
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    EngineObject& e = Engine();
    if (adaptationTime) *adaptationTime = 0;
    bool fromFile = false;
    // Unlike ISPA_ApplyProfile, a null path skips that profile entirely, leaving the engine's
    // current profile in place. This call does not touch the adaptation mode or
    // speakerProfileApplied.
    if (speaker) {
        if (TakeProfile(Profile::kSpeaker, speaker, &fromFile) != 0)
            return PutErrorText("(1) Error loading profile! Unable to set AcMod speaker adaptation profile!");
        if (fromFile && adaptationTime) Api().AcModGetAccumSpeakerProfileAdaptTime(e.acmod, adaptationTime);
    }
    if (acousticEnvironment && TakeProfile(Profile::kAcousticEnvironment, acousticEnvironment, &fromFile) != 0)
        return PutErrorText("(2) Error loading profile! Unable to set AcMod environment profile!");
    if (featureEnvironment && TakeProfile(Profile::kFeatureEnvironment, featureEnvironment, &fromFile) != 0)
        return PutErrorText("(3) Error loading profile! Unable to set Feature Extractor environment profile!");
    return nullptr;
}

AsrText ISPA_Initialize(std::uint32_t, const char* trainingContext, std::int32_t* confidence) {
    LibraryState& s = State();
    if (!s.initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    // Profiles applied for recognition are dropped by calling the apply functions with null paths
    // before the training context replaces the current one.
    if (s.speakerProfileApplied) ISPA_ApplyProfile(0, nullptr, nullptr, nullptr, nullptr);
    if (s.userWordsApplied) IUSW_ApplyProfile(0, nullptr, 1);
    UnloadContext();
    // A null training context is passed as the empty name. The second argument differs from the 0
    // used when returning to the main context.
    Status status = LoadContextAndParameters(trainingContext ? trainingContext : "", 2);
    s.contextLoaded = Engine().ctx != kNullHandle;
    if (!status.empty()) return PutErrorText(status);
    // ISPA_TrainWord copies this threshold into confidenceThreshold for each trained word. The
    // caller's confidence pointer is stored, not read.
    s.speakerTrainingThreshold = 1;
    s.confidence = confidence;
    return nullptr;
}

AsrText ISPA_Terminate(std::uint32_t) {
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    return PutErrorText(ReturnToMainContext());
}

AsrText ISPA_SaveProfile(std::uint32_t, const char* speaker, const char* acousticEnvironment,
                         const char* featureEnvironment, const char* report, std::int32_t* adaptationTime) {
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    // The report is optional. If fopen fails, saving still goes ahead with no report. The FF FE
    // bytes are the UTF-16LE byte order mark that WriteReportLine's output relies on.
    std::FILE* reportFile = report ? std::fopen(report, "wb") : nullptr;
    if (reportFile) std::fwrite("\xFF\xFE", 1, 2, reportFile);
    if (adaptationTime) *adaptationTime = 0;
    Status status = SaveProfiles(speaker, acousticEnvironment, featureEnvironment, reportFile, adaptationTime);
    // The report is closed whatever the save status was, so it keeps any lines written before a
    // failure.
    if (reportFile) std::fclose(reportFile);
    return PutErrorText(status);
}

AsrText ISPA_TrainWord(std::uint32_t, const char* word, char* resultText, AsrWindowSlot* window) {
    LibraryState& s = State();
    if (!s.initialised) return NotInitialised();
    // A running recognition is stopped before the decoder lock is taken.
    if (s.recognitionRunning) StopRecognizer();
    DecoderUse use(DecoderLock());
    // The word comes in the system code page, a character a byte (what the
    // client's cut to bytes gives); rule names are UTF-8.
    std::string rule = "<";
    // Each byte is appended as its own code point, so "yes" gives the rule "<yes>". A null or
    // empty word gives "<>".
    for (const char* at = word; at && *at; ++at) AppendUtf8(rule, static_cast<unsigned char>(*at));
    // Only the root rule and the word's rule are activated. The false argument is passed through
    // to ActivateRules unchanged.
    Status status = ActivateRules({kRootRule, rule + ">"}, false);
    if (!status.empty()) return PutErrorText(status);
    // All result and window state is set before the recognition thread starts. recognizerActive is
    // cleared again if the thread cannot be started.
    s.confidenceThreshold = s.speakerTrainingThreshold;
    s.resultText = resultText;
    s.pauseEnabled = false;
    s.resultReady = false;
    s.recognizerActive = true;
    s.window = window;
    if (!StartRecognitionThread()) {
        s.recognizerActive = false;
        return PutErrorText("(1) Error training word! Unable to start recognition thread!");
    }
    return nullptr;
}

std::intptr_t ISPA_StopTrainWord(std::uint32_t) {
    if (State().initialised) StopRecognizer();
    return 0;
}

}  // extern "C"
