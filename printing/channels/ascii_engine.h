// The raw-text port object of the PrinterCE engine library: it opens a
// port of its own and takes wide text. The library ("PrEngineCE.dll") is
// loaded when a channel opens it and is reached through this small C
// interface, every entry point bound by name:
//   void* AsciiCE2_Create(void)                       null: no object
//   int   AsciiCE2_SelectPort(void* object, int port, int baudrate,
//                             int handshake, int* errVal)
//                                                     errVal not 0: port open
//   int   AsciiCE2_Text(void* object, const char16_t* text)
//   int   AsciiCE2_ClosePort(void* object)
//   void  AsciiCE2_Release(void* object)
// Results other than errVal are not looked at.
#pragma once

#include <memory>

#include "platform/shared_library.h"
#include "platform/text.h"

namespace wc {

struct PrinterProfile;

// The messages of a channel whose port object is missing or whose port
// never opened.
inline constexpr char16_t kAsciiEngineMissingText[] = u"AsciiCE will be unavailable.\nAsciiCE not found...";
inline constexpr char16_t kNoConnectionText[] = u"Unable to establish connection!";

class AsciiEngine {
public:
    // The object, or null when the library, one of its entry points or the
    // object itself is missing.
    static std::unique_ptr<AsciiEngine> Create();
    // Releases the object and the library.
    ~AsciiEngine();
    AsciiEngine(const AsciiEngine&) = delete;
    AsciiEngine& operator=(const AsciiEngine&) = delete;

    // True when the engine opened the port.
    bool SelectPort(int port, int baudrate, int handshake);
    void SendText(const Text& text);
    void ClosePort();

private:
    struct Functions;
    AsciiEngine(LibraryHandle library, std::unique_ptr<Functions> functions, void* object);

    LibraryHandle library_;
    std::unique_ptr<Functions> functions_;
    void* object_;
};

// The engine's port code: 3 for connection type 1, else by the profile's
// port number 1..9; -1 where no code is defined.
int AsciiEnginePort(const PrinterProfile& profile);
// The engine's baud code by the profile's baud-rate code; 0 for the others.
int AsciiEngineBaudrate(const PrinterProfile& profile);

}  // namespace wc
