// The scripted text-to-speech engine as a plug-in of the text-to-speech library.
#include "fake_speech_engine.h"

extern "C" fake::FakeSpeechEngine* FakeSpeechEngineInstance() {
    static fake::FakeSpeechEngine engine;
    return &engine;
}

extern "C" speechlibs::TextToSpeechEngine* CreateTextToSpeechEngine() { return FakeSpeechEngineInstance(); }
