// Loading and binding of the vendor printer libraries.
#include "printing/vendor/vendor_library.h"

#include "platform/device_fs.h"

namespace wc {

bool VendorLibrary::Load(const Text& deviceName) {
    // Any library already held is released first, so a second Load replaces the earlier handle.
    Release();
    handle_ = OpenSharedLibrary(deviceName);
    return handle_ != nullptr;
}

// The position is counted before each lookup, so the first name reports 1. Entries after a missing
// name keep their earlier contents.
int VendorLibrary::Bind(std::initializer_list<const char*> names, void** entries) {
    int position = 0;
    for (const char* name : names) {
        ++position;
        entries[position - 1] = FindLibrarySymbol(handle_, name);
        if (entries[position - 1] == nullptr) {
            Release();
            return position;
        }
    }
    return 0;
}

void VendorLibrary::Release() {
    // Clearing the handle makes later Release calls and the destructor do nothing.
    if (handle_ != nullptr) CloseSharedLibrary(handle_);
    handle_ = nullptr;
}

Text BaseFolder() {
    const Text folder = ProgramFolder();
    // Adds a backslash only when the program folder does not already end in one.
    return folder.EndsWith(u"\\") ? folder : folder + u"\\";
}

Text LibraryPath(const Text& devicePath) { return TextFromHostPath(ToHostPath(devicePath)); }

}  // namespace wc
