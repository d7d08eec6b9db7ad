// The recognition library loaded with the scripted engine: each test starts
// from a reset engine and a folder with a model file and context files, and
// ends by shutting the library down.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fake_recognition_engine.h"
#include "library_copy.h"
#include "speechlibs/asr/asr_exports.h"

namespace speechtest {

// Every export of the library, bound by name.
struct AsrExports {
// Each use declares a member pointer typed from the export's declaration in asr_exports.h, so a
// signature change there changes the member's type too.
#define ASR_EXPORT(name) decltype(&::name) name = nullptr;
    ASR_EXPORT(IInitialize)
    ASR_EXPORT(ISelectWords)
    ASR_EXPORT(IActivateRecognizer)
    ASR_EXPORT(IStopRecognizer)
    ASR_EXPORT(IUninitialize)
    ASR_EXPORT(ISetSignalStrength)
    ASR_EXPORT(ISPA_ApplyProfile)
    ASR_EXPORT(ISetDinamicCharAllias)
    ASR_EXPORT(ISPA_Initialize)
    ASR_EXPORT(ISPA_Terminate)
    ASR_EXPORT(ISPA_LoadProfileForTraining)
    ASR_EXPORT(ISPA_SaveProfile)
    ASR_EXPORT(ISPA_TrainWord)
    ASR_EXPORT(ISPA_StopTrainWord)
    ASR_EXPORT(IGetSignalInfo)
    ASR_EXPORT(IUSW_ApplyProfile)
    ASR_EXPORT(IUSW_Initialize)
    ASR_EXPORT(IUSW_Terminate)
    ASR_EXPORT(IUSW_LoadProfileForTraining)
    ASR_EXPORT(IUSW_SaveProfile)
    ASR_EXPORT(IUSW_TrainWord)
    ASR_EXPORT(IUSW_StopTrainWord)
    ASR_EXPORT(IUSW_AcceptTraining)
    ASR_EXPORT(IUSW_RejectTraining)
    ASR_EXPORT(IUSW_RemoveWord)
    ASR_EXPORT(IUSW_RemoveWordFromStoredProfile)
    ASR_EXPORT(IUSW_FetchTrainedWordsList)
    ASR_EXPORT(IUSW_FreeTrainedWordsList)
    ASR_EXPORT(IStartAudioRecording)
    ASR_EXPORT(IStopAudioRecording)
#undef ASR_EXPORT

    void BindAll(void* library) {
// Looks up each export by its own name; dlsym gives null for a name the library lacks, and a call
// through that member would then crash.
#define BIND(name) name = reinterpret_cast<decltype(name)>(dlsym(library, #name));
        BIND(IInitialize) BIND(ISelectWords) BIND(IActivateRecognizer) BIND(IStopRecognizer) BIND(IUninitialize)
        BIND(ISetSignalStrength) BIND(ISPA_ApplyProfile) BIND(ISetDinamicCharAllias) BIND(ISPA_Initialize)
        BIND(ISPA_Terminate) BIND(ISPA_LoadProfileForTraining) BIND(ISPA_SaveProfile) BIND(ISPA_TrainWord)
        BIND(ISPA_StopTrainWord) BIND(IGetSignalInfo) BIND(IUSW_ApplyProfile) BIND(IUSW_Initialize)
        BIND(IUSW_Terminate) BIND(IUSW_LoadProfileForTraining) BIND(IUSW_SaveProfile) BIND(IUSW_TrainWord)
        BIND(IUSW_StopTrainWord) BIND(IUSW_AcceptTraining) BIND(IUSW_RejectTraining) BIND(IUSW_RemoveWord)
        BIND(IUSW_RemoveWordFromStoredProfile) BIND(IUSW_FetchTrainedWordsList) BIND(IUSW_FreeTrainedWordsList)
        BIND(IStartAudioRecording) BIND(IStopAudioRecording)
#undef BIND
    }
};

// The text of an export's result, "" for null.
inline std::string TextOf(const char* text) { return text ? text : ""; }

// An engine call that fails at its nth occurrence, and the message that follows.
struct FailingCall {
    const char* name;
    // The engine's key for the call, which can carry an argument in parentheses, such as
    // "lh_BnfCtxFetchRules(4)".
    const char* call;
    // 1-based: the count of earlier calls to let through, plus one.
    int occurrence;
    const char* message;
};

// The arguments of IInitialize that tests change.
struct StartOptions {
    std::string language = "American English Compact";
    std::int32_t maxWords = 20;
    std::int32_t trailingSilence = 400;
    std::int32_t accuracy = 3000;
    std::int32_t secondPassNBest = 3;
    std::int32_t firstPassDistance = 6000;
    std::int32_t beamWidth = 2000;
    std::int32_t resultMode = 1;
    bool engineOnly = false;
    std::string mainContext;  // the folder's main.WCT when empty
};

class AsrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("WCLIENT_ASR_ENGINE", FAKE_ASR_ENGINE, 1);
        // The engine path is placed in the environment before the library is opened.
        library_ = dlopen(ASR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        asr.BindAll(library_);
        void* fakeLibrary = dlopen(FAKE_ASR_ENGINE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fakeLibrary, nullptr) << dlerror();
        // The engine object comes from the fake library's exported instance function and is reset,
        // so no scripted result from an earlier test remains.
        engine = reinterpret_cast<fake::FakeRecognitionEngine* (*)()>(dlsym(fakeLibrary, "FakeRecognitionEngineInstance"))();
        engine->Reset();
        // A folder named after the running test, holding a model file and the context files that
        // Start names; each file holds its own name only so that it exists and is not empty.
        folder = TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* file : {"acmod3_800_enu_gen_car_f16_v2_0_1.dat", "main.WCT", "user.WCU", "train.WTC"})
            std::ofstream(folder / file) << file;
    }
    void TearDown() override {
        // The engine is released before the library is shut down, and only then is it asked
        // whether all its threads have ended.
        engine->Release();
        asr.IUninitialize(0);
        // Nothing of the engine's threads may outlive the test.
        EXPECT_TRUE(engine->AllThreadsEnded());
        std::filesystem::remove_all(folder);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // IInitialize takes the accuracy and the pause flag by address, so they live in fixture
    // members rather than locals; the result is "" when the library returns null.
    std::string Start(const StartOptions& options = {}) {
        accuracy = options.accuracy;
        // The model folder is passed with a trailing slash.
        std::string modelFolder = folder.string() + "/";
        std::string main = options.mainContext.empty() ? Path("main.WCT") : options.mainContext;
        std::string user = Path("user.WCU");
        return TextOf(asr.IInitialize(0, modelFolder.c_str(), options.language.c_str(), 0, options.maxWords, 0, 0, 0, 0,
                                      0, options.trailingSilence, &accuracy, options.secondPassNBest,
                                      options.firstPassDistance, options.beamWidth, 0, 0, options.resultMode,
                                      &pause, options.engineOnly, main.c_str(), 0, 0, user.c_str()));
    }

    // Reads the whole file in binary mode, giving "" for a file that cannot be opened.
    std::string Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Raw audio of the given number of bytes.
    std::string AudioFile(std::size_t bytes, const std::string& name = "audio.raw") {
        // The file holds only zero bytes, as many as asked for.
        std::ofstream(folder / name, std::ios::binary) << std::string(bytes, '\0');
        return Path(name);
    }

    AsrExports asr;
    fake::FakeRecognitionEngine* engine = nullptr;
    std::filesystem::path folder;
    // Written by Start before each IInitialize call, whose accuracy argument points here.
    std::int32_t accuracy = 0;
    std::uint8_t pause = 0;

private:
    // The handle of the opened ASR library, kept from SetUp.
    void* library_ = nullptr;
};

}  // namespace speechtest
