// The SOAP body of a transport document: its header row in MSDCC and its
// lines in MSDCL (keyed by exercise, document type, series and number)
// written as the service's envioDocumentoTransporteRequestElem, with the
// company, the movement's parties and addresses, its times and its lines.
// Every value written into the XML is escaped; the document keys are bound
// to the selects, never put into their text.
#pragma once

#include "platform/text.h"

namespace wc {

class DocumentSecurityModule;

struct TransportCompany {
    Text taxNumber;
    Text name;
    Text address;
    Text city;
    Text postalCode;
    Text country;
};

struct TransportDocumentKey {
    Text exercise;
    Text documentType;
    Text series;
    int number = 0;
};

// The number the service answers with: "<type> <series>/<number>".
Text TransportDocumentNumber(const TransportDocumentKey& key);

// A Portuguese postal code followed by its locality ("1000-001 LISBOA")
// cut to the code; any other code as it is.
Text TrimPostalCode(const Text& code, const Text& country);

// True with the body and the header's DCCACL text (kept for the update
// after the answer); false with the reason in error.
bool BuildTransportDocumentBody(const DocumentSecurityModule& module, const TransportCompany& company,
                                const TransportDocumentKey& key, Text& body, Text& dccacl, Text& error);

}  // namespace wc
