// Library loading through the dynamic loader, with the device's library names
// mapped to shared-object names.
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "platform/device_fs.h"

namespace wc {

// Drops any folder part before either kind of slash, keeps a name ending in ".so" in any case,
// strips ".dll" in any case and wraps the rest: "Windows\ScanAPI.DLL" gives "ScanAPI", then
// "libScanAPI.so"; "tool" gives "libtool.so".
std::string HostLibraryName(const Text& deviceName) {
    Text name = deviceName;
    int slash = std::max(name.ReverseFind(u'\\'), name.ReverseFind(u'/'));
    if (slash >= 0) name = name.Mid(slash + 1);
    if (name.Lower().EndsWith(u".so")) return name.ToUtf8();
    if (name.Lower().EndsWith(u".dll")) name = name.Left(name.GetLength() - 4);
    return "lib" + name.ToUtf8() + ".so";
}

LibraryHandle OpenSharedLibrary(const Text& deviceName, std::string* error) {
    std::string hostName = HostLibraryName(deviceName);
    std::filesystem::path local = ToHostPath(ProgramFolder() + Text::FromUtf8(hostName));
    std::error_code ec;
    void* handle = nullptr;
    if (std::filesystem::is_regular_file(local, ec)) {
        // RTLD_NOW resolves every symbol at load, so a library lacking one fails here instead of
        // at a later call; RTLD_LOCAL keeps its symbols from binding other libraries.
        handle = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // Also tried when the program-folder copy failed to load; a bare name with no slash makes
    // dlopen search the system library path.
    if (!handle) handle = dlopen(hostName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        const char* reason = dlerror();
        *error = reason ? reason : "library not found";
    }
    return handle;
}

LibraryHandle OpenProgramFolderLibrary(const Text& deviceName, std::string* error) {
    std::filesystem::path local = ToHostPath(ProgramFolder() + Text::FromUtf8(HostLibraryName(deviceName)));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(local, ec)) {
        if (error) *error = local.string() + ": no such library in the program folder";
        return nullptr;
    }
    void* handle = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        const char* reason = dlerror();
        *error = reason ? reason : "library not loadable";
    }
    return handle;
}

void* FindLibrarySymbol(LibraryHandle library, const char* name, std::string* error) {
    if (!library || !name) {
        if (error) *error = "no library";
        return nullptr;
    }
    // Clears any earlier loader error so the reason read below belongs to this lookup.
    dlerror();
    void* symbol = dlsym(library, name);
    if (!symbol && error) {
        const char* reason = dlerror();
        *error = reason ? reason : std::string(name) + ": symbol not found";
    }
    return symbol;
}

// A null handle answers false without reaching the loader.
bool CloseSharedLibrary(LibraryHandle library) { return library && dlclose(library) == 0; }

}  // namespace wc
