// The binding step the speech client takes for each of its libraries: load
// the library by its device name and find its exports in table order,
// stopping at the first one missing; and the conversions at the libraries'
// door (device paths become host paths, texts become the libraries' UTF-8
// or UTF-16 buffers).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "platform/shared_library.h"
#include "platform/text.h"

namespace wc {

// An export and the error id reported when it is missing.
struct ExportName {
    const char* name;
    const char16_t* missingId;
};

template <std::size_t N>
struct BoundExports {
    std::array<void*, N> entries{};
    template <class Function>
    Function* At(std::size_t index) const {
        return reinterpret_cast<Function*>(entries[index]);
    }
};

struct BindResult {
    LibraryHandle module = nullptr;   // null: the library did not load
    Text missingId;                   // the id of the first missing export; "" when all were found
    std::vector<void*> found;
    template <std::size_t N>
    BoundExports<N> Entries() const {
        BoundExports<N> exports;
        for (std::size_t i = 0; i < N && i < found.size(); ++i) exports.entries[i] = found[i];
        return exports;
    }
};

BindResult BindLibrary(const Text& deviceName, std::span<const ExportName> names);

// Lets a bound library go. One whose threads have not all stopped stays
// loaded for the rest of the run, since unloading it would leave a thread
// running in unmapped code; the log says so the first time (`toldKept`).
void ReleaseLibrary(LibraryHandle module, bool threadsStopped, const char16_t* libraryName, bool& toldKept);

// A device path as the host path the libraries open; "" stays "".
std::string HostPathUtf8(const Text& devicePath);
// A device folder as a host folder text ending with "/".
Text HostFolderText(const Text& deviceFolder);
std::string HostFolderUtf8(const Text& deviceFolder);

// A text as a NUL-terminated UTF-8 buffer, and the pointer the library gets:
// null for an empty text when `noneWhenEmpty`.
class Utf8Argument {
public:
    Utf8Argument(const Text& text, bool noneWhenEmpty);
    explicit Utf8Argument(std::string bytes, bool noneWhenEmpty = false);
    const char* get() const { return none_ ? nullptr : bytes_.c_str(); }

private:
    std::string bytes_;
    bool none_ = false;
};

}  // namespace wc
