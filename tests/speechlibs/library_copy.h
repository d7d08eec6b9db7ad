// Each test that needs a speech library of its own loads a private copy of
// the built file: the loader keeps one instance per file, and the libraries
// keep their state for as long as they are loaded.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace speechtest {

// A fresh folder under the test's temporary folder.
inline std::filesystem::path TempFolder(const std::string& name) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("speechlibs-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Loads a copy of the library from the folder; null when it cannot. Each
// copy is a file of its own: a library built to stay loaded once loaded
// (under the leak check) still gives each load a fresh instance, and no file
// is rewritten while it is mapped.
inline void* LoadCopy(const std::string& library, const std::filesystem::path& folder) {
    static int loads = 0;
    std::filesystem::path name = std::filesystem::path(library).filename();
    name = name.stem().string() + "-" + std::to_string(++loads) + name.extension().string();
    std::filesystem::path copy = folder / name;
    std::filesystem::copy_file(library, copy, std::filesystem::copy_options::overwrite_existing);
    return dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
}

template <typename Function>
Function* Bind(void* library, const char* name) {
    return reinterpret_cast<Function*>(dlsym(library, name));
}

}  // namespace speechtest
