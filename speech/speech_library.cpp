// Loading a speech library and finding its exports; the texts and paths
// handed to the libraries.
#include "speech/speech_library.h"

#include "foundation/code_pages.h"
#include "platform/device_fs.h"
#include "platform/log.h"

namespace wc {

// Loads the library, then looks up each export in table order. `found` receives the entries up to,
// but not including, the first missing one; that export's id goes to `missingId` and the search
// stops. If the load fails, `module` is null, `found` is empty and `missingId` is empty. If an
// export is missing, the module is still returned open, so the caller must release it.
BindResult BindLibrary(const Text& deviceName, std::span<const ExportName> names) {
    BindResult result;
    result.module = OpenSharedLibrary(deviceName);
    if (!result.module) return result;
    for (const ExportName& name : names) {
        void* entry = FindLibrarySymbol(result.module, name.name);
        if (!entry) {
            result.missingId = Text(name.missingId);
            break;
        }
        result.found.push_back(entry);
    }
    return result;
}

void ReleaseLibrary(LibraryHandle module, bool threadsStopped, const char16_t* libraryName, bool& toldKept) {
    if (!module) return;
    if (threadsStopped) {
        CloseSharedLibrary(module);
        return;
    }
    // The flag is set after the first log line, so later calls sharing the same flag stay silent.
    if (!toldKept) LogLine("speech", Text(libraryName) + u" has a thread that did not stop; it stays loaded");
    toldKept = true;
}

std::string HostPathUtf8(const Text& devicePath) {
    // An empty device path is not converted, so the library receives "" rather than a converted
    // root.
    if (devicePath.IsEmpty()) return std::string();
    return ToHostPath(devicePath).string();
}

std::string HostFolderUtf8(const Text& deviceFolder) {
    // An empty folder is read as the device root; the appended slash lets file names be added
    // directly.
    std::string folder = ToHostPath(deviceFolder.IsEmpty() ? Text(u"\\") : deviceFolder).string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

Text HostFolderText(const Text& deviceFolder) {
    std::string folder = HostFolderUtf8(deviceFolder);
    return FromUtf8(folder.data(), static_cast<int>(folder.size()));
}

Utf8Argument::Utf8Argument(const Text& text, bool noneWhenEmpty)
    : bytes_(ToUtf8(text)), none_(noneWhenEmpty && text.IsEmpty()) {}

// `none_` tests `bytes_`, not the moved-from `bytes`; this works because `bytes_` is declared
// first and so is initialized first.
Utf8Argument::Utf8Argument(std::string bytes, bool noneWhenEmpty)
    : bytes_(std::move(bytes)), none_(noneWhenEmpty && bytes_.empty()) {}

}  // namespace wc
