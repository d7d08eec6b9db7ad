// Speaker adaptation (profiles applied, loaded, trained and saved with their
// report) and user-word training (the trainer's statuses, dictionaries, the
// trained-word list and the slots it fills).
#include <cstring>
#include <fstream>
#include <sstream>

#include "asr_fixture.h"

namespace {

using namespace speechtest;
using fake::Hypothesis;
using fake::ScriptedResult;

// Helpers that build the expected report bytes and read back a trained-word list.
class AsrTraining : public AsrTest {
protected:
    // The UTF-16LE report with its byte-order mark.
    static std::string Report(const std::string& lines) {
        // The report starts with the byte-order mark, and each byte becomes a 16-bit unit, so "A"
        // turns into 41 00.
        std::string out = "\xFF\xFE";
        for (char c : lines) {
            out += c;
            out += '\0';
        }
        return out;
    }
    std::string List(const std::string& dictionary) {
        // The pointer starts as a non-null marker, so a null written by the export is visible. A
        // null list is shown as "(null)", and the list is freed in either case.
        char* list = reinterpret_cast<char*>(1);
        EXPECT_EQ(asr.IUSW_FetchTrainedWordsList(0, Path(dictionary).c_str(), &list), nullptr);
        std::string text = list ? list : "(null)";
        asr.IUSW_FreeTrainedWordsList(0, list);
        return text;
    }
};

TEST_F(AsrTraining, ApplyingNoProfilesReturnsToANeutralSpeaker) {
    ASSERT_EQ(Start(), "");
    std::int32_t time = 99;
    // Null paths for all three profiles reset the speaker. The time comes back as 0, the
    // adaptation mode as 0, and each profile is set to empty.
    EXPECT_EQ(asr.ISPA_ApplyProfile(0, nullptr, nullptr, nullptr, &time), nullptr);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(engine->adaptMode, 0);
    EXPECT_EQ(engine->profiles, (std::map<std::string, std::string>{{"speaker", ""}, {"acmod", ""}, {"fx", ""}}));
}

TEST_F(AsrTraining, StoredProfilesAreTakenAndMissingOnesDropped) {
    ASSERT_EQ(Start(), "");
    std::ofstream(folder / "me.WSA") << "speaker of me";
    std::ofstream(folder / "me.WEF") << "features of me";
    std::int32_t time = 0;
    // A missing acoustic-model file gives an empty profile rather than an error. The 1234 ms is
    // the time the fake reports.
    EXPECT_EQ(asr.ISPA_ApplyProfile(0, Path("me.WSA").c_str(), Path("missing.WEA").c_str(), Path("me.WEF").c_str(), &time),
              nullptr);
    EXPECT_EQ(time, 1234);
    EXPECT_EQ(engine->adaptMode, 1);
    EXPECT_EQ(engine->profiles,
              (std::map<std::string, std::string>{{"speaker", "speaker of me"}, {"acmod", ""}, {"fx", "features of me"}}));

    // The armed failure stays in place for both calls. A call with a path fails at step (1); a
    // call with a null path fails at step (2).
    engine->failures["lh_AcModSetSpeakerProfile(speaker)"] = 1;
    EXPECT_EQ(TextOf(asr.ISPA_ApplyProfile(0, Path("missing.WSA").c_str(), nullptr, nullptr, nullptr)),
              "(1) Error loading profile! Unable to set AcMod speaker adaptation profile!");
    EXPECT_EQ(TextOf(asr.ISPA_ApplyProfile(0, nullptr, nullptr, nullptr, nullptr)),
              "(2) Error loading profile! Unable to set AcMod speaker adaptation profile!");
}

TEST_F(AsrTraining, SavingWritesTheProfilesAndTheReport) {
    ASSERT_EQ(Start(), "");
    std::int32_t time = 0;
    EXPECT_EQ(asr.ISPA_SaveProfile(0, Path("me.WSA").c_str(), Path("me.WEA").c_str(), Path("me.WEF").c_str(),
                                   Path("me.TXT").c_str(), &time),
              nullptr);
    EXPECT_EQ(time, 1234);
    EXPECT_EQ(Contents(Path("me.WSA")), "learnt speaker");
    EXPECT_EQ(Contents(Path("me.WEA")), "learnt acmod");
    EXPECT_EQ(Contents(Path("me.WEF")), "learnt fx");
    // The lines end in CRLF and are written in the same order as the files.
    EXPECT_EQ(Contents(Path("me.TXT")), Report("Speaker Adaptation Total Time: 1234(ms)\r\n"
                                               "Acoustic Model Environment Information saved!\r\n"
                                               "Feature Extractor Environment Information saved!\r\n"));
}

TEST_F(AsrTraining, AnUnreadableAdaptationTimeIsReportedAsUnavailable) {
    ASSERT_EQ(Start(), "");
    engine->failures["lh_AcModGetAccumSpeakerProfileAdaptTime"] = 1;
    // The time line is written only when a speaker profile is saved. When the time cannot be read,
    // that line says "Unavailable" instead.
    EXPECT_EQ(asr.ISPA_SaveProfile(0, Path("me.WSA").c_str(), nullptr, nullptr, Path("me.TXT").c_str(), nullptr), nullptr);
    EXPECT_EQ(Contents(Path("me.TXT")), Report("Speaker Adaptation Total Time Unavailable!\r\n"));
    EXPECT_EQ(Contents(Path("me.WSA")), "learnt speaker");

    EXPECT_EQ(asr.ISPA_SaveProfile(0, nullptr, nullptr, Path("me.WEF").c_str(), Path("me.TXT").c_str(), nullptr), nullptr);
    EXPECT_EQ(Contents(Path("me.TXT")), Report("Feature Extractor Environment Information saved!\r\n"));

    engine->failures["lh_EnvAdaptArchive(acmod)"] = 1;
    // The archive of the acoustic-model environment fails at (4). No line was written before it,
    // so the report holds only its byte-order mark.
    EXPECT_EQ(TextOf(asr.ISPA_SaveProfile(0, nullptr, Path("me.WEA").c_str(), Path("me.WEF").c_str(),
                                          Path("me.TXT").c_str(), nullptr)),
              "(4) Error saving profile! Unable to archive AcMod environment profile!");
    EXPECT_EQ(Contents(Path("me.TXT")), Report("")) << "lines up to the failure stay";
}

TEST_F(AsrTraining, ATrainingWordInTheCodePageSwitchesOnItsUtf8Rule) {
    engine->SetRules({"<qor_grammar>", "<caf\xc3\xa9>", "<cafe>"});
    ASSERT_EQ(Start(), "");
    char result[1000] = {};
    AsrWindowSlot window = 0x77;
    // "café" as the client hands it: one byte a character.
    ASSERT_EQ(asr.ISPA_TrainWord(0, "caf\xe9", result, &window), nullptr);
    EXPECT_TRUE(engine->IsActive("<caf\xc3\xa9>"));
    EXPECT_FALSE(engine->IsActive("<cafe>"));
    EXPECT_EQ(asr.ISPA_StopTrainWord(0), 0);
}

TEST_F(AsrTraining, TrainingWordsRunOnTheTrainingContextWithThresholdOne) {
    engine->SetRules({"<qor_grammar>", "<HELLO>", "<GOODBYE>"});
    ASSERT_EQ(Start(), "");
    char result[1000] = {};
    AsrWindowSlot window = 0x77;
    // Before the training set-up every hypothesis is good enough.
    engine->results.push_back(ScriptedResult{320, 0, {Hypothesis{0, "HELLO"}}});
    ASSERT_EQ(asr.ISPA_TrainWord(0, "HELLO", result, &window), nullptr);
    ASSERT_TRUE(engine->WaitFor([&] { return engine->posts.size() == 1; }));
    EXPECT_STREQ(result, "HELLO");
    EXPECT_EQ(asr.ISPA_StopTrainWord(0), 0);

    std::int32_t confidence = -1;
    // This loads the training context and switches the adaptation mode to 2. From here on, "NOISE"
    // at 0 is skipped and "GOODBYE" at 3 is reported.
    ASSERT_EQ(asr.ISPA_Initialize(0, Path("train.WTC").c_str(), &confidence), nullptr);
    EXPECT_EQ(engine->loadedContexts.back(), Path("train.WTC"));
    EXPECT_EQ(engine->adaptMode, 2);
    engine->results.push_back(ScriptedResult{320, 0, {Hypothesis{0, "NOISE"}, Hypothesis{3, "GOODBYE"}}});
    ASSERT_EQ(asr.ISPA_TrainWord(0, "GOODBYE", result, &window), nullptr);
    // Only the rule of the word being trained is active.
    EXPECT_TRUE(engine->IsActive("<GOODBYE>"));
    EXPECT_FALSE(engine->IsActive("<HELLO>"));
    ASSERT_TRUE(engine->WaitFor([&] { return engine->posts.size() == 2; }));
    EXPECT_STREQ(result, "GOODBYE");
    EXPECT_EQ(confidence, 3);
    EXPECT_EQ(asr.ISPA_StopTrainWord(0), 0);

    // Terminating reloads the main context and sets the adaptation mode back to 0.
    ASSERT_EQ(asr.ISPA_Terminate(0), nullptr);
    EXPECT_EQ(engine->loadedContexts.back(), Path("main.WCT"));
    EXPECT_EQ(engine->adaptMode, 0);
}

TEST_F(AsrTraining, TheTrainersStatusesDecideTheAcceptance) {
    ASSERT_EQ(Start(), "");
    ASSERT_EQ(asr.IUSW_Initialize(0), nullptr);
    ASSERT_EQ(asr.IUSW_LoadProfileForTraining(0, Path("new.WUD").c_str()), nullptr);
    // Status 1 gives (2), status 2 gives (3), status 7 gives (4), and only status 0 accepts.
    const std::pair<int, const char*> cases[] = {
        {1, "(2) Error accepting training! Information too short!"},
        {2, "(3) Error accepting training! No speech detected!"},
        {7, "(4) Error accepting training! Not accepted has valid speech!"},
        {0, ""},
    };
    for (const auto& [status, message] : cases) {
        SCOPED_TRACE(status);
        engine->acceptStatus = status;
        EXPECT_EQ(TextOf(asr.IUSW_AcceptTraining(0, "HELLO")), message);
    }
    ASSERT_EQ(asr.IUSW_SaveProfile(0, Path("new.WUD").c_str()), nullptr);
    // The one accepted training is saved with the transcription the fake provides.
    EXPECT_EQ(Contents(Path("new.WUD")), "HELLO\t2\ty eh s\n") << "only the accepted training was added";
    engine->failures["lh_UswAcceptLastTraining"] = 1;
    // A failure of the accept call itself is reported as (1), separately from the status results.
    EXPECT_EQ(TextOf(asr.IUSW_AcceptTraining(0, "HELLO")),
              "(1) Error accepting training! Unable to accept train or engine not in proper state!");
}

TEST_F(AsrTraining, AUserWordTrainingHearsOneUtteranceAndStops) {
    ASSERT_EQ(Start(), "");
    ASSERT_EQ(asr.IUSW_Initialize(0), nullptr);
    // Initialising sets this trainer parameter to 500.
    EXPECT_EQ(engine->uswParams[0x215765A9], 500);
    ASSERT_EQ(asr.IUSW_LoadProfileForTraining(0, Path("new.WUD").c_str()), nullptr);
    AsrWindowSlot window = 0x99;
    engine->results.push_back(ScriptedResult{640, 0, {Hypothesis{9000, "ignored"}}});
    EXPECT_EQ(asr.IUSW_TrainWord(0, "HELLO", &window), 0);
    ASSERT_TRUE(engine->WaitFor([&] { return engine->posts.size() == 1; }));
    // One utterance produces one post to the window from the slot. The thread then ends by itself,
    // without any N-best result.
    ASSERT_TRUE(engine->AllThreadsEnded()) << "the thread stops by itself after one utterance";
    EXPECT_EQ(engine->posts[0].window, 0x99u);
    EXPECT_EQ(engine->Calls("lh_RecCreateNBestResult"), 0) << "no hypotheses while training";
    ASSERT_EQ(asr.IUSW_AcceptTraining(0, "HELLO"), nullptr);
    ASSERT_EQ(asr.IUSW_SaveProfile(0, Path("new.WUD").c_str()), nullptr);
    ASSERT_EQ(asr.IUSW_Terminate(0), nullptr);
    EXPECT_EQ(engine->loadedContexts.back(), Path("main.WCT"));

    // The first removal empties the file. A second removal finds no such word (5), and a missing
    // dictionary gives (1).
    EXPECT_EQ(asr.IUSW_RemoveWordFromStoredProfile(0, Path("new.WUD").c_str(), "HELLO"), nullptr);
    EXPECT_EQ(Contents(Path("new.WUD")), "");
    EXPECT_EQ(TextOf(asr.IUSW_RemoveWordFromStoredProfile(0, Path("new.WUD").c_str(), "HELLO")),
              "(5) Error removing word! Unable to remove word or word not found on dictionary!");
    EXPECT_EQ(TextOf(asr.IUSW_RemoveWordFromStoredProfile(0, Path("none.WUD").c_str(), "HELLO")),
              "(1) Error removing word! Specified dictionary file not found!");
}

TEST_F(AsrTraining, SavingBeforeADictionaryIsLoadedFails) {
    ASSERT_EQ(Start(), "");
    // Saving before a dictionary is loaded finds no user-word object and fails at (1).
    EXPECT_EQ(TextOf(asr.IUSW_SaveProfile(0, Path("new.WUD").c_str())), "(1) Error saving profile! USW object is NULL!");
}

TEST_F(AsrTraining, TheTrainedWordListHoldsEachKeyOnce) {
    ASSERT_EQ(Start(), "");
    std::ofstream(folder / "abac.WUD") << "A\t2\ta\nB\t2\tb\nA\t2\taa\nC\t2\tc\n";
    std::ofstream(folder / "prefix.WUD") << "ABC\t2\tx\nAB\t2\ty\n";
    std::ofstream(folder / "empty.WUD") << "";
    // Keys are joined with byte 04. A repeated "A" is listed once, where it first appears. "AB" is
    // kept even though it is a prefix of "ABC". An empty file gives an empty list, while a missing
    // file gives null.
    EXPECT_EQ(List("abac.WUD"), "A\x04" "B\x04" "C");
    EXPECT_EQ(List("prefix.WUD"), "ABC\x04" "AB");
    EXPECT_EQ(List("empty.WUD"), "");
    EXPECT_EQ(List("missing.WUD"), "(null)");
}

TEST_F(AsrTraining, ApplyingADictionaryFillsTheSlotsOfTheUserWordsContext) {
    engine->SetRules({"<qor_grammar>", "<word_slot_STOP>", "<word_slot_GO>", "<word_normal_STOP>"});
    ASSERT_EQ(Start(), "");
    std::ofstream(folder / "me.WUD") << "STOP\t2\ts t aa p\n";
    // Applying a dictionary loads the user-words context.
    ASSERT_EQ(asr.IUSW_ApplyProfile(0, Path("me.WUD").c_str(), 1), nullptr);
    EXPECT_EQ(engine->loadedContexts.back(), Path("user.WCU"));
    const std::vector<fake::TermSequence>& stop = engine->slotContents[2];
    const std::vector<fake::TermSequence>& go = engine->slotContents[3];
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0].word, "STOP");
    // A word found in the dictionary fills its slot with its transcription and user id -1.
    EXPECT_EQ(stop[0].userId, -1);
    ASSERT_EQ(stop[0].transcriptions.size(), 1u);
    EXPECT_EQ(stop[0].transcriptions[0].text, "s t aa p");
    ASSERT_EQ(go.size(), 1u);
    ASSERT_EQ(go[0].transcriptions.size(), 1u);
    // A slot whose word is not in the dictionary receives a single entry of kind 1 with the text
    // "##".
    EXPECT_EQ(go[0].transcriptions[0].kind, 1);
    EXPECT_EQ(go[0].transcriptions[0].text, "##");

    // Back to the main context.
    ASSERT_EQ(asr.IUSW_ApplyProfile(0, nullptr, 1), nullptr);
    EXPECT_EQ(engine->loadedContexts.back(), Path("main.WCT"));
    EXPECT_EQ(TextOf(asr.IUSW_ApplyProfile(0, Path("me.WUD").c_str(), 1)), "");
    // When adding to a slot fails, the apply is reported as failing at (11).
    engine->failures["lh_BnfCtxSlotAddTermSeq"] = 1;
    EXPECT_EQ(TextOf(asr.IUSW_ApplyProfile(0, Path("me.WUD").c_str(), 1)),
              "(11) Error loading profile! Unable to add Terminal Sequence to Context!");
}

}  // namespace
