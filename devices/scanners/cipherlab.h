// The CipherLab reader's state (ScannerType 4): no driver object, but a
// part of the application state that the reader actions work on directly:
// the loaded library (kept in the reader's adapter, which delivers its
// decode message), the engine type and the library's API generation, the
// two readers' flags and whether the data output had to be switched off.
// A state that goes frees a loaded library without calling into it.
//
// The configuration functions of the library are called through exact
// prototypes (cipherlab_contract.h) chosen by their pointer count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "devices/scanners/driver_thread.h"
#include "devices/scanners/scanners.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

// The engine types after normalisation and the text action 360 writes.
struct CipherLabEngine {
    int type;
    const char16_t* text;
};
inline constexpr CipherLabEngine kCipherLabEngines[] = {
    {1, u"1"}, {64, u"2"}, {128, u"3"}, {11, u"4"}, {12, u"5"}, {13, u"6"}, {512, u"6"}, {1024, u"7"},
};
// The device masks of SetActiveDevice (and of a generation-1 reset).
inline constexpr int kCipherLabNoDevice = 0;
inline constexpr int kCipherLabBarcodeMask = 7;
inline constexpr int kCipherLabRfidMask = 32;
inline constexpr int kCipherLabBothMask = 255;

// The raw type a reader query gave, normalised for the API generation;
// false (the type left as the last rule made it) when it is not one the
// client knows.
bool NormaliseCipherLabEngineType(int generation, int& type);

class CipherLabReaderState final : public ApplicationPart {
public:
    ~CipherLabReaderState() override;

    int EngineType = 0;
    int ApiGeneration = 0;
    bool DataOutputWasOn = false;
    bool BarcodeActive = false;
    bool RfidActive = false;

    // The reader's adapter in the client's set: the library, the decode
    // message, the skip flag, the tag-data length and the references.
    static CipherLabReader& Reader();
    LibraryHandle Library() const { return Reader().library; }
    // Frees the library (the flags and references stay). A blocking read
    // that outlived its limit is cancelled through the library first (the
    // barcode reader deselected) and waited for at most cancelLimitMs; a
    // read that still has not come back keeps the library loaded for good.
    void DropLibrary();
    // The thread of the blocking read: the library's read has no time limit
    // of its own, so it runs there and the action waits for it at most
    // readLimitMs.
    std::uint32_t readLimitMs = 30000;
    std::uint32_t cancelLimitMs = 2000;
    DriverThread readThread;
    // An entry point of the loaded library as its contract type; null when
    // none is loaded or it lacks the name.
    template <class Function>
    Function Find(const char* name) const {
        return Library() ? reinterpret_cast<Function>(FindLibrarySymbol(Library(), name)) : nullptr;
    }
};

CipherLabReaderState& CipherLabStateOf(ApplicationState& app);

// A configuration function with N variable pointers after its mode.
template <std::size_t... I>
auto CipherLabConfigType(std::index_sequence<I...>) -> int (*)(std::int32_t, decltype((void)I, (std::int32_t*)nullptr)...);
template <std::size_t N>
using CipherLabConfigFunction = decltype(CipherLabConfigType(std::make_index_sequence<N>()));
// The most pointers a configuration function takes.
inline constexpr std::size_t kMaxCipherLabPointers = 15;
// Calls a configuration function with its mode and its pointers, through
// the prototype of that many pointers (at most kMaxCipherLabPointers).
int CallCipherLabConfig(void* function, int mode, std::span<std::int32_t* const> pointers);

}  // namespace wc
