// The test's side of a fake vendor library (fakelib/fake_vendor.h): puts
// the built fake into the program folder under its own file name, where
// the driver loads it by the vendor's name, and drives it through its
// control API. The control opens the very file the driver loads, so both
// reach one copy of the fake's state.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device_fs.h"

namespace wc::test {

class FakeVendorLibrary {
public:
    // `built` is the fake's path in the build tree (libX.so).
    explicit FakeVendorLibrary(const std::filesystem::path& built) {
        std::filesystem::path folder = ToHostPath(ProgramFolder());
        std::filesystem::create_directories(folder);
        path_ = folder / built.filename();
        // A new file, never one rewritten in place: a copy still mapped by
        // an earlier load must not change under it.
        std::filesystem::remove(path_);
        std::filesystem::copy_file(built, path_);
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) return;
        Bind(reset_, "FakeVendorReset");
        Bind(setResult_, "FakeVendorSetResult");
        Bind(setLabel_, "FakeVendorSetLabel");
        Bind(callLog_, "FakeVendorCallLog");
        Bind(post_, "FakeVendorPost");
        Bind(emit_, "FakeVendorEmitLabel");
        Bind(join_, "FakeVendorJoin");
        Bind(fire_, "FakeVendorFireCallback");
        reset_();
    }
    ~FakeVendorLibrary() {
        if (!handle_) return;
        join_();
        dlclose(handle_);
    }
    FakeVendorLibrary(const FakeVendorLibrary&) = delete;
    FakeVendorLibrary& operator=(const FakeVendorLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }

    void SetResult(const char* entryPoint, int result) { setResult_(entryPoint, result); }
    void SetLabel(const std::u16string& data, int code) { setLabel_(data.c_str(), code); }
    // From the fake's own thread; Join waits until it is out.
    void EmitLabel(const std::u16string& data, int code) { emit_(data.c_str(), code); }
    void Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, const char16_t* text = nullptr,
              int textPlace = 0) {
        post_(message, wParam, lParam, text, textPlace);
    }
    void Join() { join_(); }
    bool Fire(const char* callback, std::intptr_t first = 0, std::intptr_t second = 0) {
        return fire_(callback, first, second) != 0;
    }
    // The calls so far, one "Name arg ..." each; ClearCalls starts afresh
    // (results and the label stay).
    std::vector<std::string> Calls() const {
        std::string text(static_cast<std::size_t>(callLog_(nullptr, 0)) + 1, '\0');
        callLog_(text.data(), static_cast<int>(text.size()));
        std::vector<std::string> lines;
        std::istringstream in(text.c_str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void Reset() { reset_(); }

private:
    template <class Function>
    void Bind(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle_, name));
    }

    std::filesystem::path path_;
    void* handle_ = nullptr;
    void (*reset_)() = nullptr;
    void (*setResult_)(const char*, int) = nullptr;
    void (*setLabel_)(const char16_t*, int) = nullptr;
    int (*callLog_)(char*, int) = nullptr;
    void (*post_)(unsigned, std::uintptr_t, std::intptr_t, const char16_t*, int) = nullptr;
    void (*emit_)(const char16_t*, int) = nullptr;
    void (*join_)() = nullptr;
    int (*fire_)(const char*, std::intptr_t, std::intptr_t) = nullptr;
};

}  // namespace wc::test
