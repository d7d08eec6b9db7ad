// A scripted text-to-speech engine for the text-to-speech library's tests,
// built as an engine plug-in: calls fail by name, events are sent when the
// test says (at a speak, after a number of the library's sleeps, or from a
// thread of the engine's own), and parameters, texts and sleeps are recorded.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "speechlibs/tts/speech_engine.h"

namespace fake {

class FakeSpeechEngine : public speechlibs::TextToSpeechEngine {
public:
    std::recursive_mutex mutex;
    std::map<std::string, int> failures;
    std::vector<std::string> calls;
    std::vector<speechlibs::SpeechParameter> parameters;
    std::vector<std::u16string> texts;
    std::vector<std::uint32_t> sleeps;
    std::size_t enginesFound = 1;
    bool startOnSpeak = true;         // event 1 during the speak call
    bool endOnSpeak = false;          // and event 2 right after it
    std::vector<int> endsAfterSleeps;  // event 2 after each of these numbers of sleeps
    // Events from a thread of the engine's own, as a real engine sends them:
    // the start, then the end after `threadPause` of real time. The library's
    // sleeps are then real sleeps.
    bool eventsFromThread = false;
    std::chrono::milliseconds threadPause{0};
    std::atomic<bool> threadEndSent{false};  // set just before the thread's end event
    int opens = 0, closes = 0;
    speechlibs::SpeechEventCallback callback = nullptr;

    ~FakeSpeechEngine() override { JoinSpeechThread(); }

    void Reset() {
        JoinSpeechThread();
        std::lock_guard lock(mutex);
        failures.clear();
        calls.clear();
        parameters.clear();
        texts.clear();
        sleeps.clear();
        enginesFound = 1;
        startOnSpeak = true;
        endOnSpeak = false;
        endsAfterSleeps.clear();
        eventsFromThread = false;
        threadPause = {};
        threadEndSent = false;
        opens = closes = 0;
        longErrorText.clear();
    }
    void Send(std::uint32_t type, const std::uint32_t* record = nullptr) {
        if (callback) callback(speechlibs::SpeechEvent{type, record});
    }
    int Calls(const std::string& name) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const std::string& call : calls) n += call == name;
        return n;
    }

    int InitClass(const std::u16string&, speechlibs::SpeechHandle* engineClass) override {
        *engineClass = 7;
        return Call("InitClass");
    }
    int FindEngines(speechlibs::SpeechHandle, std::size_t* found) override {
        *found = enginesFound;
        return Call("FindEngines");
    }
    int Open(speechlibs::SpeechHandle, std::size_t, speechlibs::SpeechHandle* instance) override {
        *instance = 9;
        if (int r = Call("ssft_ttsOpen")) return r;
        ++opens;
        return 0;
    }
    int SetParamList(speechlibs::SpeechHandle, const speechlibs::SpeechParameter& parameter) override {
        std::lock_guard lock(mutex);
        if (int r = Call("ssft_ttsSetParamList(" + std::to_string(parameter.id) + ")")) return r;
        parameters.push_back(parameter);
        return 0;
    }
    int SetText(speechlibs::SpeechHandle, const speechlibs::TextDescriptor& text) override {
        std::lock_guard lock(mutex);
        if (int r = Call("ssft_ttsSetText")) return r;
        if (text.first != 0 || text.text[text.bytes / 2] != u'\0') return 99;
        texts.emplace_back(text.text, text.bytes / 2);
        return 0;
    }
    int RegisterCallback(speechlibs::SpeechHandle, speechlibs::SpeechEventCallback cb) override {
        callback = cb;
        return Call("RegisterCallback");
    }
    int Speak(speechlibs::SpeechHandle) override {
        if (int r = Call("ssft_ttsSpeak")) return r;
        if (eventsFromThread) {
            JoinSpeechThread();
            threadEndSent = false;
            speechThread = std::thread([this] {
                Send(1);
                std::this_thread::sleep_for(threadPause);
                threadEndSent = true;
                Send(2);
            });
            return 0;
        }
        if (startOnSpeak) Send(1);
        if (endOnSpeak) Send(2);
        return 0;
    }
    int Stop(speechlibs::SpeechHandle) override {
        if (int r = Call("Stop")) return r;
        Send(2);
        return 0;
    }
    int Close(speechlibs::SpeechHandle) override {
        ++closes;
        return Call("Close");
    }
    std::string longErrorText;  // said for every code when set
    std::string ErrorText(int code) override {
        return longErrorText.empty() ? "engine says " + std::to_string(code) : longErrorText;
    }
    void Sleep(std::uint32_t milliseconds) override {
        std::lock_guard lock(mutex);
        sleeps.push_back(milliseconds);
        if (eventsFromThread) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        const int slept = static_cast<int>(sleeps.size());
        if (std::find(endsAfterSleeps.begin(), endsAfterSleeps.end(), slept) != endsAfterSleeps.end()) Send(2);
    }

private:
    std::thread speechThread;

    void JoinSpeechThread() {
        if (speechThread.joinable()) speechThread.join();
    }
    int Call(const std::string& name) {
        std::lock_guard lock(mutex);
        calls.push_back(name);
        auto it = failures.find(name);
        return it == failures.end() ? 0 : it->second;
    }
};

}  // namespace fake

extern "C" fake::FakeSpeechEngine* FakeSpeechEngineInstance();
