// The sanitizer defaults of a test program that loads the real speech
// engines (speech_engine_asan_options.h).
#include "speech_engine_asan_options.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return wc::test::kSpeechEngineAsanOptions; }
#endif
