// Reading one transport document from MSDCC and MSDCL and writing its body.
#include "security/transport_document_body.h"

#include <vector>

#include "data/bound_statement.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/xml_text.h"
#include "security/document_security_module.h"

namespace wc {

namespace {

// Present ignores country, so an address holding only a country counts as absent.
struct Address {
    Text detail;
    Text city;
    Text postalCode;
    Text country;
    bool Present() const { return !detail.IsEmpty() || !city.IsEmpty() || !postalCode.IsEmpty(); }
};

// The header columns, by position in the select.
enum HeaderColumn {
    // The order must match the column list of the header select, since h is indexed by these
    // values.
    kDCCANU, kDCCACL, kDCCDTA, kDCCTSF, kDCCNCT, kDCCNOM, kDCCMOR, kDCCLOC, kDCCCPT, kDCCPAI,
    kDCCEMO, kDCCELO, kDCCECP, kDCCEPA, kDCCHOR, kDCCVIA, kDCCDTD, kDCCHRD, kDCCTIP,
};

// Only the value is escaped; the element name is written as given.
Text Element(const char16_t* name, const Text& value) {
    return u"<" + Text(name) + u">" + EscapeXmlText(value) + u"</" + Text(name) + u">";
}

// Open blocks leave out empty elements; full blocks write all four.
Text AddressBlock(const char16_t* name, const Address& address, bool full) {
    Text block = u"<" + Text(name) + u">";
    auto add = [&](const char16_t* element, const Text& value) {
        if (full || !value.IsEmpty()) block += Element(element, value);
    };
    add(u"Addressdetail", address.detail);
    add(u"City", address.city);
    // Postal codes pass through TrimPostalCode before writing, in both open and full blocks.
    add(u"PostalCode", TrimPostalCode(address.postalCode, address.country));
    add(u"Country", address.country);
    return block + u"</" + Text(name) + u">";
}

// "" when complete, else the message of its first empty value.
Text MissingLoadingValue(const Address& address) {
    // The values are checked in the order detail, city, postal code, country, and the first empty
    // one gives the message.
    if (address.detail.IsEmpty()) return u"O documento não tem indicado a morada de carga!";
    if (address.city.IsEmpty()) return u"O documento não tem indicado a localidade de carga!";
    if (address.postalCode.IsEmpty()) return u"O documento não tem indicado o código postal de carga!";
    if (address.country.IsEmpty()) return u"O documento não tem indicado o país de carga!";
    return Text();
}

Text DateTimePair(const Text& date, const Text& time) {
    return DateToIsoText(date) + u"T" + TimeToColonText(time);
}

// The number column compares with the bound text as a number.
std::vector<Text> KeyValues(const TransportDocumentKey& key) {
    // The order matches the four placeholders of both selects: exercise, document type, series,
    // number.
    return {key.exercise, key.documentType, key.series, IntToText(key.number)};
}

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

}  // namespace

// For example, type "GT", series "A" and number 12 give "GT A/12".
Text TransportDocumentNumber(const TransportDocumentKey& key) {
    return key.documentType + u" " + key.series + u"/" + IntToText(key.number);
}

Text TrimPostalCode(const Text& code, const Text& country) {
    // Only PT codes longer than 8 units are trimmed, and that length guarantees c[8] exists.
    if (code.GetLength() <= 8 || country != u"PT") return code;
    std::u16string_view c = code.view();
    bool shaped = IsDigit(c[0]) && IsDigit(c[1]) && IsDigit(c[2]) && IsDigit(c[3]) && !IsDigit(c[4]) &&
                  IsDigit(c[5]) && IsDigit(c[6]) && IsDigit(c[7]) && !IsDigit(c[8]);
    // For example, "1000-001 Lisboa" becomes "1000-001". A code of another shape is kept whole.
    return shaped ? code.Left(8) : code;
}

bool BuildTransportDocumentBody(const DocumentSecurityModule& module, const TransportCompany& company,
                                const TransportDocumentKey& key, Text& body, Text& dccacl, Text& error) {
    BoundStatement header(module.dataConnection,
                          u"Select DCCANU, DCCACL, DCCDTA, DCCTSF, DCCNCT, DCCNOM, DCCMOR, DCCLOC, DCCCPT, DCCPAI, "
                          u"DCCEMO, DCCELO, DCCECP, DCCEPA, DCCHOR, DCCVIA, DCCDTD, DCCHRD, DCCTIP From MSDCC "
                          u"Where DCCEXR=? And DCCTPD=? And DCCSER=? And DCCNDC=?");
    bool failed = false;
    auto headers = header.ReadRows(KeyValues(key), &failed);
    // A failed read, or a statement that is not ready, is a read error. With no row the record is
    // not found. Only the first row is used.
    if (failed || !header.IsReady()) return error = u"Erro ao ler tabela MSDCC!", false;
    if (headers.empty()) return error = u"Registo não encontrado em MSDCC!", false;
    const std::vector<Text>& h = headers[0];
    // dccacl is handed back even when a later step fails.
    dccacl = h[kDCCACL];
    // field(n) takes the n-th field of DCCACL, split by the module's field separator.
    auto field = [&](int n) { return GetFieldByText(dccacl, n, module.fieldSeparator); };

    // The status is chosen in order: DCCANU "S" gives "A"; otherwise field 19 "S" gives "T";
    // anything else gives "N".
    Text status = h[kDCCANU] == u"S" ? u"A" : field(19) == u"S" ? u"T" : u"N";
    Text customerTaxId = h[kDCCNCT];
    // An empty customer tax id is replaced by a fixed value, and a leading "PT" is removed.
    if (customerTaxId.IsEmpty()) customerTaxId = u"999999990";
    else if (customerTaxId.StartsWith(u"PT")) customerTaxId = customerTaxId.Mid(2);

    Text out = u"<soapenv:Body><doc:envioDocumentoTransporteRequestElem>";
    out += Element(u"TaxRegistrationNumber", company.taxNumber);
    out += Element(u"CompanyName", company.name);
    // The company address always writes all four elements, even empty ones.
    out += u"<CompanyAddress>" + Element(u"Addressdetail", company.address) + Element(u"City", company.city) +
           Element(u"PostalCode", company.postalCode) + Element(u"Country", company.country) + u"</CompanyAddress>";
    out += Element(u"DocumentNumber", TransportDocumentNumber(key));
    out += Element(u"MovementStatus", status);
    out += Element(u"MovementDate", DateToIsoText(h[kDCCDTA]));
    out += Element(u"MovementType", h[kDCCTSF]);
    out += Element(u"CustomerTaxID", customerTaxId);

    Address first{h[kDCCMOR], h[kDCCLOC], h[kDCCCPT], h[kDCCPAI]};
    Address second{h[kDCCEMO], h[kDCCELO], h[kDCCECP], h[kDCCEPA]};
    // The first address comes from DCCMOR to DCCPAI, the second from DCCEMO to DCCEPA, and the
    // listed one from DCCACL fields 15 to 18.
    Address listed{field(15), field(16), field(17), field(18)};
    Text kind = h[kDCCTIP];
    kind.Trim();
    // Field 26 equal to "S" or "s" selects the inward direction.
    bool inward = field(26) == u"S" || field(26) == u"s";
    if (kind == u"A" || kind == u"P") {
        if (first.Present()) out += AddressBlock(u"CustomerAddress", first, false);
        if (!h[kDCCNOM].IsEmpty()) out += Element(u"CustomerName", h[kDCCNOM]);
        // The other address is the second when it is present, else the first, else none, in which
        // case that block is left out.
        const Address* other = second.Present() ? &second : first.Present() ? &first : nullptr;
        if (inward) {
            // Inward: the listed address becomes a full AddressTo with no completeness check.
            // Outward: it must be complete and becomes AddressFrom.
            out += AddressBlock(u"AddressTo", listed, true);
            if (other) out += AddressBlock(u"AddressFrom", *other, false);
        } else {
            if (other) out += AddressBlock(u"AddressTo", *other, false);
            Text missing = MissingLoadingValue(listed);
            if (!missing.IsEmpty()) return error = missing, false;
            out += AddressBlock(u"AddressFrom", listed, true);
        }
    } else {
        // For every other kind, the listed address is written only when its detail is set, and the
        // first address must be complete.
        if (!listed.detail.IsEmpty()) out += AddressBlock(u"AddressTo", listed, true);
        Text missing = MissingLoadingValue(first);
        if (!missing.IsEmpty()) return error = missing, false;
        out += AddressBlock(u"AddressFrom", first, true);
    }
    // The end time needs both date and time. The start time is always written, from fields 20 and
    // 21.
    if (!h[kDCCDTD].IsEmpty() && !h[kDCCHRD].IsEmpty()) {
        out += Element(u"MovementEndTime", DateTimePair(h[kDCCDTD], h[kDCCHRD]));
    }
    out += Element(u"MovementStartTime", DateTimePair(field(20), field(21)));
    if (!h[kDCCVIA].IsEmpty()) out += Element(u"VehicleID", h[kDCCVIA]);

    // The columns are: 1 is the description; 2 is the quantity, DCLQTD when DCLQTM is zero; 3 is
    // the unit, from field 24 of DCLACL or else DCLUND; 4 is the unit price rounded to five
    // places; 5 to 7 are the order type, series and number.
    BoundStatement lines(module.dataConnection,
                         u"Select DCLLIN, DCLDSA, Case DCLQTM When 0 Then DCLQTD Else DCLQTM End, "
                         u"Case ExtractString(DCLACL,24,'\x07') When '' Then DCLUND Else ExtractString(DCLACL,24,'\x07') End, "
                         u"Round(DCLPSI-(1.0*DCLVLD/(Case DCLQTM When 0 Then 1 Else DCLQTM End)),5), "
                         u"DCLOTP, DCLOSR, DCLOND, DCLOLN, DCLOEX From MSDCL "
                         u"Where DCLEXR=? And DCLTPD=? And DCLSER=? And DCLNDC=? "
                         u"Order By DCLEXR, DCLTPD, DCLSER, DCLNDC, DCLLIN");
    // Reuses failed from the header read, which was false to get here.
    auto rows = lines.ReadRows(KeyValues(key), &failed);
    if (failed || !lines.IsReady()) return error = u"Erro ao ler tabela MSDCL!", false;
    if (rows.empty()) return error = u"Registo não encontrado em MSDCL!", false;
    for (const std::vector<Text>& line : rows) {
        out += u"<Line>";
        // The order reference is written only when the type or series is set or the number is
        // non-zero. For example, "EN", "A", "7" gives "EN A/7".
        if (!line[5].IsEmpty() || !line[6].IsEmpty() || TextToInt(line[7]) != 0) {
            out += u"<OrderReferences>" + Element(u"OriginatingON", line[5] + u" " + line[6] + u"/" + line[7]) +
                   u"</OrderReferences>";
        }
        out += Element(u"ProductDescription", line[1]) + Element(u"Quantity", line[2]) +
               Element(u"UnitOfMeasure", line[3]) + Element(u"UnitPrice", line[4]);
        out += u"</Line>";
    }
    // body is set only on success; every failure return leaves it untouched.
    body = out + u"</doc:envioDocumentoTransporteRequestElem></soapenv:Body>";
    return true;
}

}  // namespace wc
