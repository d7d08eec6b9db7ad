// Terminal parameters in MFTER, on a terminal database held in an exclusive
// transaction as the client holds it.
#include "data/terminal_parameters.h"

#include <sqlite3.h>

#include <atomic>
#include <vector>

#include "data/crypt_vfs.h"
#include "data/data_state_fixture.h"
#include "data/sql_text.h"
#include "database_fixture.h"
#include "platform/log.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Fails the writes or locks of the terminal database a given number of times.
std::atomic<int> failuresLeft{0};
std::atomic<db::FaultSite> failingSite{db::FaultSite::kWrite};

// Fault hook for the terminal database. It returns SQLITE_OK, meaning no fault, unless three
// things hold: the site matches failingSite, the file name ends with Wendrel.wdb, and failures
// remain. A null name is read as empty, so it never matches. When all three hold, it counts one
// failure down and returns the lock or the write I/O error. For example, FailNext(kLock, 1) fails
// the first lock on that file, and every later call passes.
int FailTerminalDatabase(db::FaultSite site, const char* name) {
    std::string file = name ? name : "";
    if (site != failingSite.load() || !file.ends_with("Wendrel.wdb") || failuresLeft.load() <= 0) return SQLITE_OK;
    --failuresLeft;
    return site == db::FaultSite::kLock ? SQLITE_IOERR_LOCK : SQLITE_IOERR_WRITE;
}

// Each test starts with a terminal database holding one MFTER row, COD = 3. The shared state's
// terminal connection is open on it with the last argument true, unlike the setup connection's
// false, and every log line is captured in logged_.
class TerminalParametersTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        {
            // This connection is scoped so that it is closed before the terminal connection opens
            // the same file below.
            DatabaseConnection setup;
            ASSERT_TRUE(setup.Open(u"\\Wendrel.wdb", u"", 1000, false));
            Run(setup, u"Create Table MFTER(TERPAR Text, TERVAL Text)");
            Run(setup, u"Insert Into MFTER Values('COD', '3')");
        }
        ASSERT_TRUE(state_.TerminalConnection.Open(u"\\Wendrel.wdb", u"", 1000, true));
        // The previous sink is kept so that TearDown can put it back.
        previousSink_ = SetLogSink([this](std::string_view, const Text& line) { logged_.push_back(line); });
    }
    void TearDown() override {
        // The hook is removed at the end of every test, so a fault that was armed but never used
        // cannot reach another test.
        db::SetFaultHookForTesting(nullptr);
        SetLogSink(previousSink_);
    }

    // Sets the site and count before installing the hook, so the hook never runs with a stale
    // pair. Only the terminal database is affected.
    void FailNext(db::FaultSite site, int times) {
        failingSite = site;
        failuresLeft = times;
        db::SetFaultHookForTesting(FailTerminalDatabase);
    }

    // What is on disk now, seen through a copy of the file (the terminal
    // connection keeps its lock).
    std::string OnDisk(const Text& key) {
        // The terminal connection keeps its hold on the live file, so the file is copied and the
        // copy is read through a connection of its own. The copy holds only what the file itself
        // holds.
        fs::copy_file(Host(u"\\Wendrel.wdb"), Host(u"\\snapshot.db"), fs::copy_options::overwrite_existing);
        DatabaseConnection snapshot;
        EXPECT_TRUE(snapshot.Open(u"\\snapshot.db", u"", 1000, false));
        Query query(&snapshot);
        // Called without a failure flag: a missing key reads as an empty text.
        return ReadTerminalParameter(query, key).ToUtf8();
    }

    test::TestDataState state_;
    std::vector<Text> logged_;
    LogSink previousSink_;
};

// The keys and values cover an apostrophe, doubled apostrophes, a value built to rewrite the COD
// row, and an empty value.
TEST_F(TerminalParametersTest, KeysAndValuesAreStoredAndFoundAsTyped) {
    struct Case { const char16_t* key; const char16_t* value; };
    const Case cases[] = {
        {u"PLAIN", u"value"},
        {u"O'KEY", u"it's"},
        {u"QUOTES", u"''"},
        {u"INJECT", u"x', TERPAR='COD"},
        {u"EMPTY", u""},
    };
    Query query(&state_.TerminalConnection);
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.key).ToUtf8());
        bool failed = true;
        // failed starts true, so this check shows that a read of a missing key clears it.
        EXPECT_EQ(ReadTerminalParameter(query, c.key, &failed), Text());
        EXPECT_FALSE(failed);  // a missing key is not a failure
        // Two writes with the last argument false: the count check below must then find one row,
        // so the second write replaced the first.
        ASSERT_TRUE(WriteTerminalParameter(query, c.key, u"first", false)) << query.lastError.ToUtf8();
        ASSERT_TRUE(WriteTerminalParameter(query, c.key, c.value, false)) << query.lastError.ToUtf8();
        EXPECT_EQ(ReadTerminalParameter(query, c.key, &failed), Text(c.value));
        EXPECT_FALSE(failed);
        // The check builds its own SQL literal with DoubleApostrophes, so O'KEY is matched as
        // 'O''KEY'.
        EXPECT_EQ(Value(state_.TerminalConnection,
                        u"Select Count(*) From MFTER Where TERPAR = '" + DoubleApostrophes(c.key) + u"'"), "1");
    }
    // COD still reads 3 after every case, so the INJECT value stayed a value and left the COD row
    // alone.
    EXPECT_EQ(ReadTerminalParameter(query, u"COD"), Text(u"3"));
}

TEST_F(TerminalParametersTest, AFailedReadIsToldApartFromAMissingKey) {
    // A database with no MFTER table, so the read fails, unlike the missing key in the test above.
    DatabaseConnection empty;
    ASSERT_TRUE(empty.Open(u"\\empty.db", u"", 1000, false));
    Query query(&empty);
    bool failed = false;
    EXPECT_EQ(ReadTerminalParameter(query, u"COD", &failed), Text());
    EXPECT_TRUE(failed);
    // The write fails and leaves SQLite's error, which names the table with its Main schema, in
    // lastError.
    EXPECT_FALSE(WriteTerminalParameter(query, u"COD", u"1", true));
    EXPECT_TRUE(Contains(query.lastError.ToUtf8(), "no such table: Main.MFTER"));

    Query terminal(&state_.TerminalConnection);
    // ReadTerminalParameterIn takes a schema prefix. Both the empty prefix and "main." reach the
    // terminal table.
    EXPECT_EQ(ReadTerminalParameterIn(terminal, u"COD", u"", &failed), Text(u"3"));
    EXPECT_FALSE(failed);
    EXPECT_EQ(ReadTerminalParameterIn(terminal, u"COD", u"main.", &failed), Text(u"3"));
    // A prefix that is no schema name gives an empty result with failed set.
    EXPECT_EQ(ReadTerminalParameterIn(terminal, u"COD", u"x Where 1=1 --.", &failed), Text());
    EXPECT_TRUE(failed);
}

TEST_F(TerminalParametersTest, AWriteOnDiskAnswersTrueWhenTheNewHoldCannotBegin) {
    Query query(&state_.TerminalConnection);
    FailNext(db::FaultSite::kLock, 1);  // the only lock taken is the new begin's
    // With the last argument true, the write goes to disk and a new exclusive transaction is
    // begun. Here the begin's lock fails, but the answer is still true because the value is on
    // disk; the failure only goes to the log.
    EXPECT_TRUE(WriteTerminalParameter(query, u"COD", u"5", true));
    // The hold is lost until a later renewing write.
    EXPECT_FALSE(state_.TerminalConnection.InTransaction());
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_TRUE(Contains(logged_[0].ToUtf8(), "could not begin its exclusive transaction"));
    EXPECT_EQ(OnDisk(u"COD"), "5");
    // The next renewing write takes the hold back.
    EXPECT_TRUE(WriteTerminalParameter(query, u"COD", u"6", true));
    EXPECT_TRUE(state_.TerminalConnection.InTransaction());
    EXPECT_EQ(OnDisk(u"COD"), "6");
}

TEST_F(TerminalParametersTest, AWriteWhoseCommitFailsAnswersFalseAndKeepsTheHold) {
    Query query(&state_.TerminalConnection);
    FailNext(db::FaultSite::kWrite, 1);  // the commit's first page write
    // The commit's failure gives false, with SQLite's disk I/O error text in lastError.
    EXPECT_FALSE(WriteTerminalParameter(query, u"COD", u"5", true));
    EXPECT_TRUE(Contains(query.lastError.ToUtf8(), "disk I/O error"));
    // The transaction is still open after the failed commit, so the connection keeps its exclusive
    // hold.
    EXPECT_TRUE(state_.TerminalConnection.InTransaction());
    // Nothing reached the file. The read through the same connection also sees 3, so the value 5
    // is not left pending in the open transaction either.
    EXPECT_EQ(OnDisk(u"COD"), "3");
    EXPECT_EQ(ReadTerminalParameter(query, u"COD"), Text(u"3"));
}

}  // namespace
}  // namespace wc
