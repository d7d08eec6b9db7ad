// The system layer's part of the application state: what lives from the
// client's start to its end across pages and projects besides the FILE(n)
// streams themselves (kept with the state's other numbered slots): the
// encoding of each stream, the ten CRIT_SEC(n) locks of the projects and the
// ten DLL(n) library slots.
#pragma once

#include <array>

#include "shell/application_parts.h"
#include "shell/application_state.h"
#include "system/native_call.h"
#include "system/project_locks.h"

namespace wc {

// Text encodings of the FILE(n) streams and the whole-file actions.
enum FileEncoding : int {
    kEncodingUtf16 = 1,   // UTF-16 little endian, marked FF FE
    kEncodingBytes = 2,   // one byte per character, the character's low 8 bits
    kEncodingUtf8 = 3,    // UTF-8; a mark is skipped on reading, never written
};
// 1 and 3 stay; every other value is the 8-bit encoding.
inline int NormalisedEncoding(int encoding) {
    return encoding == kEncodingUtf16 || encoding == kEncodingUtf8 ? encoding : kEncodingBytes;
}

class SystemState final : public ApplicationPart {
public:
    std::array<int, ApplicationState::kSlotCount> FileEncodings{};   // written by every open of FILE(n)
    ProjectLocks Locks;
    DllSlots Libraries;   // DLL(1) to DLL(10)
};

SystemState& SystemStateOf(ApplicationState& app);

}  // namespace wc
