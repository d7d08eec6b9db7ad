// The recognition library's start-up and shutdown, its error texts and the
// engine's error callback.
#include "asr_fixture.h"

namespace {

using namespace speechtest;

// An empty subclass, so these tests get their own suite name while the engine fake, `asr`, `Start`
// and the option fields all come from AsrTest.
class AsrFrame : public AsrTest {};

TEST_F(AsrFrame, EachStartStepThatFailsGivesItsMessage) {
    // Each case names one engine call and which of its calls fails, listed in start-up order. A
    // name that is called twice is told apart by the count. The first `lh_ProducerSetConsumer`
    // wires the audio source and the second wires the feature extractor. The first
    // `st_CreateStreamReaderFromFile` opens the model and the second opens the context. The
    // message numbers restart for each phase: engine (1)–(12), context (1)–(3), audio source
    // information (2).
    const FailingCall cases[] = {
        {"heap", "ph_CreateWin32PrivateHeap", 1, "(1) Error initializing engine! Unable to create heap!"},
        {"model reader", "st_CreateStreamReaderFromFile", 1, "(2) Error initializing engine! Unable to create stream reader!"},
        {"base", "lh_InitBase", 1, "(3) Error initializing engine! Unable to initialize Base!"},
        {"asr", "lh_InitAsr", 1, "(4) Error initializing engine! Unable to initialize ASR!"},
        {"model", "lh_CreateAcMod", 1, "(5) Error initializing engine! Unable to create AcMod!"},
        {"source", "lh_CreateAudioSource", 1, "(6) Error initializing engine! Unable to create Audio Source!"},
        {"features", "lh_CreateFx", 1, "(7) Error initializing engine! Unable to create Feature Extractor"},
        {"recognizer", "lh_CreateRec", 1, "(8) Error initializing engine! Unable to create recognizer!"},
        {"model info", "lh_AcModBorrowInfo", 1, "(9) Error initializing engine! Unable to get info from AcMod!"},
        {"audio type", "lh_CreateAudioTypeSamples", 1, "(10) Error initializing engine! Unable to create Audio Type Samples!"},
        {"source consumer", "lh_ProducerSetConsumer", 1, "(11) Error initializing engine! Unable to set Audio Source consumer!"},
        {"features consumer", "lh_ProducerSetConsumer", 2,
         "(12) Error initializing engine! Unable to set Feature Extractor consumer!"},
        {"context reader", "st_CreateStreamReaderFromFile", 2,
         "(1) Error loading context! Unable to create stream reader from file for context!"},
        {"context", "lh_CreateCtx", 1, "(2) Error loading context! Unable to create context!"},
        {"context added", "lh_RecAddCtx", 1, "(3) Error loading context! Unable to add context to recognizer!"},
        {"frame size", "lh_AudioSourceGetFrameSize", 1,
         "(2) Error retrieving audio source information! Unable to get Audio Source Frame Size!"},
    };
    for (const FailingCall& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass shuts down whatever the last pass left running before resetting the fake. This
        // way the occurrence counts in the table are met by this pass's start-up alone.
        asr.IUninitialize(0);
        engine->Reset();
        // `failAt` maps a call name to the number of the call that fails. For example,
        // `{"lh_ProducerSetConsumer", 2}` lets the first call through and fails the second.
        engine->failAt[c.call] = c.occurrence;
        // `Start` returns the library's error text, or an empty string when start-up succeeds.
        EXPECT_EQ(Start(), c.message);
    }
}

// Language names are matched as written. A different letter case, or an extra word, finds no model
// file, so the failure appears at the model reader, case (2), rather than as an error of its own.
TEST_F(AsrFrame, ALanguageOutsideTheModelTableFailsAtTheModelReader) {
    StartOptions options;
    options.language = "American English";
    EXPECT_EQ(Start(options), "(2) Error initializing engine! Unable to create stream reader!");
    options.language = "american english compact";
    EXPECT_EQ(Start(options), "(2) Error initializing engine! Unable to create stream reader!");
}

// The context fails after the heap was created, and the heap is then closed exactly once. So a
// start that fails partway still releases the engine it had built.
TEST_F(AsrFrame, AFailureAfterTheEngineStartedReleasesIt) {
    engine->failAt["lh_CreateCtx"] = 1;
    Start();
    EXPECT_EQ(engine->Calls("ph_CloseWin32PrivateHeap"), 1);
}

// With `engineOnly`, the context steps are skipped. Shutdown then has no context to remove, so
// `lh_RecRemoveCtx` is never reached.
TEST_F(AsrFrame, EngineOnlyOpensNoContext) {
    StartOptions options;
    options.engineOnly = true;
    EXPECT_EQ(Start(options), "");
    EXPECT_TRUE(engine->loadedContexts.empty());
    EXPECT_EQ(TextOf(asr.IUninitialize(0)), "");
    EXPECT_EQ(engine->Calls("lh_RecRemoveCtx"), 0) << "no context to unload";
}

// `accuracy` is a fixture variable that the library writes to during start. Asking for 60000
// leaves 5000 there.
TEST_F(AsrFrame, TheAccuracySetIsWrittenBack) {
    StartOptions options;
    options.accuracy = 60000;
    EXPECT_EQ(Start(options), "");
    EXPECT_EQ(accuracy, 5000);
}

TEST_F(AsrFrame, ContextPathsAreKeptWhole) {
    std::filesystem::path deep = folder;
    // Six directory levels of 200 characters each, plus the separators and the file name, give a
    // path of more than 1200 characters. The last check fails if any character of it is lost on
    // the way to the engine.
    for (int level = 0; level < 6; ++level) deep /= std::string(200, static_cast<char>('a' + level));
    std::filesystem::create_directories(deep);
    std::ofstream(deep / "main.WCT") << "context";
    StartOptions options;
    options.mainContext = (deep / "main.WCT").string();
    ASSERT_GT(options.mainContext.size(), 1200u);
    EXPECT_EQ(Start(options), "");
    ASSERT_EQ(engine->loadedContexts.size(), 1u);
    EXPECT_EQ(engine->loadedContexts[0], options.mainContext);
}

TEST_F(AsrFrame, CharacterAliasesAreNotAvailable) {
    // The same text is returned before and after start, so this export answers without consulting
    // the engine.
    EXPECT_EQ(TextOf(asr.ISetDinamicCharAllias(0, 1, 2, 3)), "Function not available in Windows CE!");
    ASSERT_EQ(Start(), "");
    EXPECT_EQ(TextOf(asr.ISetDinamicCharAllias(0, 1, 2, 3)), "Function not available in Windows CE!");
}

TEST_F(AsrFrame, ShutdownReleasesEverythingAndLeavesNoErrorText) {
    ASSERT_EQ(Start(), "");
    // A null return means no error. The two `lh_ComponentTerminate` calls are the ASR and Base
    // terminations, in the order of the release table below.
    EXPECT_EQ(asr.IUninitialize(0), nullptr);
    EXPECT_EQ(engine->Calls("ph_CloseWin32PrivateHeap"), 1);
    EXPECT_EQ(engine->Calls("lh_ComponentTerminate"), 2);
    // Afterwards the exports answer instead of using what was freed.
    EXPECT_EQ(TextOf(asr.ISelectWords(0, nullptr, 0, 0)), "(0) Error! The speech recognition library is not initialized!");
}

// The cases follow the release order: the two consumers, then five `lh_ObjClose` calls (audio
// type, recognizer, feature extractor, audio source, acoustic model), then the ASR and Base
// terminations and the heap. Each failing step has its own number, (1) to (10).
TEST_F(AsrFrame, EachReleaseStepThatFailsGivesItsMessage) {
    // The engine alone, so that no context is unloaded first.
    const FailingCall cases[] = {
        {"source consumer", "lh_ProducerReleaseConsumer", 1, "(1) Error uninitializing! Unable to release audio source consumer!"},
        {"features consumer", "lh_ProducerReleaseConsumer", 2,
         "(2) Error uninitializing! Unable to release feature extractor consumer!"},
        {"audio type", "lh_ObjClose", 1, "(3) Error uninitializing! Unable to close Audio Type!"},
        {"recognizer", "lh_ObjClose", 2, "(4) Error uninitializing! Unable to close Recognizer!"},
        {"features", "lh_ObjClose", 3, "(5) Error uninitializing! Unable to close Feature Extractor!"},
        {"source", "lh_ObjClose", 4, "(6) Error uninitializing! Unable to close Audio Source!"},
        {"model", "lh_ObjClose", 5, "(7) Error uninitializing! Unable to close AcMod!"},
        {"asr", "lh_ComponentTerminate", 1, "(8) Error uninitializing! Unable to terminate Asr!"},
        {"base", "lh_ComponentTerminate", 2, "(9) Error uninitializing! Unable to terminate Base!"},
        {"heap", "ph_CloseWin32PrivateHeap", 1, "(10) Error uninitializing! Unable to close Heap!"},
    };
    StartOptions options;
    options.engineOnly = true;
    // Every pass resets the fake and starts afresh, because the previous pass's shutdown has
    // already run with its failure.
    for (const FailingCall& c : cases) {
        SCOPED_TRACE(c.name);
        engine->Reset();
        ASSERT_EQ(Start(options), "");
        // The failure is armed only after a clean start, so only the release path meets it.
        engine->failAt[c.call] = c.occurrence;
        EXPECT_EQ(TextOf(asr.IUninitialize(0)), c.message);
    }
}

TEST_F(AsrFrame, AFailingUnloadIsReportedAndTheEngineReleasedAllTheSame) {
    ASSERT_EQ(Start(), "");
    // `failures` makes the named call fail. The unload error is returned, yet the heap is still
    // closed once, so release continues past a failed context removal.
    engine->failures["lh_RecRemoveCtx"] = 1;
    EXPECT_EQ(TextOf(asr.IUninitialize(0)), "(1) Error unloading context! Unable to remove context from recognizer!");
    EXPECT_EQ(engine->Calls("ph_CloseWin32PrivateHeap"), 1);
}

TEST_F(AsrFrame, ASecondStartEndsTheFirstEngine) {
    ASSERT_EQ(Start(), "");
    // Starting again without a shutdown creates a second heap and closes one. The first engine is
    // therefore released before the second is built.
    ASSERT_EQ(Start(), "");
    EXPECT_EQ(engine->Calls("ph_CreateWin32PrivateHeap"), 2);
    EXPECT_EQ(engine->Calls("ph_CloseWin32PrivateHeap"), 1);
}

TEST_F(AsrFrame, ExportsBeforeTheStartAnswerWithAnError) {
    const std::string notInitialised = "(0) Error! The speech recognition library is not initialized!";
    // The buffer and the level variable give each export valid places to write, so any answer
    // comes from the not-initialised check and not from a null output pointer.
    char result[1000] = {};
    std::int32_t level = 0;
    EXPECT_EQ(TextOf(asr.ISelectWords(0, nullptr, 0, 0)), notInitialised);
    EXPECT_EQ(TextOf(asr.IActivateRecognizer(0, 1, 100, result, nullptr, nullptr, nullptr, 0, 0, 1, nullptr, 1)),
              notInitialised);
    EXPECT_EQ(TextOf(asr.IGetSignalInfo(0, &level, &level)), notInitialised);
    // Even when refusing, `IGetSignalInfo` sets the level to -7200, the same value a failed read
    // gives in the signal tests.
    EXPECT_EQ(level, -7200);
    EXPECT_EQ(TextOf(asr.IUSW_SaveProfile(0, "x")), notInitialised);
    EXPECT_EQ(TextOf(asr.IStartAudioRecording(0, Path("x.raw").c_str())), notInitialised);
    // With nothing running, the stop returns 0 and the shutdown returns null. Neither counts as an
    // error.
    EXPECT_EQ(asr.IStopRecognizer(0), 0);
    EXPECT_EQ(asr.IUninitialize(0), nullptr);
    // An empty call log shows that none of these exports reached the engine.
    EXPECT_TRUE(engine->calls.empty());
}

TEST_F(AsrFrame, EngineErrorsShowThreeMessageBoxes) {
    ASSERT_EQ(Start(), "");
    ASSERT_NE(engine->errorCallback, nullptr);
    // The callback was registered by `Start`. One call with code 42 produces three boxes, in the
    // order code, message, details.
    engine->errorCallback(42, "Bad model", "sample rate");
    EXPECT_EQ(engine->messageBoxes, (std::vector<std::string>{"Code: 42", "Message: Bad model", "Details: sample rate"}));
}

}  // namespace
