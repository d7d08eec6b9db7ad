// The transport document's body from a fixture database: the whole body of
// one document, the party and address blocks each kind of document gets,
// and the reading failures.
#include <gtest/gtest.h>

#include "support/text_printer.h"

#include "transport_fixture.h"

namespace wc {
namespace {

class TransportDocumentBodyTest : public test::TransportFixture {
protected:
    // The header row is written from header_ and acl_ on every call, so a case's changes to those
    // take effect; the dccacl output is not looked at.
    bool Build(Text& body, Text& error) {
        WriteHeader();
        DocumentSecurityModule module(nullptr, &connection_, u"", u"", u"");
        Text dccacl;
        return BuildTransportDocumentBody(module, company_, key_, body, dccacl, error);
    }
};

TEST_F(TransportDocumentBodyTest, WholeBody) {
    Text body, error;
    ASSERT_TRUE(Build(body, error)) << error.ToUtf8();
    // Traced from the fixture: the quotes in the company name, the "<1>" in the address and the
    // "&" in the first line's description are escaped; "PT123456789" loses its "PT"; "1000-001
    // LISBOA" with country PT is cut to "1000-001"; DCCDTD with DCCHRD gives the end time, and acl
    // fields 20 and 21 give the start time 2024-03-05T14:07:09. The second line takes KG from its
    // DCLACL rather than DCLUND, its quantity 3.0 from DCLQTD, and "NE B/7" from DCLOTP, DCLOSR
    // and DCLOND.
    EXPECT_EQ(body.ToUtf8(),
              "<soapenv:Body><doc:envioDocumentoTransporteRequestElem>"
              "<TaxRegistrationNumber>500000000</TaxRegistrationNumber><CompanyName>Empresa &quot;X&quot;</CompanyName>"
              "<CompanyAddress><Addressdetail>Av. B</Addressdetail><City>Porto</City><PostalCode>4000-001</PostalCode>"
              "<Country>PT</Country></CompanyAddress><DocumentNumber>GT A/125</DocumentNumber>"
              "<MovementStatus>N</MovementStatus><MovementDate>2024-03-05</MovementDate><MovementType>GT</MovementType>"
              "<CustomerTaxID>123456789</CustomerTaxID>"
              "<AddressFrom><Addressdetail>Rua A &lt;1&gt;</Addressdetail><City>Lisboa</City>"
              "<PostalCode>1000-001</PostalCode><Country>PT</Country></AddressFrom>"
              "<MovementEndTime>2024-03-06T10:00:00</MovementEndTime>"
              "<MovementStartTime>2024-03-05T14:07:09</MovementStartTime><VehicleID>AA-00-00</VehicleID>"
              "<Line><ProductDescription>Parafusos &amp; porcas</ProductDescription><Quantity>2.0</Quantity>"
              "<UnitOfMeasure>UN</UnitOfMeasure><UnitPrice>9.0</UnitPrice></Line>"
              "<Line><OrderReferences><OriginatingON>NE B/7</OriginatingON></OrderReferences>"
              "<ProductDescription>Cola</ProductDescription><Quantity>3.0</Quantity><UnitOfMeasure>KG</UnitOfMeasure>"
              "<UnitPrice>5.0</UnitPrice></Line>"
              "</doc:envioDocumentoTransporteRequestElem></soapenv:Body>");
}

TEST_F(TransportDocumentBodyTest, PartiesAndValuesByDocument) {
    struct Case {
        const char* name;
        std::map<Text, Text> header;
        std::map<int, Text> acl;
        std::vector<std::string> has;
        std::vector<std::string> hasNot;
    } cases[] = {
        {"cancelled", {{u"DCCANU", u"S"}}, {{19, u"S"}}, {"<MovementStatus>A<"}, {}},
        {"status T", {}, {{19, u"S"}}, {"<MovementStatus>T<"}, {}},
        {"no customer tax number", {{u"DCCNCT", u""}}, {}, {"<CustomerTaxID>999999990<"}, {}},
        {"foreign tax number", {{u"DCCNCT", u"ES123"}}, {}, {"<CustomerTaxID>ES123<"}, {}},
        {"other kind with a listed address",
         {},
         {{15, u"Cais 3"}, {16, u"Setúbal"}, {17, u"2900-001 X"}, {18, u"PT"}},
         {"<AddressTo><Addressdetail>Cais 3</Addressdetail><City>Setúbal</City><PostalCode>2900-001</PostalCode>"
          "<Country>PT</Country></AddressTo><AddressFrom>"},
         {"<CustomerAddress>", "<CustomerName>"}},
        {"kind P inward, no listed address",
         {{u"DCCTIP", u" P "}, {u"DCCEMO", u"Rua C"}},
         {{26, u"s"}},
         {"<CustomerAddress><Addressdetail>Rua A &lt;1&gt;</Addressdetail>",
          "<CustomerName>Cliente &amp; Filhos</CustomerName><AddressTo><Addressdetail></Addressdetail><City></City>"
          "<PostalCode></PostalCode><Country></Country></AddressTo><AddressFrom><Addressdetail>Rua C</Addressdetail>"
          "</AddressFrom>"},
         {}},
        {"kind A outward, first address only a country",
         {{u"DCCTIP", u"A"}, {u"DCCMOR", u""}, {u"DCCLOC", u""}, {u"DCCCPT", u""}},
         {{15, u"Armazém"}, {16, u"Porto"}, {17, u"4000-002"}, {18, u"PT"}},
         {"<CustomerName>Cliente &amp; Filhos</CustomerName><AddressFrom><Addressdetail>Armazém</Addressdetail>"},
         {"<AddressTo>", "<CustomerAddress>"}},
        {"foreign postal code whole", {{u"DCCPAI", u"ES"}, {u"DCCCPT", u"1000-001 LISBOA"}}, {},
         {"<PostalCode>1000-001 LISBOA</PostalCode>"}, {}},
        {"no end time", {{u"DCCHRD", u""}}, {{20, u""}, {21, u""}}, {"<MovementStartTime>T</MovementStartTime>"},
         {"<MovementEndTime>"}},
        {"movement type escaped", {{u"DCCTSF", u"G&T"}}, {}, {"<MovementType>G&amp;T</MovementType>"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Running SetUp again rebuilds the database and resets header_ and acl_, so no case
        // inherits another case's changes.
        SetUp();
        for (const auto& [column, value] : c.header) header_[column] = value;
        for (const auto& [field, value] : c.acl) acl_[static_cast<std::size_t>(field)] = value;
        Text body, error;
        ASSERT_TRUE(Build(body, error)) << error.ToUtf8();
        for (const std::string& part : c.has) EXPECT_NE(body.ToUtf8().find(part), std::string::npos) << part;
        for (const std::string& part : c.hasNot) EXPECT_EQ(body.ToUtf8().find(part), std::string::npos) << part;
    }
}

// Traced from the cases: with DCCNDC set to 126 the header row no longer matches key_'s number
// 125, which gives the MSDCC error. Kind A fails because the fixture leaves the listed address in
// acl 15 to 18 empty. Deleting the rows of MSDCL and dropping the table give two different texts.
TEST_F(TransportDocumentBodyTest, ReadingFailures) {
    struct Case {
        const char* name;
        std::map<Text, Text> header;
        Text deleteSql;
        Text error;
    } cases[] = {
        {"no loading country", {{u"DCCPAI", u""}}, u"", u"O documento não tem indicado o país de carga!"},
        {"no loading city", {{u"DCCLOC", u""}}, u"", u"O documento não tem indicado a localidade de carga!"},
        {"outward without the listed address", {{u"DCCTIP", u"A"}}, u"",
         u"O documento não tem indicado a morada de carga!"},
        {"no lines", {}, u"Delete From MSDCL", u"Registo não encontrado em MSDCL!"},
        {"no header", {{u"DCCNDC", u"126"}}, u"", u"Registo não encontrado em MSDCC!"},
        {"no table", {}, u"Drop Table MSDCL", u"Erro ao ler tabela MSDCL!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& [column, value] : c.header) header_[column] = value;
        if (!c.deleteSql.IsEmpty()) Run(c.deleteSql);
        Text body, error;
        EXPECT_FALSE(Build(body, error));
        EXPECT_EQ(error, c.error);
    }
}

// The code is cut only when the country is exactly "PT" and the code is four digits, a dash, three
// digits, then a space and more text; lower-case "pt", another layout or no locality leave it
// whole.
TEST(TrimPostalCodeTest, CutsOnlyPortugueseCodesWithALocality) {
    struct Case {
        const char16_t* code;
        const char16_t* country;
        const char16_t* expected;
    } cases[] = {
        {u"1000-001 LISBOA", u"PT", u"1000-001"},
        {u"1000-001 LISBOA", u"ES", u"1000-001 LISBOA"},
        {u"1000-001 LISBOA", u"pt", u"1000-001 LISBOA"},
        {u"10000-01 LISBOA", u"PT", u"10000-01 LISBOA"},
        {u"1000-001", u"PT", u"1000-001"},
        {u"1000-0011", u"PT", u"1000-0011"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimPostalCode(c.code, c.country), Text(c.expected)) << Text(c.code).ToUtf8();
}

}  // namespace
}  // namespace wc
