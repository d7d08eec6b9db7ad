// The connection's open life, its SQL functions, and the online backup and
// restore between a connection and a file.
#include <sqlite3.h>

#include <vector>

#include "data/statement_cursor.h"
#include "database_fixture.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/power.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Adds nothing to DatabaseTest: each test runs under the base fixture's temporary root, and device
// paths such as "\\a.db" reach host files through Host.
class ConnectionTest : public test::DatabaseTest {};

TEST_F(ConnectionTest, OpenCloseAndReopenKeepTheirValues) {
    DatabaseConnection connection;
    // A folder that does not exist yet: the open fails but keeps its values.
    EXPECT_FALSE(connection.Open(u"\\later\\a.db", u"k", 1000, false));
    EXPECT_FALSE(connection.IsOpen());
    // Reopen takes no arguments, so it reuses the path, key and numbers kept from the failed Open;
    // creating the folder is the only change between the two calls.
    fs::create_directories(Host(u"\\later"));
    EXPECT_TRUE(connection.Reopen());
    Run(connection, u"Create Table T(A)");
    // Open on an open connection changes nothing.
    EXPECT_TRUE(connection.Open(u"\\other.db", u"", 1000, false));
    // The second Open returned true but the first file stays in use: no file was created for the
    // new path.
    EXPECT_FALSE(fs::exists(Host(u"\\other.db")));
    // A query finds the connection closed and opens it again.
    connection.Close();
    EXPECT_FALSE(connection.IsOpen());
    // Run goes through a Query, which finds the connection closed and opens it again with the kept
    // values before inserting, so IsOpen is true again afterwards.
    Run(connection, u"Insert Into T Values(1)");
    EXPECT_TRUE(connection.IsOpen());
    EXPECT_EQ(Value(connection, u"Select Count(*) From T"), "1");
}

TEST_F(ConnectionTest, AHeldExclusiveTransactionKeepsOthersOutUntilClose) {
    DatabaseConnection held;
    // With true as the last argument the connection opens inside an exclusive transaction, which
    // it holds until Close; the table and row written here stay uncommitted until then.
    ASSERT_TRUE(held.Open(u"\\held.db", u"k", 1000, true));
    EXPECT_TRUE(held.InTransaction());
    Run(held, u"Create Table T(A)");
    Run(held, u"Insert Into T Values(1)");

    DatabaseConnection other;
    ASSERT_TRUE(other.Open(u"\\held.db", u"k", 0, false));
    // A locked database is still one whose schema is readable.
    EXPECT_TRUE(other.IsSchemaReadable());
    // The read fails while the lock is held, and Value returns "<error> " followed by SQLite's
    // reason, which is what Contains looks for.
    EXPECT_TRUE(Contains(Value(other, u"Select Count(*) From T"), "database is locked"));

    held.Close();  // commits
    // The row written inside the held transaction is now visible to the other connection, so Close
    // committed rather than rolled back.
    EXPECT_EQ(Value(other, u"Select Count(*) From T"), "1");
}

// Descriptors of this process open on a file.
int OpenDescriptorsOn(const fs::path& file) {
    int count = 0;
    std::error_code error;
    // Each entry of /proc/self/fd is a link to what that descriptor has open. With the error_code
    // overloads, an unreadable directory gives 0, and an unreadable link gives an empty path that
    // matches nothing.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code ignored;
        if (fs::read_symlink(entry.path(), ignored) == file) ++count;
    }
    return count;
}

TEST_F(ConnectionTest, ClosingWhileAReaderStillStepsLetsItFinishAndThenLetsTheFileGo) {
    DatabaseConnection connection;
    ASSERT_TRUE(connection.Open(u"\\reading.db", u"", 1000, false));
    Run(connection, u"Create Table T(A)");
    Run(connection, u"Insert Into T Values(1),(2),(3)");
    // canonical resolves the host path the way the descriptor links show it, so the comparisons in
    // OpenDescriptorsOn can match.
    const fs::path file = fs::canonical(Host(u"\\reading.db"));
    // Before the reader there is exactly one descriptor: the connection's own handle.
    ASSERT_EQ(OpenDescriptorsOn(file), 1);

    StatementCursor reader;
    ASSERT_TRUE(reader.Open(&connection, u"Select A From T Order By A"));
    ASSERT_TRUE(reader.Step());
    // Close returns while the reader's statement is unfinished; IsOpen already reports closed
    // although the reader still uses the handle.
    connection.Close();
    EXPECT_FALSE(connection.IsOpen());
    // The reader still gets the rest of its rows.
    ASSERT_TRUE(reader.Step());
    EXPECT_EQ(reader.FieldText(0), u"2");
    // Closing the reader ends the last statement on the handle, and that is when the descriptor
    // goes away.
    reader.Close();
    // With the last statement gone the handle closes and the file is let go.
    EXPECT_EQ(OpenDescriptorsOn(file), 0);
    // The connection opens again as before.
    EXPECT_TRUE(connection.Reopen());
    // All three rows written before the Close are still there after Reopen.
    EXPECT_EQ(Value(connection, u"Select Count(*) From T"), "3");
}

TEST_F(ConnectionTest, OpeningShowsNoMessageWhenNumbersConvertAsExpected) {
    std::vector<Text> shown;
    // The handler collects every message text instead of showing it, and answers as if OK were
    // pressed.
    MessageBoxHandler previous = SetMessageBoxHandler([&](const Text& text, const Text&, unsigned) {
        shown.push_back(text);
        return kIdOk;
    });
    DatabaseConnection connection;
    EXPECT_TRUE(connection.Open(u"\\n.db", u"", 1000, false));
    // The old handler goes back before the check, so no handler is left referring to the local
    // vector after the test returns.
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ConnectionTest, ClientSqlFunctionsAndJsonAreAvailable) {
    DatabaseConnection connection;
    ASSERT_TRUE(connection.Open(u"\\f.db", u"k", 1000, false));
    struct Case { const char16_t* expression; const char* result; };
    // extractstring returns the field at a zero-based index, or "" when the index is negative or
    // past the end. An integer separator counts only its low 8 bits, so 315 = 256 + 59 acts as 59.
    // charact likewise reads 321 = 256 + 65 as 65. extractstringD reads the field as a number:
    // "2,5" gives 2.0 and "x" gives 0.0. setstring replaces one field and adds empty fields as
    // needed, so 'a' at index 2 becomes "a;;X".
    const Case cases[] = {
        {u"extractstring('a;b;c', 0, ';')", "a"},
        {u"extractstring('a;b;c', 2, ';')", "c"},
        {u"extractstring('a;b;c', 3, ';')", ""},
        {u"extractstring('abc', 0, ';')", "abc"},
        {u"extractstring('abc', 1, ';')", ""},
        {u"extractstring('a;b;c', 1, 59)", "b"},
        {u"extractstring('a;b;c', 1, 315)", "b"},      // low 8 bits of the integer
        {u"extractstring('x|y', 1, '|;')", "y"},       // first byte of a text
        {u"extractstring(NULL, 0, ';')", ""},
        {u"extractstring('ção;ü', 1, ';')", "ü"},
        {u"extractstring('a;b', -1, ';')", ""},
        {u"extractstringD('1.5;2,5', 1, ';')", "2.0"},
        {u"extractstringD('1.5;2,5', 0, ';')", "1.5"},
        {u"extractstringD('x;1', 0, ';')", "0.0"},
        {u"extractstringD(NULL, 0, ';')", "0.0"},
        {u"charact(65)", "A"},
        {u"charact(321)", "A"},
        {u"setstring('a;b;c', 1, 'X', ';')", "a;X;c"},
        {u"setstring('a', 2, 'X', ';')", "a;;X"},
        {u"setstring('a;b', 0, 'X', ';')", "X;b"},
        {u"setstring('a;b', 1, 'X', ';')", "a;X"},
        {u"setstring('a;b', 1, NULL, ';')", "a;"},
        {u"setstring(NULL, 1, 'X', ';')", ""},
        {u"setstring('a;b', -1, 'X', ';')", "a;b"},
        {u"json_extract('{\"a\":[1,2]}', '$.a[1]')", "2"},
    };
    for (const Case& c : cases) {
        // Value puts "Select " in front, and the streamed expression names the case that failed.
        EXPECT_EQ(Value(connection, u"Select " + Text(c.expression)), c.result) << Text(c.expression).ToUtf8();
    }
}

// A clock whose every pause lasts half an hour.
class JumpClock : public Clock {
public:
    std::int64_t NowUnixMillis() override { return ticks_; }
    std::uint32_t TickCount() override { return ticks_; }
    // Each pause adds 30 * 60 * 1000 = 1,800,000 ms to both readings without waiting, so two
    // pauses carry the clock past an hour.
    void Sleep(std::uint32_t) override { ticks_ += 30 * 60 * 1000; }

private:
    std::uint32_t ticks_ = 1000;
};

class BackupTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        SetClock(&fakeClock_);  // the pauses between steps take no time
        ASSERT_TRUE(source_.Open(u"\\source.db", u"src-key", 1000, false));
        Run(source_, u"Create Table T(A Integer Primary Key, B Text)");
        // Each of the two starting B values is the hex form of 300 random bytes, 600 characters;
        // the six doublings below go 2, 4, 8, 16, 32, 64, 128.
        Run(source_, u"Insert Into T(B) Select hex(randomblob(300)) From (Select 1 Union All Select 2)");
        for (int i = 0; i < 6; ++i) Run(source_, u"Insert Into T(B) Select B From T");  // 128 rows over some 20 pages
    }
    // fakeClock_ is destroyed with the fixture, so the clock is reset here rather than left
    // pointing at it.
    void TearDown() override { SetClock(nullptr); }

    FakeClock fakeClock_;
    DatabaseConnection source_;
};

TEST_F(BackupTest, ACopyRestoresTheSchemaItWasTakenFrom) {
    struct Case { bool useGivenKey; const char16_t* givenKey; const char16_t* fileKey; };
    // The first case passes no key, so the copy takes the source's key. The second gives an empty
    // key and so makes a plain file. The third keys the copy with "other".
    const Case cases[] = {{false, u"", u"src-key"}, {true, u"", u""}, {true, u"other", u"other"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.fileKey).ToUtf8());
        fs::remove(Host(u"\\copy.db"));
        ASSERT_TRUE(source_.Backup(u"", u"\\copy.db", 0, nullptr, nullptr, false, c.useGivenKey, c.givenKey));
        bool plain = Text(c.fileKey).IsEmpty();
        // The sqlite3 shell prints 128 only for a copy it can read, which is the plain one; for
        // keyed copies it prints an error.
        EXPECT_EQ(Shell(Host(u"\\copy.db"), "select count(*) from T") == "128", plain);
        {
            DatabaseConnection copy;
            ASSERT_TRUE(copy.Open(u"\\copy.db", c.fileKey, 1000, false));
            EXPECT_EQ(Value(copy, u"Select Count(*) From T"), "128");
        }
        // A is an integer primary key numbered from 1, so 10 of the 128 rows remain.
        Run(source_, u"Delete From T Where A > 10");
        // With the sixth argument true the copy runs the other way, from the file into the schema
        // named "main", bringing back all 128 rows.
        ASSERT_TRUE(source_.Backup(u"main", u"\\copy.db", 1, nullptr, nullptr, true, c.useGivenKey, c.givenKey));
        EXPECT_EQ(Value(source_, u"Select Count(*) From T"), "128");
        EXPECT_EQ(Value(source_, u"Pragma integrity_check"), "ok");
    }
    // The source keeps its own key after restores from files of other keys.
    source_.Close();
    // The shell still cannot read the source file, so the file is still keyed after three restores
    // from differently keyed files.
    EXPECT_TRUE(Contains(Shell(Host(u"\\source.db"), "select count(*) from T"), "file is not a database"));
    ASSERT_TRUE(source_.Open(u"\\source.db", u"src-key", 1000, false));
    EXPECT_EQ(Value(source_, u"Select Count(*) From T"), "128");
}

TEST_F(BackupTest, ARestoreFromAFileItCannotReadChangesNothing) {
    ASSERT_TRUE(source_.Backup(u"", u"\\copy.db", 0, nullptr, nullptr, false, true, u"right"));
    Run(source_, u"Delete From T Where A > 10");
    // A restore keyed with "wrong" cannot read the copy made with "right", so it fails and the
    // source keeps its 10 rows.
    EXPECT_FALSE(source_.Backup(u"", u"\\copy.db", 0, nullptr, nullptr, true, true, u"wrong"));
    EXPECT_EQ(Value(source_, u"Select Count(*) From T"), "10");
    EXPECT_TRUE(fs::exists(Host(u"\\copy.db")));  // a failed restore keeps its file
    // A backup into a folder that does not exist fails.
    EXPECT_FALSE(source_.Backup(u"", u"\\missing\\copy.db", 0, nullptr, nullptr, false, false, u""));
}

// Counts the idle-timer resets; the rest does nothing.
class CountingPower : public PowerService {
public:
    bool Reboot() override { return false; }
    int SetPowerState(PowerState) override { return 0; }
    void ResetIdleTimer() override { ++resets; }
    int resets = 0;
};

TEST_F(BackupTest, ProgressCountersAndIdleResetsFollowTheSteps) {
    CountingPower power;
    SetPowerService(&power);
    source_.backupProgressWanted = true;
    ASSERT_TRUE(source_.Backup(u"", u"\\copy.db", 1, nullptr, nullptr, false, false, u""));
    // The service is cleared before the checks, so the local power object is not left registered.
    SetPowerService(nullptr);
    // Stored after each step that did not finish the copy, 2 pages a step.
    int total = source_.backupTotalPages.load();
    EXPECT_GT(total, 10);
    EXPECT_EQ(source_.backupRemainingPages.load(), 2);
    // With 2 pages a step and 2 pages left at the last stored step, the total is even. For a total
    // of 22 the copy takes 11 steps; 10 of them do not finish it, which gives 10 resets, and (22 -
    // 1) / 2 = 10.
    EXPECT_EQ(power.resets, (total - 1) / 2);
}

TEST_F(BackupTest, TheHourCallbackFiresOnceAndACancelledCopyDeletesItsFile) {
    JumpClock clock;
    SetClock(&clock);
    // The callback gets only a void pointer, so the connection travels in Seen along with the call
    // count.
    struct Seen { DatabaseConnection* connection; int calls = 0; } seen{&source_};
    auto callback = [](void* argument) {
        auto* s = static_cast<Seen*>(argument);
        ++s->calls;
        // Asking for cancellation from inside the callback is what stops the copy and makes Backup
        // return false.
        s->connection->backupCancelRequest = true;
    };
    // Under JumpClock each pause between steps moves time on by half an hour, so an hour passes
    // after two pauses and the callback fires.
    EXPECT_FALSE(source_.Backup(u"", u"\\copy.db", 1, callback, &seen, false, false, u""));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(fs::exists(Host(u"\\copy.db")));
    // The next copy starts with the cancel request cleared.
    SetClock(&fakeClock_);
    EXPECT_TRUE(source_.Backup(u"", u"\\copy.db", 0, nullptr, nullptr, false, false, u""));
}

TEST_F(BackupTest, ACopyWhoseOtherSideStaysLockedGivesUp) {
    ASSERT_TRUE(source_.Backup(u"", u"\\copy.db", 0, nullptr, nullptr, false, false, u""));
    struct Case {
        const char* name;
        const char16_t* lockedFile;
        const char16_t* lockedKey;
        bool restore;
    };
    const Case cases[] = {
        {"restore from a locked file", u"\\copy.db", u"src-key", true},
        {"backup of a locked database", u"\\source.db", u"src-key", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseConnection locker;
        // The locker holds its exclusive transaction until it goes out of scope at the end of the
        // iteration.
        ASSERT_TRUE(locker.Open(c.lockedFile, c.lockedKey, 0, true));  // holds the exclusive lock
        JumpClock clock;
        // With JumpClock, any waiting measured on the clock runs out after a few pauses instead of
        // in real time.
        SetClock(&clock);
        EXPECT_FALSE(source_.Backup(u"", c.restore ? u"\\copy.db" : u"\\other.db", 0, nullptr, nullptr, c.restore,
                                    false, u""));
        SetClock(&fakeClock_);
    }
    EXPECT_EQ(Value(source_, u"Select Count(*) From T"), "128");
    // The failed backup leaves no target file behind.
    EXPECT_FALSE(fs::exists(Host(u"\\other.db")));
}

TEST_F(BackupTest, ARestoreFromAMissingFileFailsAndCreatesNothing) {
    // Restoring from a file that does not exist fails, and no empty file is created for it.
    EXPECT_FALSE(source_.Backup(u"", u"\\nothing.db", 0, nullptr, nullptr, true, false, u""));
    EXPECT_FALSE(fs::exists(Host(u"\\nothing.db")));
    EXPECT_EQ(Value(source_, u"Select Count(*) From T"), "128");
}

}  // namespace
}  // namespace wc
