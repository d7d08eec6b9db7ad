// The scripted recognition engine as a plug-in of the recognition library.
#include "fake_recognition_engine.h"

extern "C" fake::FakeRecognitionEngine* FakeRecognitionEngineInstance() {
    static fake::FakeRecognitionEngine engine;
    return &engine;
}

extern "C" speechlibs::RecognitionEngine* CreateRecognitionEngine() { return FakeRecognitionEngineInstance(); }
