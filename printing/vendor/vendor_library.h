// A vendor printer library bound by its exported names. The library is
// loaded by its device name ("prnlib.dll" is "libprnlib.so" in the program
// folder, then on the system's library path) and its functions are looked up
// in a fixed order; the wrappers report the first one missing by its
// position, as their callers expect.
//
// The functions' signatures are ours: each wrapper's header states what it
// passes and what it relies on. Texts go out as zero-terminated UTF-16;
// file paths as the host path of the device file, so a library on this
// system can open them.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "platform/shared_library.h"
#include "platform/text.h"

namespace wc {

class VendorLibrary {
public:
    VendorLibrary() = default;
    ~VendorLibrary() { Release(); }
    VendorLibrary(const VendorLibrary&) = delete;
    VendorLibrary& operator=(const VendorLibrary&) = delete;

    bool Load(const Text& deviceName);
    // Looks each name up in order and stores the entry points; 0 when every
    // one is there, else the 1-based position of the first missing one, the
    // library then being released.
    int Bind(std::initializer_list<const char*> names, void** entries);
    void Release();
    bool Loaded() const { return handle_ != nullptr; }

private:
    LibraryHandle handle_ = nullptr;
};

// An entry point as the function type the caller knows it by.
template <typename Function>
Function EntryAs(void* entry) {
    return reinterpret_cast<Function>(entry);
}

// The folder the vendor printers keep their temporary files under: the
// program folder, ending in a backslash.
Text BaseFolder();

// The host path of a device file as the zero-terminated UTF-16 text the
// libraries take.
Text LibraryPath(const Text& devicePath);

}  // namespace wc
