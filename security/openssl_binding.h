// How the security operations reach OpenSSL: each operation loads the
// cryptography or the TLS library when it runs, binds the entry points of
// its own table in order, and reports a library or an entry point that is
// missing with two fixed texts that name the function by its number code in
// the operation's table, never by its name.
//
// The device names of the libraries ("libeay32.dll", "ssleay32.dll") stay
// the names in those texts; what is loaded is the system's OpenSSL 3 by its
// soname, never a file of the project folder, which received packages fill.
// Entry points that OpenSSL 3 exports under another name (the library set-up
// and the version-flexible client method) are bound under that name and
// keep their code. Tests replace a library through RedirectLateLibrary
// (platform/late_library.h).
#pragma once

#include <span>

#include "platform/text.h"

namespace wc {

inline constexpr char16_t kCryptoLibraryName[] = u"libeay32.dll";
inline constexpr char16_t kTlsLibraryName[] = u"ssleay32.dll";
// The sonames the two device names stand for.
inline constexpr char kCryptoSoname[] = "libcrypto.so.3";
inline constexpr char kTlsSoname[] = "libssl.so.3";

// One row of an operation's table: the entry point, its number code and,
// when OpenSSL 3 exports it under another name, that name.
struct OpenSslFunction {
    const char* name;
    int code;
    const char* exportedName = nullptr;
};

// Loads a library by soname; null when it cannot be loaded.
void* LoadOpenSslLibrary(const char* soname);
void ReleaseOpenSslLibrary(void* library);

// Binds the table's entry points in order into entries (one per row). At
// the first missing one, *missingCode receives its code and the rest are
// not looked up; false then.
bool BindOpenSslFunctions(void* library, std::span<const OpenSslFunction> table, std::span<void*> entries,
                          int* missingCode);

// "Erro ao carregar <library>!"
Text LibraryLoadFailureText(const Text& library);
// "Erro ao carregar função <code> do <library>!"
Text MissingFunctionText(int code, const Text& library);
// The title, then "\r\nErro nº: " and the step's number.
Text StepFailureText(const Text& title, int number);

// A library handle released when it goes out of scope.
class OpenSslLibraryHandle {
public:
    OpenSslLibraryHandle() = default;
    explicit OpenSslLibraryHandle(void* library) : library_(library) {}
    ~OpenSslLibraryHandle() { Reset(); }
    OpenSslLibraryHandle(const OpenSslLibraryHandle&) = delete;
    OpenSslLibraryHandle& operator=(const OpenSslLibraryHandle&) = delete;

    void* Get() const { return library_; }
    void Reset(void* library = nullptr) {
        if (library_) ReleaseOpenSslLibrary(library_);
        library_ = library;
    }

private:
    void* library_ = nullptr;
};

}  // namespace wc
