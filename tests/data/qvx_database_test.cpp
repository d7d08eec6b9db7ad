// MSTER parameters of the QVX database, its key and the administrator check.
#include "data/qvx_database.h"

#include <fstream>

#include "database_fixture.h"
#include "foundation/secrets.h"
#include "support/secrets_file.h"

namespace wc {
namespace {

class QvxDatabaseTest : public test::DatabaseTest {
protected:
    // Creates the file under the given key with an MSTER table of three text columns; a non-null
    // password adds one PWA row with TERST3 'S', and nullptr leaves the table empty.
    void MakeQvx(const Text& file, const Text& key, const char16_t* password) {
        DatabaseConnection qvx;
        ASSERT_TRUE(qvx.Open(file, key, 1000, false));
        Run(qvx, u"Create Table MSTER(TERPAR Text, TERVAL Text, TERST3 Text)");
        if (password) Run(qvx, u"Insert Into MSTER Values('PWA', '" + Text(password) + u"', 'S')");
    }
};

TEST_F(QvxDatabaseTest, ParametersAreInsertedUpdatedAndReadAsWritten) {
    MakeQvx(u"\\Qvx.db", u"", nullptr);
    DatabaseConnection qvx;
    ASSERT_TRUE(qvx.Open(u"\\Qvx.db", u"", 1000, false));
    Query query(&qvx);

    Text value = u"untouched";
    // A parameter without a row is no error: the result is empty, the out value is cleared to "",
    // and a null out pointer is accepted.
    EXPECT_EQ(ReadQvxParameter(query, u"WRequestP3", &value), u"");
    EXPECT_EQ(value, u"");
    EXPECT_EQ(ReadQvxParameter(query, u"WRequestP3", nullptr), u"");

    EXPECT_EQ(WriteQvxParameter(query, u"WRequestP3", u"it's 'quoted'"), u"");
    // Marking the row 'X' shows that the next write updates the row in place: the concatenation
    // reads 1 row, TERVAL 'second', TERST3 still 'X'.
    Run(qvx, u"Update MSTER Set TERST3 = 'X'");
    EXPECT_EQ(WriteQvxParameter(query, u"WRequestP3", u"second"), u"");
    EXPECT_EQ(Value(qvx, u"Select Count(*) || TERVAL || TERST3 From MSTER"), "1secondX");
    EXPECT_EQ(WriteQvxParameter(query, u"WRequestP4", u"it's"), u"");
    EXPECT_EQ(ReadQvxParameter(query, u"WRequestP4", &value), u"");
    EXPECT_EQ(value, u"it's");
    // A newly inserted parameter gets TERST3 'S'.
    EXPECT_EQ(Value(qvx, u"Select TERST3 From MSTER Where TERPAR = 'WRequestP4'"), "S");

    Run(qvx, u"Drop Table MSTER");
    value = u"kept";
    // With the table gone the read fails with its prefix, CRLF and SQLite's message, and unlike a
    // missing row it leaves the out value as it was.
    Text error = ReadQvxParameter(query, u"PWA", &value);
    EXPECT_TRUE(error.StartsWith(u"Error reading parameter from QVX Database!\r\nno such table: MSTER")) << error.ToUtf8();
    EXPECT_EQ(value, u"kept");
}

TEST_F(QvxDatabaseTest, AdministratorCheck) {
    MakeQvx(u"\\Qvx.db", QvxDatabaseKey(), u"Secret");
    MakeQvx(u"\\NoPwa.db", QvxDatabaseKey(), nullptr);
    MakeQvx(u"\\Plain.db", u"", u"Secret");
    const Text invalid = u"Error connecting to QVX database! Invalid administrator password!";
    EXPECT_EQ(VerifyQvxAdministrator(u"\\Qvx.db", u"Secret"), u"");
    // The match is case-sensitive, and the empty password fails when a PWA row exists; without
    // one, only the empty password passes.
    EXPECT_EQ(VerifyQvxAdministrator(u"\\Qvx.db", u"secret"), invalid);
    EXPECT_EQ(VerifyQvxAdministrator(u"\\Qvx.db", u""), invalid);
    EXPECT_EQ(VerifyQvxAdministrator(u"\\NoPwa.db", u""), u"");
    EXPECT_EQ(VerifyQvxAdministrator(u"\\NoPwa.db", u"x"), invalid);
    // A file made without the key and a missing file both fail to connect; the message names the
    // file and carries SQLite's reason after the CRLF.
    for (const char16_t* file : {u"\\Plain.db", u"\\Missing.db"}) {
        Text error = VerifyQvxAdministrator(file, u"Secret");
        EXPECT_TRUE(error.StartsWith(u"Error connecting to QVX database with file \"" + Text(file) + u"\"!\r\n"))
            << error.ToUtf8();
        EXPECT_GT(error.GetLength(), 60) << "SQLite's reason follows";
    }
}

TEST_F(QvxDatabaseTest, TheKeyComesFromTheSecretsFileWhenItSetsOne) {
    Text builtIn = QvxDatabaseKey();
    EXPECT_EQ(builtIn.GetLength(), 64);
    SetSecretsFolder(u"\\");
    test::WriteSecretsFile(Host(u"\\wclient-secrets.ini"), "[Secrets]\nQvxDatabaseKey=site key\n");
    EXPECT_EQ(QvxDatabaseKey(), u"site key");
    MakeQvx(u"\\Qvx.db", u"site key", u"pw");
    EXPECT_EQ(VerifyQvxAdministrator(u"\\Qvx.db", u"pw"), u"");
    // Removing the file brings the built-in key back, so the key read from the file is not kept.
    std::filesystem::remove(Host(u"\\wclient-secrets.ini"));
    EXPECT_EQ(QvxDatabaseKey(), builtIn);
}

}  // namespace
}  // namespace wc
