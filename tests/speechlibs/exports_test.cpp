// Both speech libraries export exactly the names the client binds, and the
// client finds them under the names the device libraries map to.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/shared_library.h"

namespace {

// Runs nm on the library and collects the names of its defined dynamic function symbols; if popen
// fails, the set is empty and the test's comparison fails.
std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
    std::set<std::string> names;
    std::FILE* nm = ::popen(("nm -D --defined-only " + library).c_str(), "r");
    if (!nm) return names;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        std::string text = line;
        // A line with no space gives npos, and npos + 1 wraps to 0, so the whole line becomes the
        // name.
        std::size_t space = text.find_last_of(' ');
        std::string name = text.substr(space + 1);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        // Only symbols of type T, in the text section, count as exported functions.
        if (text.find(" T ") != std::string::npos) names.insert(name);
    }
    ::pclose(nm);
    return names;
}

TEST(SpeechLibraryExports, RecognitionLibraryExportsExactlyItsThirtyNames) {
    const std::set<std::string> expected{
        "IInitialize", "ISelectWords", "IActivateRecognizer", "IStopRecognizer", "IUninitialize",
        "ISetSignalStrength", "ISPA_ApplyProfile", "ISetDinamicCharAllias", "ISPA_Initialize", "ISPA_Terminate",
        "ISPA_LoadProfileForTraining", "ISPA_SaveProfile", "ISPA_TrainWord", "ISPA_StopTrainWord", "IGetSignalInfo",
        "IUSW_ApplyProfile", "IUSW_Initialize", "IUSW_Terminate", "IUSW_LoadProfileForTraining", "IUSW_SaveProfile",
        "IUSW_TrainWord", "IUSW_StopTrainWord", "IUSW_AcceptTraining", "IUSW_RejectTraining", "IUSW_RemoveWord",
        "IUSW_RemoveWordFromStoredProfile", "IUSW_FetchTrainedWordsList", "IUSW_FreeTrainedWordsList",
        "IStartAudioRecording", "IStopAudioRecording"};
    // Set equality fails on an extra export as well as a missing one.
    EXPECT_EQ(DefinedDynamicSymbols(ASR_LIBRARY), expected);
}

TEST(SpeechLibraryExports, TextToSpeechLibraryExportsExactlyItsSixNames) {
    const std::set<std::string> expected{"IInitialize", "ISpeak", "ISetSpeed", "ISetVolume", "IStop", "IUninitialize"};
    EXPECT_EQ(DefinedDynamicSymbols(TTS_LIBRARY), expected);
}

// The device's DLL names must map to lib<name>.so, and both built libraries must carry those file
// names.
TEST(SpeechLibraryExports, DeviceNamesMapToTheBuiltFiles) {
    EXPECT_EQ(wc::HostLibraryName(wc::Text(u"QOR_ASR_DLL.dll")), "libQOR_ASR_DLL.so");
    EXPECT_EQ(wc::HostLibraryName(wc::Text(u"QOR_TTS_DLL.dll")), "libQOR_TTS_DLL.so");
    EXPECT_NE(std::string(ASR_LIBRARY).find("libQOR_ASR_DLL.so"), std::string::npos);
    EXPECT_NE(std::string(TTS_LIBRARY).find("libQOR_TTS_DLL.so"), std::string::npos);
}

}  // namespace
