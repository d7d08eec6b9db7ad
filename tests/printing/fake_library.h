// A fake vendor library put into the program folder under the host name
// the client loads (libX.so) and held loaded by the test, so that its state
// and call log outlive every load and unload of the code under test.
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "platform/device_fs.h"

namespace wc::test {

class InstalledFakeLibrary {
public:
    // Needs the device root to be set (TempRoot or a project fixture).
    InstalledFakeLibrary(const char* build, const std::string& hostName) {
        const std::filesystem::path installed = ToHostPath(ProgramFolder() + Text::FromUtf8(hostName));
        std::filesystem::copy_file(build, installed, std::filesystem::copy_options::overwrite_existing);
        handle_ = dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    ~InstalledFakeLibrary() {
        if (handle_) dlclose(handle_);
    }
    InstalledFakeLibrary(const InstalledFakeLibrary&) = delete;
    InstalledFakeLibrary& operator=(const InstalledFakeLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    template <class Function>
    Function Symbol(const char* name) const {
        return reinterpret_cast<Function>(dlsym(handle_, name));
    }

private:
    void* handle_ = nullptr;
};

}  // namespace wc::test
