// A reader library that its actions drive without a driver object: loaded
// by name when an action first needs it, each entry point looked up by name
// at every call, released when an entry point is missing (so that the next
// action loads it afresh) or when its owner goes. Used on the
// user-interface thread only.
#pragma once

#include <string>

#include "platform/shared_library.h"
#include "platform/text.h"

namespace wc {

class ReaderLibrary {
public:
    ReaderLibrary() = default;
    ~ReaderLibrary() { Release(); }
    ReaderLibrary(const ReaderLibrary&) = delete;
    ReaderLibrary& operator=(const ReaderLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    // Loads the library unless one is loaded; false with the loader's
    // reason in `reason`.
    bool Load(const Text& deviceName, Text& reason) {
        if (handle_) return true;
        std::string error;
        handle_ = OpenSharedLibrary(deviceName, &error);
        if (!handle_) reason = Text::FromUtf8(error);
        return handle_ != nullptr;
    }
    void Release() {
        if (handle_) CloseSharedLibrary(handle_);
        handle_ = nullptr;
    }
    // The entry point as its contract type (decltype(&Name)); null when the
    // library lacks it or none is loaded.
    template <class Function>
    Function Entry(const char* name) const {
        return handle_ ? reinterpret_cast<Function>(FindLibrarySymbol(handle_, name)) : nullptr;
    }

private:
    LibraryHandle handle_ = nullptr;
};

}  // namespace wc
