// The security module: what one security sub-operation of action 306 works
// with. It carries the project's data connection (MSTER, MSUSR, MSDCC, MSDCL
// and MSSYN are reached through it), the texts of a transport-document
// submission and the cryptography library that the token and the TLS client
// keep loaded for the rest of the action. One module per sub-operation; it
// releases the library when it ends.
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;
class DatabaseConnection;
class Query;

class DocumentSecurityModule {
public:
    DocumentSecurityModule(ApplicationState* app, DatabaseConnection* connection, const Text& libraryFolder,
                           const Text& productCode, const Text& identificationText);
    virtual ~DocumentSecurityModule();
    DocumentSecurityModule(const DocumentSecurityModule&) = delete;
    DocumentSecurityModule& operator=(const DocumentSecurityModule&) = delete;

    // The value of one MSTER parameter; "" when it is missing or the query
    // fails. The name is bound, never put into the SQL text.
    Text ReadParameter(Query& query, const Text& name) const;

    // Loads the cryptography library into cryptoLibrary unless it is held.
    bool HoldCryptoLibrary();
    void ReleaseCryptoLibrary();

    DatabaseConnection* dataConnection;
    Text productCode;
    Text identificationText;
    Text fieldSeparator;
    ApplicationState* appState;
    Text libraryFolder;
    void* cryptoLibrary = nullptr;
    // The path the messages name for the cryptography library.
    Text cryptoLibraryPath;
};

// The installation's country code from MSTER "PMSS": one of PT, ES, UK, FR,
// CV, SD, AO, MZ as stored, "PT" for anything else.
Text ReadFiscalCountry(const DocumentSecurityModule& module);

}  // namespace wc
