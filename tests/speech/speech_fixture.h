// The fixture of the speech client's tests: a project page (forms fixture)
// with both fake speech libraries in the program folder, where the client
// loads them by name, and the fakes' controls: queued answers, a delivery
// posted to the result window, a captured training word, the trained-word
// list and the signal levels. The call log is read by export name.
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

#include "actions/action_families.h"
#include "forms/forms_fixture.h"
#include "speech/speech_client.h"
#include "support/fake_vendor_control.h"

namespace wc::test {

class SpeechTest : public FormsTest {
protected:
    explicit SpeechTest(const char* asrLibrary = FAKE_SPEECH_ASR, const char* ttsLibrary = FAKE_SPEECH_TTS)
        : asr(asrLibrary), tts(ttsLibrary) {
        control_ = dlopen(asr.Path().c_str(), RTLD_NOW | RTLD_LOCAL);
        dlsym_ = [this](const char* name) { return control_ ? dlsym(control_, name) : nullptr; };
        Call<void()>("FakeSpeechClear")();
        app.ProjectFolder = Text(u"\\demo");
        app.MainProjectName = Text(u"demo");
    }
    ~SpeechTest() override {
        // The client lets the libraries go before the fakes are closed.
        app.UpperParts.Get<SpeechPart>().client.reset();
        if (control_) dlclose(control_);
    }

    SpeechClient& Client() { return SpeechClientOf(app); }

    // Binds and starts recognition with plain settings.
    void StartAsr() {
        AsrSetup setup;
        setup.programFolder = Text(u"\\");
        setup.engineLanguage = Text(u"American English Compact");
        setup.languageNumber = 1;
        setup.acousticMode = Text(u"Compact");
        ASSERT_EQ(Client().InitializeAsr(std::move(setup)).ToUtf8(), "");
    }
    void StartTts() { ASSERT_EQ(Client().InitializeTts(Text(u"\\"), u"ENU", u"American English", u"Jill"), Text()); }

    // Entries of a word list (items U+0002, fields U+0004).
    static ThreeStringRecordArray Entries(const std::u16string& list) {
        return ThreeStringRecordArray::FromWordList(Text(list));
    }

    void QueueAnswer(const char* text, int confidence) { Call<void(const char*, int)>("FakeSpeechQueueAnswer")(text, confidence); }
    bool Deliver() { return Call<int()>("FakeSpeechDeliver")() != 0; }
    void Capture(const char* text) { Call<void(const char*)>("FakeSpeechCapture")(text); }
    void SetTrainedWords(const char* list) { Call<void(const char*)>("FakeSpeechSetTrainedWords")(list); }
    void SetLevels(int first, int second) { Call<void(int, int)>("FakeSpeechSetLevels")(first, second); }

    // The logged calls of the recognition fake whose export name starts with
    // one of the names ("" for all).
    std::vector<std::string> AsrCalls(const std::string& name = "") { return Matching(asr.Calls(), name); }
    std::vector<std::string> TtsCalls(const std::string& name = "") { return Matching(tts.Calls(), name); }
    void ClearCalls() {
        asr.Reset();
        tts.Reset();
    }

    // Runs the action on the page; the error record it leaves.
    ActionError Run(int number, const std::u16string& parameters) {
        ActionError error;
        error.code = 99;
        WithPage([&](CMyFormDlg& form) { RunOn(form, number, parameters, error); });
        return error;
    }
    // Runs the action, as entry 700, on a page that is open.
    static void RunOn(CMyFormDlg& form, int number, const std::u16string& parameters, ActionError& error) {
        EventContext context;
        context.error = &error;
        ActionCall call;
        call.actionId = 700;
        call.parameters = Text(parameters);
        call.context = &context;
        const ActionRoutine* routine = FindRoutine(number);
        ASSERT_NE(routine, nullptr) << number;
        RunActionRoutine(*routine, form, call);
    }

    FakeVendorLibrary asr;
    FakeVendorLibrary tts;

    // A control entry of the recognition fake.
    template <class Function>
    Function* Call(const char* name) {
        return reinterpret_cast<Function*>(dlsym_(name));
    }

private:
    static std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& name) {
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            if (name.empty() || call.compare(0, name.size() + 1, name + " ") == 0 || call == name) out.push_back(call);
        }
        return out;
    }

    void* control_ = nullptr;
    std::function<void*(const char*)> dlsym_;
};

}  // namespace wc::test
