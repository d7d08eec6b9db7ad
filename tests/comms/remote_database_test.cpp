// The remote-database pool against a communication server that runs the SQL
// on an SQLite file: results into rows, reuse and eviction of slots, the
// injection guard, refusals and damaged results.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "comms/link_database_pool.h"
#include "comms/server_link_key.h"
#include "foundation/text_cipher.h"
#include "platform/clock.h"
#include "support/sqlite_link_responder.h"
#include "support/temp_root.h"
#include "support/text_printer.h"

namespace wc::link {
namespace {

using test::LinkTestPeer;
using test::PeerFrame;
using test::SqliteLinkResponder;

// Sleeps pass at once; a bounded wait that nothing ends waits until it is
// ended, so the keep-alive of an idle link never sends while a test runs.
class QuietClock final : public Clock {
public:
    // Every time read comes from one counter that starts at a fixed value and moves only when
    // Sleep adds to it.
    std::int64_t NowUnixMillis() override { return now_.load(); }
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(now_.load()); }
    void Sleep(std::uint32_t milliseconds) override { now_ += milliseconds; }
    // The time limit is ignored: the wait ends only once ready() holds, and it always reports
    // success.
    bool WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, std::uint32_t,
                 const std::function<bool()>& ready) override {
        wake.wait(lock, ready);
        return true;
    }

private:
    // Atomic, so reads and Sleep calls from different threads do not race on it.
    std::atomic<std::int64_t> now_{1700000000000LL};
};

// Splits at every separator and keeps empty fields: "a\x08\x08b" gives "a", "", "b", a trailing
// separator gives a last empty field, and an empty payload gives one empty field.
std::vector<std::string> Fields(const std::string& payload, char separator = '\x08') {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t next = payload.find(separator, start);
        fields.push_back(payload.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos) return fields;
        start = next + 1;
    }
}

class RemoteDatabaseTest : public ::testing::Test {
protected:
    static constexpr const char16_t* kLinkPassword = u"link-pw";

    // The clock is installed first so the pool's waits and keep-alive use it; the table has three
    // customers, one with a NULL city and one with a non-ASCII name.
    void SetUp() override {
        SetClock(&clock_);
        database_ = (root_.path() / "server.db").string();
        sqlite3* db = nullptr;
        sqlite3_open(database_.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE CUSTOMERS(ID INTEGER, NAME TEXT, CITY TEXT);"
                     "INSERT INTO CUSTOMERS VALUES(1,'Ann','Porto'),(2,'Bob',NULL),(3,'Çé','Faro');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        server_ = std::make_unique<SqliteLinkResponder>(database_, kLinkPassword);
        parameters_.linkPort = server_->Port();
        parameters_.linkServer = u"127.0.0.1";
        parameters_.linkTimeout = 3;
        parameters_.linkPassword = kLinkPassword;
        parameters_.terminalNumber = 12;
        parameters_.clientVersion = u"client";
        parameters_.profileType = 1;
        parameters_.dataSourceName = u"SALES";
        parameters_.databaseName = u"sales";
        parameters_.user = u"sa";
        parameters_.password = u"secret";
        parameters_.flagRtm = true;
    }
    // The links are closed while the responder still runs, and the clock is removed only after
    // both.
    void TearDown() override {
        pool_.CloseAll();
        server_.reset();
        SetClock(nullptr);
    }

    // Returns the slot on success and the pool's nonzero result code otherwise; -7 is only a
    // starting value for the slot.
    int Open(const RemoteDatabaseParameters& parameters, Text* error = nullptr) {
        int slot = -7;
        Text failure;
        int result = pool_.OpenDatabase(&slot, parameters, &failure);
        if (error) *error = failure;
        return result == 0 ? slot : result;
    }

    QuietClock clock_;
    test::TempRoot root_;
    std::string database_;
    std::unique_ptr<SqliteLinkResponder> server_;
    RemoteDatabaseParameters parameters_;
    // The identifier "42" shows up padded to 14 digits, "00000000000042", as LinkDeviceIdentifier.
    LinkDatabasePool pool_{u"42"};
};

TEST_F(RemoteDatabaseTest, QueryAnswersWithRows) {
    ASSERT_EQ(Open(parameters_), 0);
    ASSERT_EQ(pool_.ExecuteSql(0, u"SELECT ID, NAME, CITY FROM CUSTOMERS ORDER BY ID"), 0);
    EXPECT_EQ(pool_.GetRowCount(0), 3);
    EXPECT_EQ(pool_.GetFieldCount(0), 3);
    ASSERT_TRUE(pool_.MoveFirst(0));
    Text value;
    // Fields count from zero, so field 1 is NAME.
    pool_.GetFieldValue(0, 1, &value);
    EXPECT_EQ(value, u"Ann");
    ASSERT_TRUE(pool_.MoveNext(0));
    pool_.GetFieldValue(0, 2, &value);
    EXPECT_EQ(value, u"");  // NULL
    ASSERT_TRUE(pool_.MoveNext(0));
    pool_.GetFieldValue(0, 1, &value);
    EXPECT_EQ(value, u"Çé");
    EXPECT_FALSE(pool_.MoveNext(0));
    EXPECT_TRUE(pool_.IsEof(0));

    // Each row comes back as its fields joined by 0x05; taking the rows empties them, so a second
    // call gives none.
    std::vector<Text> rows = pool_.TakeResultRows(0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], u"1\x05" u"Ann\x05" u"Porto");
    EXPECT_TRUE(pool_.TakeResultRows(0).empty());

    // What went out: identification as "9263" with the padded identifier,
    // then the ODBC request with the password enciphered under the link key.
    std::vector<SqliteLinkResponder::Request> requests = server_->Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].code, "19");
    // For profile type 1 the ODBC request has 7 fields: type, data source, database, user,
    // enciphered password and two flags; the password deciphers back under ServerLinkKey.
    std::vector<std::string> odbc = Fields(requests[0].payload);
    ASSERT_EQ(odbc.size(), 7u);
    EXPECT_EQ(odbc[0], "1");
    EXPECT_EQ(odbc[1], "SALES");
    EXPECT_EQ(odbc[2], "sales");
    EXPECT_EQ(odbc[3], "sa");
    EXPECT_EQ(odbc[4], EncipherText(u"secret", ServerLinkKey()).ToUtf8());
    EXPECT_EQ(DecipherText(Text::FromUtf8(odbc[4]), ServerLinkKey()), u"secret");
    EXPECT_EQ(odbc[5], "0");
    EXPECT_EQ(odbc[6], "1");
    // The statement itself goes out under code "13".
    EXPECT_EQ(requests[1].code, "13");
    EXPECT_EQ(pool_.LinkDeviceIdentifier(), u"00000000000042");
}

TEST_F(RemoteDatabaseTest, SecondFormOfTheOdbcRequest) {
    // Profile type 2 sends 10 fields: type, valueOlp, server, port, database, user, the enciphered
    // password and connection string, then the two flags.
    parameters_.profileType = 2;
    parameters_.valueOlp = 7;
    parameters_.server = u"dbhost";
    parameters_.port = 1433;
    parameters_.connectionString = u"Driver=X;";
    ASSERT_EQ(Open(parameters_), 0);
    std::vector<std::string> odbc = Fields(server_->Requests().at(0).payload);
    ASSERT_EQ(odbc.size(), 10u);
    EXPECT_EQ(odbc[0], "2");
    EXPECT_EQ(odbc[1], "7");
    EXPECT_EQ(odbc[2], "dbhost");
    EXPECT_EQ(odbc[3], "1433");
    EXPECT_EQ(odbc[4], "sales");
    EXPECT_EQ(odbc[5], "sa");
    EXPECT_EQ(DecipherText(Text::FromUtf8(odbc[6]), ServerLinkKey()), u"secret");
    EXPECT_EQ(DecipherText(Text::FromUtf8(odbc[7]), ServerLinkKey()), u"Driver=X;");
    EXPECT_EQ(odbc[8] + odbc[9], "01");
}

TEST_F(RemoteDatabaseTest, RefusalsOfTheServer) {
    // A "NOTOK" answer refuses the open with code 54, and the text after "NOTOK" becomes the
    // error.
    server_->odbcAnswer = "NOTOKno such data source";
    Text error;
    EXPECT_EQ(Open(parameters_, &error), 54);
    EXPECT_EQ(error, u"no such data source");
    EXPECT_FALSE(pool_.HoldsLink(0));  // a failed open leaves no link behind
    EXPECT_FALSE(pool_.IsBusy(0));

    server_->odbcAnswer = "OK";
    ASSERT_EQ(Open(parameters_), 0);
    // A statement the database rejects returns 1, and GetLastError gives SQLite's own message.
    EXPECT_EQ(pool_.ExecuteSql(0, u"SELECT * FROM MISSING"), 1);
    pool_.GetLastError(0, &error);
    EXPECT_EQ(error, u"no such table: MISSING");
    // The link stays up for the next statement.
    EXPECT_EQ(pool_.ExecuteSql(0, u"SELECT COUNT(*) FROM CUSTOMERS"), 0);
    // Two connections in all: the refused one and the one both statements shared.
    EXPECT_EQ(server_->Connections(), 2);
}

TEST_F(RemoteDatabaseTest, BadSlots) {
    Text untouched = u"kept";
    // An index outside the slots gives -100 and a slot with no open database gives -200; the
    // getters leave their output untouched, and releasing slot 12 has no visible effect.
    EXPECT_EQ(pool_.ExecuteSql(8, u"SELECT 1"), -100);
    EXPECT_EQ(pool_.ExecuteSql(-1, u"SELECT 1"), -100);
    EXPECT_EQ(pool_.ExecuteSql(2, u"SELECT 1"), -200);
    EXPECT_EQ(pool_.GetRowCount(2), -200);
    EXPECT_EQ(pool_.GetFieldCount(9), -100);
    EXPECT_FALSE(pool_.MoveFirst(2));
    pool_.GetFieldValue(2, 0, &untouched);
    pool_.GetLastError(9, &untouched);
    EXPECT_EQ(untouched, u"kept");
    pool_.ReleaseSlot(12);
}

TEST_F(RemoteDatabaseTest, ReuseEvictionAndNoFreeSlot) {
    ASSERT_EQ(Open(parameters_), 0);
    pool_.ReleaseSlot(0);
    // The same parameters reuse the connected link without any exchange.
    ASSERT_EQ(Open(parameters_), 0);
    // The reopen kept the same connection and sent the "19" request only once.
    EXPECT_EQ(server_->Connections(), 1);
    EXPECT_EQ(server_->CountOf("19"), 1);
    // A trailing blank never matches: the links keep the values trimmed.
    RemoteDatabaseParameters blank = parameters_;
    blank.databaseName = u"sales ";
    pool_.ReleaseSlot(0);
    // Slot 0 is free but holds other values, so the open takes the empty slot 1 rather than
    // evicting it.
    ASSERT_EQ(Open(blank), 1);
    // Slots 2 up to the last get distinct databases, so every slot is taken.
    for (int slot = 2; slot < RemoteDatabasePool::kSlotCount; ++slot) {
        RemoteDatabaseParameters other = parameters_;
        other.databaseName = u"db" + IntText(slot);
        ASSERT_EQ(Open(other), slot);
    }
    ASSERT_EQ(Open(parameters_), 0);  // slot 0 was free and holds these parameters
    int connections = server_->Connections();
    RemoteDatabaseParameters ninth = parameters_;
    ninth.databaseName = u"ninth";
    // With every slot busy the open fails at once and makes no connection.
    EXPECT_EQ(Open(ninth), LinkDatabasePool::kNoFreeSlot);
    EXPECT_EQ(server_->Connections(), connections);

    // With only connected links of other parameters free, the first is
    // evicted: its session ends (16, 90) before the slot is reused.
    pool_.ReleaseSlot(5);
    pool_.ReleaseSlot(3);
    ASSERT_EQ(Open(ninth), 3);
    // The end of the evicted session is awaited, since it may reach the server after Open has
    // returned.
    ASSERT_TRUE(server_->AwaitCount("90", 1));
    std::vector<SqliteLinkResponder::Request> requests = server_->Requests();
    // Keeps the connection number of the last "16" frame; a nonzero value shows one was seen.
    int evicted = 0;
    for (const auto& request : requests) {
        if (request.code == "16") evicted = request.connection;
    }
    EXPECT_NE(evicted, 0);
    EXPECT_EQ(server_->CountOf("16"), 1);
    EXPECT_EQ(server_->CountOf("90"), 1);
    // The other released slot keeps its link.
    EXPECT_TRUE(pool_.HoldsLink(5));

    pool_.CloseAll();
    // Nine session ends in all: the eight links still held at CloseAll plus the one evicted
    // earlier.
    EXPECT_TRUE(server_->AwaitCount("90", 9));
    EXPECT_EQ(server_->CountOf("16"), 9);
    for (int slot = 0; slot < RemoteDatabasePool::kSlotCount; ++slot) {
        EXPECT_FALSE(pool_.HoldsLink(slot));
        EXPECT_FALSE(pool_.IsBusy(slot));
    }
}

// A semicolon outside a single-quoted literal fails the check and one inside passes; a doubled
// quote stays inside the literal, and an unclosed literal counts as running to the end.
TEST(InjectionGuard, Cases) {
    struct Case {
        const char* name;
        const char16_t* sql;
        bool passes;
    } cases[] = {
        {"no semicolon", u"SELECT * FROM T", true},
        {"semicolon in a literal", u"UPDATE T SET C = 'x;y'", true},
        {"trailing semicolon", u"SELECT 1;", false},
        {"two statements", u"SELECT 1; DROP TABLE T", false},
        {"literal then a second statement", u"UPDATE T SET C = 'a;b'; DROP TABLE T", false},
        {"doubled quotes around a semicolon", u"UPDATE T SET C = 'it''s;ok'", true},
        {"two literals with semicolons", u"SELECT 'a;b', 'c;d' FROM T", true},
        {"literal ends the text", u"SELECT 'a;'", true},
        {"unclosed literal", u"SELECT 'a;b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InjectionGuardPasses(c.sql), c.passes);
    }
}

TEST_F(RemoteDatabaseTest, InjectionGuardOnTheLink) {
    parameters_.sqlInjectionFlag = true;
    ASSERT_EQ(Open(parameters_), 0);
    // With the guard on, a bare semicolon returns 2 and the statement is never sent, as the zero
    // count of "13" frames shows.
    EXPECT_EQ(pool_.ExecuteSql(0, u"SELECT 1; DROP TABLE CUSTOMERS"), 2);
    Text error;
    pool_.GetLastError(0, &error);
    EXPECT_EQ(error, u"Unauthorized SQL Injection detected!");
    EXPECT_EQ(server_->CountOf("13"), 0);
    EXPECT_EQ(pool_.ExecuteSql(0, u"SELECT NAME FROM CUSTOMERS WHERE NAME <> 'x;y'"), 0);
    EXPECT_EQ(pool_.GetRowCount(0), 3);

    // Without the guard the text goes to the server as it is.
    RemoteDatabaseParameters open = parameters_;
    open.sqlInjectionFlag = false;
    open.databaseName = u"other";
    ASSERT_EQ(Open(open), 1);
    // Slot 1's link has no guard and sends the text as is; the two "13" frames are this one and
    // the guarded slot's quoted statement.
    EXPECT_EQ(pool_.ExecuteSql(1, u"SELECT 1; SELECT 2"), 0);
    EXPECT_EQ(server_->CountOf("13"), 2);
}

// Each case answers the statement with scripted frames: "15" carries OK and the announced row
// count, the first "14" sets the column count, later "14" frames are rows. Announced 3 with one
// row gives 3 rows, the missing two taken as empty texts; announced 1 with two rows keeps only
// "x". A wrong first code gives -3, neither OK nor NOTOK gives -4, and a stray code among the rows
// gives -6 with one empty row.
TEST_F(RemoteDatabaseTest, ResultsThatDoNotMatchTheirCount) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> answers;
        int result;
        int rows;
        int columns;
        std::vector<Text> taken;
    } cases[] = {
        {"fewer rows than announced", {{"15", "OK3"}, {"14", "A\x05" "B"}, {"14", "1\x05" "2"}, {"17", ""}}, 0, 3, 2,
         {u"1\x05" u"2", u"", u""}},
        {"more rows than announced", {{"15", "OK1"}, {"14", "A"}, {"14", "x"}, {"14", "y"}, {"17", ""}}, 0, 1, 1,
         {u"x"}},
        {"no rows", {{"15", "OK0"}, {"14", "A\x05" "B\x05" "C"}, {"17", ""}}, 0, 0, 3, {}},
        {"wrong first code", {{"16", "OK1"}}, -3, -1, 0, {}},
        {"neither OK nor NOTOK", {{"15", "MAYBE"}}, -4, -1, 0, {}},
        {"wrong code among the rows", {{"15", "OK1"}, {"14", "A"}, {"18", ""}}, -6, 1, 1, {u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only "13" frames are answered here; returning false leaves every other frame to the
        // responder.
        server_->handler = [&c](LinkTestPeer& peer, const PeerFrame& frame) {
            if (frame.code != "13") return false;
            for (const auto& [code, payload] : c.answers) peer.Send(code, payload);
            return true;
        };
        int slot = Open(parameters_);
        ASSERT_EQ(slot, 0);
        EXPECT_EQ(pool_.ExecuteSql(slot, u"SELECT"), c.result);
        EXPECT_EQ(pool_.GetRowCount(slot), c.rows);
        EXPECT_EQ(pool_.GetFieldCount(slot), c.columns);
        if (c.result == 0) {
            EXPECT_EQ(pool_.MoveFirst(slot), c.rows > 0);
        }
        if (c.result == 0 || c.result == -6) {
            EXPECT_EQ(pool_.TakeResultRows(slot), c.taken);
        }
        // Releasing lets the next case reuse slot 0 and its connection.
        pool_.ReleaseSlot(slot);
    }
    EXPECT_EQ(server_->Connections(), 1);  // none of them broke the link
}

TEST_F(RemoteDatabaseTest, OversizedCountHangsUpAndTheNextStatementReopens) {
    bool huge = true;
    // Only the first statement gets the oversized count; clearing huge lets the retry be served
    // normally.
    server_->handler = [&huge](LinkTestPeer& peer, const PeerFrame& frame) {
        if (frame.code != "13" || !huge) return false;
        huge = false;
        // 2147483647 is the largest 32-bit int; the pool refuses it with -4 and hangs up.
        peer.Send("15", "OK2147483647");
        return true;
    };
    ASSERT_EQ(Open(parameters_), 0);
    EXPECT_EQ(pool_.ExecuteSql(0, u"SELECT ID FROM CUSTOMERS"), -4);
    Text error;
    pool_.GetLastError(0, &error);
    EXPECT_EQ(error, u"Too many rows announced by the server!");
    // The next statement opens a new connection and repeats the "19" request, as the counts show.
    EXPECT_EQ(pool_.ExecuteSql(0, u"SELECT ID FROM CUSTOMERS"), 0);
    EXPECT_EQ(pool_.GetRowCount(0), 3);
    EXPECT_EQ(server_->Connections(), 2);
    EXPECT_EQ(server_->CountOf("19"), 2);
}

TEST_F(RemoteDatabaseTest, LostAnswerHangsUpAndTheNextStatementReopens) {
    // For this one statement the server sends a count and then shuts the connection, so the rows
    // never arrive and ExecuteSql returns -5.
    server_->handler = [](LinkTestPeer& peer, const PeerFrame& frame) {
        if (frame.code != "13" || frame.payload != "SELECT 'lost'") return false;
        peer.Send("15", "OK1");
        peer.Shutdown();
        return true;
    };
    ASSERT_EQ(Open(parameters_), 0);
    EXPECT_EQ(pool_.ExecuteSql(0, u"SELECT 'lost'"), -5);
    EXPECT_EQ(pool_.ExecuteSql(0, u"SELECT 'found'"), 0);
    EXPECT_EQ(server_->Connections(), 2);
}

}  // namespace
}  // namespace wc::link
