// A running project for the tests of the data source, the attached databases
// and the database actions: the definition database \Main.WPR (held in an
// exclusive transaction, as the client holds it, unless a test asks for a
// linked sub-project, which must be attached first) with its profile tables,
// the data database \Main.WDB, the state, and calls of actions in a run
// whose error record the tests read.
#pragma once

#include <memory>
#include <utility>

#include "data/data_state_fixture.h"
#include "data/qvx_database.h"
#include "database_fixture.h"
#include "foundation/action_records.h"
#include "foundation/text_cipher.h"
#include "support/action_pieces.h"

namespace wc {

inline void PrintTo(const Text& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

namespace test {

inline constexpr const char16_t* kProjectSchema[] = {
    u"Create Table MFTAB(TABTAB Text, TABIDP Integer)",
    u"Create Table MFODB(ODBIDP Integer, ODBNOM Text, ODBTYP Text, ODBODB Text, ODBDBN Text, ODBOUS Text, "
    u"ODBOPW Text, ODBOLP Text, ODBPRT Text, ODBCST Text, ODBNUM Text, ODBLTM Text, ODBRTM Text, ODBUAQ Text, "
    u"ODBNLO Text, ODBPRF Text, ODBPTH Text)",
    u"Create Table MFSYN(SYNNUM Integer, SYNSRV Text, SYNPRT Text, SYNTMO Text, SYNTNT Text, SYNTMW Text, "
    u"SYNMPW Text, SYNENC Text)",
    u"Create Table MFSPH(SPHIDS Integer, SPHIDP Integer, SPHNOM Text)",
    u"Create Table MFMLV(MLVIDL Integer, MLVTYP Integer, MLVIDR Integer, MLVVAL Text)",
};

// On the data layer's part of the state by default; tests of layers above
// may run it on theirs.
template <typename State>
class ProjectTestOn : public DatabaseTest {
protected:
    void SetUp() override { OpenProject(true); }

    void OpenProject(bool holdExclusive) {
        state_.ProjectConnection = std::make_unique<DatabaseConnection>();
        ASSERT_TRUE(state_.ProjectConnection->Open(u"\\Main.WPR", u"", 1000, holdExclusive));
        for (const char16_t* statement : kProjectSchema) Run(*state_.ProjectConnection, statement);
        state_.DataConnection = std::make_unique<DatabaseConnection>();
        ASSERT_TRUE(state_.DataConnection->Open(u"\\Main.WDB", u"", 1000, false));
        state_.MainProjectName = u"Main";
    }

    // Makes a database file with one table and a row in it.
    void MakeDatabase(const Text& file, const Text& key, const Text& table, const Text& value) {
        std::filesystem::create_directories(Host(file).parent_path());
        DatabaseConnection connection;
        ASSERT_TRUE(connection.Open(file, key, 1000, false));
        Run(connection, u"Create Table " + table + u"(VAL Text)");
        Run(connection, u"Insert Into " + table + u" Values('" + value + u"')");
    }

    // A profile row; the password and connection string are enciphered as
    // the project stores them.
    void AddProfile(int id, const Text& type, const Text& odb, const Text& dbn, const Text& path,
                    const Text& password = {}, const Text& syncNumber = u"0") {
        Text enciphered = EncipherText(password, StoredPasswordKey());
        Run(*state_.ProjectConnection,
            u"Insert Into MFODB(ODBIDP, ODBNOM, ODBTYP, ODBODB, ODBDBN, ODBOUS, ODBOPW, ODBNUM, ODBPTH) Values(" +
                IntText(id) + u", 'profile', '" + type + u"', '" + odb + u"', '" + dbn + u"', 'user', '" +
                enciphered + u"', '" + syncNumber + u"', '" + path + u"')");
    }

    // A QVX database enciphered with the QVX key, administrator password "Adm1n".
    void MakeQvxDatabase(const Text& file) {
        DatabaseConnection qvx;
        ASSERT_TRUE(qvx.Open(file, QvxDatabaseKey(), 1000, false));
        Run(qvx, u"Create Table MSTER(TERPAR Text, TERVAL Text, TERST3 Text)");
        Run(qvx, u"Insert Into MSTER Values('PWA', 'Adm1n', 'S')");
    }

    std::string Read(const Text& sql) { return Value(*state_.DataConnection, sql); }

    // A call of an action with the pieces joined by U+0002, in a run whose
    // error record is error_.
    ActionCall Call(std::initializer_list<Text> pieces, int actionId = 77) {
        context_.error = &error_;
        context_.tablePrefix = contextPrefix_;
        return ActionCall{actionId, JoinPieces(pieces), &context_};
    }

    void ExpectError(int code, const std::string& id) {
        EXPECT_EQ(error_.code, code) << error_.message.ToUtf8();
        EXPECT_EQ(error_.errorId.ToUtf8(), id);
    }
    void ExpectSuccess() { EXPECT_EQ(error_.code, 0) << error_.message.ToUtf8() << " " << error_.errorId.ToUtf8(); }

    State state_;
    Text contextPrefix_;
    EventContext context_;
    ActionError error_;
};

class ProjectTest : public ProjectTestOn<TestDataState> {};

}  // namespace test
}  // namespace wc
