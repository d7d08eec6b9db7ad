// A QVX data database for the transport-document tests: MSTER with the
// company and service settings, one transport document in MSDCC with two
// lines in MSDCL, and MSSYN for the relayed submissions.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "data/database_connection.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "security/document_security_module.h"
#include "security/transport_document_body.h"
#include "support/temp_root.h"

namespace wc::test {

class TransportFixture : public ::testing::Test {
protected:
    // The fields inside DCCACL and DCLACL are joined with this character.
    static constexpr char16_t kSeparator = u'\x07';

    // Also called again by tests that run a table of documents.
    void SetUp() override {
        // The connection is closed and the file deleted so that a repeated SetUp starts from an
        // empty database; the "\data.db" path is expected to resolve inside root_.
        connection_.Close();
        std::filesystem::remove(root_.path() / "data.db");
        ASSERT_TRUE(connection_.Open(u"\\data.db", u"", 1000, false));
        Run(u"Create Table MSTER (TERPAR Text, TERVAL Text)");
        Run(u"Create Table MSDCC (DCCEXR Text, DCCTPD Text, DCCSER Text, DCCNDC Integer, DCCANU Text, DCCACL Text, "
            u"DCCDTA Text, DCCTSF Text, DCCNCT Text, DCCNOM Text, DCCMOR Text, DCCLOC Text, DCCCPT Text, DCCPAI Text, "
            u"DCCEMO Text, DCCELO Text, DCCECP Text, DCCEPA Text, DCCHOR Text, DCCVIA Text, DCCDTD Text, DCCHRD Text, "
            u"DCCTIP Text)");
        Run(u"Create Table MSDCL (DCLEXR Text, DCLTPD Text, DCLSER Text, DCLNDC Integer, DCLLIN Integer, DCLDSA Text, "
            u"DCLQTM Real, DCLQTD Real, DCLACL Text, DCLUND Text, DCLPSI Real, DCLVLD Real, DCLOTP Text, "
            u"DCLOSR Text, DCLOND Integer, DCLOLN Integer, DCLOEX Text)");
        Run(u"Create Table MSSYN (SYNNUM Integer, SYNTIP Text, SYNPRT Text, SYNBDR Text, SYNPAR Text, SYNDTB Text, "
            u"SYNSTB Text, SYNFLX Text, SYNTMO Text, SYNTNT Text, SYNTMW Text, SYNREC Text, SYNTAB Text, SYNALT Text, "
            u"SYNNOM Text, SYNSRV Text, SYNTEL Text, SYNUSR Text, SYNPWD Text, SYNLAB Text, SYNLBA Text, SYNPMC Text, "
            u"SYNUF2 Text, SYNACL Text)");
        // A map orders the columns by name rather than by the schema, which works because
        // WriteHeader names each column in its insert.
        header_ = {
            {u"DCCEXR", u"2024"}, {u"DCCTPD", u"GT"}, {u"DCCSER", u"A"}, {u"DCCNDC", u"125"},
            {u"DCCANU", u"N"}, {u"DCCDTA", u"20240305"}, {u"DCCTSF", u"GT"}, {u"DCCNCT", u"PT123456789"},
            {u"DCCNOM", u"Cliente & Filhos"}, {u"DCCMOR", u"Rua A <1>"}, {u"DCCLOC", u"Lisboa"},
            {u"DCCCPT", u"1000-001 LISBOA"}, {u"DCCPAI", u"PT"}, {u"DCCEMO", u""}, {u"DCCELO", u""},
            {u"DCCECP", u""}, {u"DCCEPA", u""}, {u"DCCHOR", u""}, {u"DCCVIA", u"AA-00-00"},
            {u"DCCDTD", u"20240306"}, {u"DCCHRD", u"100000"}, {u"DCCTIP", u"GT"},
        };
        // DCCACL has 27 fields; fields 20 and 21 hold the movement's start date and time.
        acl_ = std::vector<Text>(27);
        acl_[20] = u"20240305";
        acl_[21] = u"140709";
        // The first line has an empty DCLACL, so its unit stays the DCLUND value "UN".
        Run(u"Insert Into MSDCL Values ('2024', 'GT', 'A', 125, 1, 'Parafusos & porcas', 2.0, 0, '', 'UN', 10.0, "
            u"2.0, '', '', 0, 0, '')");
        // 24 separators make 25 fields, so "KG" is field 24, counted from 0.
        Text lineAcl = Text(24, kSeparator) + u"KG";
        Run(u"Insert Into MSDCL Values ('2024', 'GT', 'A', 125, 2, 'Cola', 0, 3.0, '" + lineAcl +
            u"', 'UN', 5.0, 0.0, 'NE', 'B', 7, 0, '')");
        company_ = {u"500000000", u"Empresa \"X\"", u"Av. B", u"Porto", u"4000-001", u"PT"};
    }

    void Run(const Text& sql) {
        Query query(&connection_);
        ASSERT_TRUE(query.Execute(sql)) << sql.ToUtf8() << ": " << query.lastError.ToUtf8();
    }
    // Writes the document's header row as header_ and acl_ hold it.
    void WriteHeader() {
        Run(u"Delete From MSDCC");
        Text acl;
        // A separator goes before each field except the first, so 27 fields give 26 separators.
        for (std::size_t i = 0; i < acl_.size(); ++i) acl += (i ? Text(1, kSeparator) : Text()) + acl_[i];
        Text columns, values;
        for (const auto& [column, value] : header_) {
            columns += (columns.IsEmpty() ? u"" : u", ") + column;
            // DoubleApostrophes doubles the quotes inside each value so that it fits in the SQL
            // literal.
            values += (values.IsEmpty() ? u"'" : u", '") + DoubleApostrophes(value) + u"'";
        }
        Run(u"Insert Into MSDCC (" + columns + u", DCCACL) Values (" + values + u", '" + acl + u"')");
    }
    void SetParameter(const Text& name, const Text& value) {
        // Deleting first keeps one row per name, so a later value replaces an earlier one instead
        // of being added beside it.
        Run(u"Delete From MSTER Where TERPAR='" + name + u"'");
        Run(u"Insert Into MSTER Values ('" + name + u"', '" + DoubleApostrophes(value) + u"')");
    }
    // EXPECT rather than ASSERT lets the helper still return a value when the query fails.
    Text Cell(const Text& sql) {
        Query query(&connection_);
        EXPECT_TRUE(query.Execute(sql));
        query.MoveFirst();
        return query.GetFieldText(0);
    }

    TempRoot root_;
    DatabaseConnection connection_;
    std::map<Text, Text> header_;
    std::vector<Text> acl_;
    TransportCompany company_;
    // These match the header's DCCEXR, DCCTPD, DCCSER and DCCNDC, which is how the code under test
    // finds the row.
    TransportDocumentKey key_{u"2024", u"GT", u"A", 125};
};

}  // namespace wc::test
