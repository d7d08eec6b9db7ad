// A scripted text-to-speech engine for the text-to-speech library's tests,
// built as an engine plug-in: calls fail by name, events are sent when the
// test says (at a speak, after a number of the library's sleeps, or from a
// thread of the engine), and parameters, texts and sleeps are recorded.
#pragma once

#include <atomic>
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
    int endAfterSleeps = -1;          // event 2 after this many sleeps (-1: never)
    // Events 1 and 2 of each speak from a thread of the engine, as a real
    // engine sends them: 1 at once, 2 only when the library sleeps after
    // the start (see Sleep), so that a library that saw the start and did
    // not wait for the end returns before 2.
    bool eventsFromThread = false;
    int opens = 0, closes = 0;
    speechlibs::SpeechEventCallback callback = nullptr;

    void Reset() {
        std::lock_guard lock(mutex);
        failures.clear();
        calls.clear();
        parameters.clear();
        texts.clear();
        sleeps.clear();
        enginesFound = 1;
        startOnSpeak = true;
        endOnSpeak = false;
        endAfterSleeps = -1;
        EndThreadedSpeech();
        eventsFromThread = false;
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
            StartThreadedSpeech();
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
        if (threaded_.thread.joinable()) return SleepInThreadedSpeech();
        std::lock_guard lock(mutex);
        sleeps.push_back(milliseconds);
        if (endAfterSleeps >= 0 && static_cast<int>(sleeps.size()) == endAfterSleeps) Send(2);
    }

    // Whether the thread of the last speak sent its event 2.
    bool ThreadedSpeechEnded() const { return threaded_.ended; }
    // Lets the thread of the last speak send event 2, and waits for it.
    void EndThreadedSpeech() {
        threaded_.release = true;
        if (threaded_.thread.joinable()) threaded_.thread.join();
    }

private:
    // Fewer than the library's own look-ups for a start (50).
    static constexpr int kQuickSleeps = 40;
    struct ThreadedSpeech {
        std::atomic<bool> begun{false}, sending{false}, started{false}, release{false}, ended{false};
        std::atomic<int> quickSleeps{0};
        std::thread thread;
    };
    ThreadedSpeech threaded_;

    // A sleep while a thread speaks lasts until the thread begins. The first
    // few after that return at once, without the bookkeeping of other
    // sleeps, so that the library looks again and again while the start is
    // being sent. Any other lasts until the start was sent, and then ends
    // the speech.
    void SleepInThreadedSpeech() {
        while (!threaded_.begun) std::this_thread::yield();
        if (!threaded_.sending && ++threaded_.quickSleeps <= kQuickSleeps) return;
        while (!threaded_.started) std::this_thread::yield();
        EndThreadedSpeech();
    }

    void StartThreadedSpeech() {
        EndThreadedSpeech();
        threaded_.begun = threaded_.sending = threaded_.started = threaded_.release = threaded_.ended = false;
        threaded_.quickSleeps = 0;
        threaded_.thread = std::thread([this] {
            threaded_.begun = true;
            // The start is sent while the library is looking again and again.
            while (threaded_.quickSleeps < 2 && !threaded_.release) std::this_thread::yield();
            threaded_.sending = true;
            Send(1);
            threaded_.started = true;
            while (!threaded_.release) std::this_thread::yield();
            Send(2);
            threaded_.ended = true;
        });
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
