// What AddressSanitizer needs in a process that runs the real speech
// engines: their libraries are built without frame pointers, so the leak
// check unwinds each allocation the slow way, through them, and its report
// then names the engines' functions (scripts/lsan.supp matches them by
// name). speech_engine_asan_options.cpp makes it the default of the test
// programs that load the engines; a test that starts the client over them
// hands it on in ASAN_OPTIONS.
#pragma once

namespace wc::test {

inline constexpr char kSpeechEngineAsanOptions[] = "fast_unwind_on_malloc=0";

}  // namespace wc::test
