// The security module and its MSTER parameter reader.
#include "security/document_security_module.h"

#include <array>

#include "data/bound_statement.h"
#include "data/query.h"
#include "security/openssl_binding.h"

namespace wc {

// The field separator is the single BEL character. The cryptography library is not loaded here;
// that waits for the first HoldCryptoLibrary.
DocumentSecurityModule::DocumentSecurityModule(ApplicationState* app, DatabaseConnection* connection,
                                               const Text& folder, const Text& product, const Text& identification)
    : dataConnection(connection),
      productCode(product),
      identificationText(identification),
      fieldSeparator(1, u'\x07'),
      appState(app),
      libraryFolder(folder) {}

// Any library handle taken by HoldCryptoLibrary is released when the module ends.
DocumentSecurityModule::~DocumentSecurityModule() { ReleaseCryptoLibrary(); }

Text DocumentSecurityModule::ReadParameter(Query& query, const Text& name) const {
    // The query's own connection is used first and the module's connection is the fallback. With
    // neither, the parameter reads as empty.
    DatabaseConnection* connection = query.Connection() ? query.Connection() : dataConnection;
    if (!connection) return Text();
    BoundStatement statement(connection, u"Select TERVAL From MSTER Where TERPAR=?");
    bool failed = false;
    auto rows = statement.ReadRows({name}, &failed);
    // A failed query, no rows and an empty first row all give the empty text. If the parameter is
    // stored more than once, the first returned row is used.
    if (failed || rows.empty() || rows[0].empty()) return Text();
    return rows[0][0];
}

bool DocumentSecurityModule::HoldCryptoLibrary() {
    // Loads only once; later calls reuse the held handle until ReleaseCryptoLibrary.
    if (!cryptoLibrary) cryptoLibrary = LoadOpenSslLibrary(kCryptoSoname);
    return cryptoLibrary != nullptr;
}

void DocumentSecurityModule::ReleaseCryptoLibrary() {
    // ReleaseOpenSslLibrary skips a null handle, so this may run when nothing is held.
    ReleaseOpenSslLibrary(cryptoLibrary);
    cryptoLibrary = nullptr;
}

Text ReadFiscalCountry(const DocumentSecurityModule& module) {
    static constexpr std::array<const char16_t*, 8> kCountries = {u"PT", u"ES", u"UK", u"FR",
                                                                   u"CV", u"SD", u"AO", u"MZ"};
    Query query(module.dataConnection);
    Text value = module.ReadParameter(query, u"PMSS");
    // Only a value equal to one of the eight codes is returned. Anything else, the empty text
    // included, falls back to PT.
    for (const char16_t* country : kCountries) {
        if (value == country) return value;
    }
    return u"PT";
}

}  // namespace wc
