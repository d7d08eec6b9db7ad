// Loading and binding of the OpenSSL libraries for the security operations.
#include "security/openssl_binding.h"

#include <string>

#include "foundation/numbers.h"
#include "platform/late_library.h"
#include "platform/shared_library.h"

namespace wc {

void* LoadOpenSslLibrary(const char* soname) {
    std::string error;
    // The loader's error text is collected but not passed on, so callers see only null.
    return late::Open(soname, &error);
}

void ReleaseOpenSslLibrary(void* library) {
    if (library) CloseSharedLibrary(library);
}

bool BindOpenSslFunctions(void* library, std::span<const OpenSslFunction> table, std::span<void*> entries,
                          int* missingCode) {
    // Binding stops at the shorter of the table and entries. If entries is shorter, only the first
    // rows are bound and the result is still true.
    for (std::size_t i = 0; i < table.size() && i < entries.size(); ++i) {
        const OpenSslFunction& row = table[i];
        // A row's OpenSSL 3 export name is used when it has one. With a null library the first row
        // already fails and reports its code.
        entries[i] = library ? FindLibrarySymbol(library, row.exportedName ? row.exportedName : row.name) : nullptr;
        if (!entries[i]) {
            if (missingCode) *missingCode = row.code;
            return false;
        }
    }
    return true;
}

Text LibraryLoadFailureText(const Text& library) { return u"Erro ao carregar " + library + u"!"; }

Text MissingFunctionText(int code, const Text& library) {
    return u"Erro ao carregar função " + IntToText(code) + u" do " + library + u"!";
}

// The step number follows the title on its own line, after "Erro nº: ".
Text StepFailureText(const Text& title, int number) { return title + u"\r\nErro nº: " + IntToText(number); }

}  // namespace wc
