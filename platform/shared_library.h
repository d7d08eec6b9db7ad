// Late-bound libraries: a library is loaded by its device name ("X.dll") and
// its entry points are looked up by name. "X.dll" maps to "libX.so", looked
// for in the program folder first (case-insensitively, as on the device), then
// on the system's library path.
#pragma once

#include <string>

#include "platform/text.h"

namespace wc {

using LibraryHandle = void*;

// The host file name a device library name maps to ("ScanAPI.dll" ->
// "libScanAPI.so"; a name already ending in ".so" is kept).
std::string HostLibraryName(const Text& deviceName);

// Loads the library; null on failure with the loader's reason in *error.
LibraryHandle OpenSharedLibrary(const Text& deviceName, std::string* error = nullptr);
// The same, looked for in the program folder only: for a library whose
// name comes from configuration, so that it names nothing elsewhere.
LibraryHandle OpenProgramFolderLibrary(const Text& deviceName, std::string* error = nullptr);
// The entry point of that name, or null (with the loader's reason in
// *error when asked).
void* FindLibrarySymbol(LibraryHandle library, const char* name, std::string* error = nullptr);
// True when the loader released the library.
bool CloseSharedLibrary(LibraryHandle library);

}  // namespace wc
