// The database encryption as the client relies on it: a keyed file reads back
// only with its key, "" is a plain SQLite file, the key changes in place, and
// neither a wrong key nor a crash loses or exposes data.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "data/crypt_vfs.h"
#include "data/page_cipher.h"
#include "database_fixture.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

constexpr char kMarker[] = "MARKER-7f3a9c-PLAINTEXT";

class CryptVfsTest : public test::DatabaseTest {
protected:
    // A database with a table T of `rows` rows, each holding the marker text.
    void Create(const Text& path, const Text& key, int rows = 3) {
        DatabaseConnection connection;
        ASSERT_TRUE(connection.Open(path, key, 1000, false));
        Run(connection, u"Create Table T(A Integer Primary Key, B Text)");
        Run(connection, u"Begin Transaction");
        for (int i = 0; i < rows; ++i) {
            Run(connection, u"Insert Into T(B) Values('" + Text::FromUtf8(kMarker) + u"-" + IntText(i) + u"')");
        }
        Run(connection, u"Commit Transaction");
    }

    // Rows of T as a key reads them, or "<error> ..." when it cannot.
    std::string CountWith(const Text& path, const Text& key) {
        DatabaseConnection connection;
        if (!connection.Open(path, key, 1000, false)) return "<open failed>";
        return Value(connection, u"Select Count(*) From T");
    }

    bool SchemaReadableWith(const Text& path, const Text& key) {
        DatabaseConnection connection;
        EXPECT_TRUE(connection.Open(path, key, 1000, false));
        return connection.IsSchemaReadable();
    }
};

TEST_F(CryptVfsTest, AKeyedFileReadsBackOnlyWithItsKey) {
    Create(u"\\keyed.db", u"s3cret");
    std::string bytes = FileBytes(Host(u"\\keyed.db"));
    EXPECT_FALSE(Contains(bytes, kMarker));
    EXPECT_FALSE(Contains(bytes, "SQLite format 3"));
    EXPECT_TRUE(Contains(Shell(Host(u"\\keyed.db"), "select count(*) from T"), "file is not a database"));

    struct Case { const char16_t* key; bool readable; };
    const Case cases[] = {{u"s3cret", true}, {u"s3cret ", false}, {u"S3cret", false}, {u"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.key).ToUtf8());
        EXPECT_EQ(SchemaReadableWith(u"\\keyed.db", c.key), c.readable);
        if (c.readable) {
            EXPECT_EQ(CountWith(u"\\keyed.db", c.key), "3");
        } else {
            // What a wrong key gives at the first read: SQLITE_NOTADB, nothing else.
            std::string answer = CountWith(u"\\keyed.db", c.key);
            EXPECT_TRUE(Contains(answer, "file is not a database\n26:26")) << answer;
        }
    }
    // The wrong keys wrote nothing: the file still opens with its key.
    EXPECT_EQ(CountWith(u"\\keyed.db", u"s3cret"), "3");
}

TEST_F(CryptVfsTest, TheEmptyKeyMakesAnOrdinarySqliteFile) {
    Create(u"\\plain.db", u"");
    EXPECT_EQ(Shell(Host(u"\\plain.db"), "select count(*) from T"), "3");
    EXPECT_FALSE(SchemaReadableWith(u"\\plain.db", u"some key"));
    EXPECT_EQ(CountWith(u"\\plain.db", u""), "3");
}

TEST_F(CryptVfsTest, TheKeyChangesInPlaceInEveryDirection) {
    struct Case { const char16_t* from; const char16_t* to; };
    const Case cases[] = {{u"", u"first"}, {u"first", u"second"}, {u"second", u""}, {u"", u""}};
    Create(u"\\rekey.db", u"", 500);  // several chunks of the rewrite
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.from).ToUtf8() + " -> " + Text(c.to).ToUtf8());
        {
            DatabaseConnection connection;
            ASSERT_TRUE(connection.Open(u"\\rekey.db", c.from, 1000, false));
            ASSERT_TRUE(connection.ChangeKey(c.to));
            // The connection goes on under the new key.
            EXPECT_EQ(Value(connection, u"Select Count(*) From T"), "500");
            Run(connection, u"Insert Into T(B) Values('after')");
            Run(connection, u"Delete From T Where B = 'after'");
        }
        EXPECT_EQ(CountWith(u"\\rekey.db", c.to), "500");
        if (Text(c.from) != Text(c.to)) {
            EXPECT_FALSE(SchemaReadableWith(u"\\rekey.db", c.from));
        }
        std::string shell = Shell(Host(u"\\rekey.db"), "pragma integrity_check");
        if (Text(c.to).IsEmpty()) {
            EXPECT_EQ(shell, "ok");
        } else {
            EXPECT_TRUE(Contains(shell, "file is not a database")) << shell;
            EXPECT_FALSE(Contains(FileBytes(Host(u"\\rekey.db")), kMarker));
        }
        EXPECT_FALSE(fs::exists(Host(u"\\rekey.db-wcrekey")));
    }
}

TEST_F(CryptVfsTest, AKeyChangeIsRefusedInsideATransactionAndKeepsTheOldKey) {
    Create(u"\\busy.db", u"old");
    DatabaseConnection connection;
    ASSERT_TRUE(connection.Open(u"\\busy.db", u"old", 1000, true));
    EXPECT_FALSE(connection.ChangeKey(u"new"));
    connection.Close();
    EXPECT_EQ(CountWith(u"\\busy.db", u"old"), "3");
}

TEST_F(CryptVfsTest, AnEmptyKeyedDatabaseGetsItsHeaderWithTheFirstPage) {
    DatabaseConnection connection;
    ASSERT_TRUE(connection.Open(u"\\new.db", u"k", 1000, false));
    EXPECT_TRUE(connection.IsSchemaReadable());
    EXPECT_EQ(fs::file_size(Host(u"\\new.db")), 0u);
    ASSERT_TRUE(connection.ChangeKey(u"k2"));
    Run(connection, u"Create Table T(A)");
    connection.Close();
    EXPECT_EQ(CountWith(u"\\new.db", u"k2"), "0");
    EXPECT_FALSE(SchemaReadableWith(u"\\new.db", u"k"));
}

TEST_F(CryptVfsTest, KeyedFilesAreForTheirOwnerOnlyWhateverTheUmask) {
    const mode_t previous = ::umask(022);
    // A plain file that gets a key becomes its owner's alone as well; a key
    // taken away gives nothing back to others.
    struct Case { const char16_t* path; const char16_t* key; const char16_t* newKey; unsigned mode; };
    const Case cases[] = {{u"\\keyed.db", u"k", nullptr, 0600},
                          {u"\\plain.db", u"", nullptr, 0644},
                          {u"\\rekeyed.db", u"", u"k", 0600},
                          {u"\\unkeyed.db", u"k", u"", 0600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.path).ToUtf8());
        Create(c.path, c.key);
        if (c.newKey) {
            DatabaseConnection connection;
            ASSERT_TRUE(connection.Open(c.path, c.key, 1000, false));
            ASSERT_TRUE(connection.ChangeKey(c.newKey));
        }
        EXPECT_EQ(unsigned(fs::status(Host(c.path)).permissions()), c.mode);
        DatabaseConnection connection;
        ASSERT_TRUE(connection.Open(c.path, c.newKey ? c.newKey : c.key, 1000, false));
        Run(connection, u"Begin Transaction");
        Run(connection, u"Update T Set B = 'changed'");
        EXPECT_EQ(unsigned(fs::status(Host(Text(c.path) + u"-journal")).permissions()), c.mode);
        Run(connection, u"Rollback Transaction");
    }
    ::umask(previous);
}

// The journal holds the old images of the pages a transaction changes.
TEST_F(CryptVfsTest, JournalsOfKeyedFilesHoldNoPlaintext) {
    for (const char16_t* key : {u"", u"k"}) {
        SCOPED_TRACE(Text(key).ToUtf8());
        Text path = Text(u"\\journal") + key + u".db";
        Create(path, key);
        DatabaseConnection connection;
        ASSERT_TRUE(connection.Open(path, key, 1000, false));
        Run(connection, u"Begin Transaction");
        Run(connection, u"Update T Set B = 'changed'");
        std::string journal = FileBytes(Host(path + u"-journal"));
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(Contains(journal, kMarker), Text(key).IsEmpty());
        Run(connection, u"Rollback Transaction");
        EXPECT_EQ(Value(connection, u"Select Count(*) From T Where B Like 'MARKER%'"), "3");
    }
}

TEST_F(CryptVfsTest, TemporaryFilesAndVacuumWorkOnKeyedFiles) {
    Create(u"\\temp.db", u"k", 3000);
    DatabaseConnection connection;
    ASSERT_TRUE(connection.Open(u"\\temp.db", u"k", 1000, false));
    Run(connection, u"Pragma temp_store = 1");
    Run(connection, u"Pragma cache_size = 5");
    Run(connection, u"Create Temp Table U As Select A, B || hex(randomblob(50)) As C From T");
    EXPECT_EQ(Value(connection, u"Select Count(*) From (Select C From U Order By C Desc)"), "3000");
    EXPECT_EQ(Value(connection, u"Select Sum(A) From U"), "4501500");
    // A statement journal of a multi-row update that fails half-way.
    Run(connection, u"Create Unique Index I On T(B)");
    Query failing(&connection);
    EXPECT_FALSE(failing.Execute(u"Update T Set B = 'same' Where A > 1500"));
    EXPECT_EQ(Value(connection, u"Select Count(*) From T Where B = 'same'"), "0");
    Run(connection, u"Vacuum");
    EXPECT_EQ(Value(connection, u"Pragma integrity_check"), "ok");
    connection.Close();
    EXPECT_EQ(CountWith(u"\\temp.db", u"k"), "3000");
    EXPECT_FALSE(Contains(FileBytes(Host(u"\\temp.db")), kMarker));
}

TEST_F(CryptVfsTest, DatabasesKeepARollbackJournal) {
    for (const char16_t* key : {u"", u"k"}) {
        SCOPED_TRACE(Text(key).ToUtf8());
        Text path = Text(u"\\wal") + key + u".db";
        Create(path, key);
        DatabaseConnection connection;
        ASSERT_TRUE(connection.Open(path, key, 1000, false));
        EXPECT_EQ(Value(connection, u"Pragma journal_mode = WAL"), "delete");
        Run(connection, u"Insert Into T(B) Values('x')");
        EXPECT_FALSE(fs::exists(Host(path + u"-wal")));
    }
    // With exclusive locking SQLite could keep a log without shared memory:
    // the keyed file of the loop (4 rows now) refuses it and stays as it was.
    DatabaseConnection connection;
    ASSERT_TRUE(connection.Open(u"\\walk.db", u"k", 1000, false));
    Run(connection, u"Pragma locking_mode = EXCLUSIVE");
    EXPECT_NE(Value(connection, u"Pragma journal_mode = WAL"), "wal");
    connection.Close();
    EXPECT_EQ(CountWith(u"\\walk.db", u"k"), "4");
}

TEST_F(CryptVfsTest, AConnectionWithTheOldKeyStopsReadingAfterAnotherChangesIt) {
    Create(u"\\shared.db", u"one");
    DatabaseConnection reader;
    ASSERT_TRUE(reader.Open(u"\\shared.db", u"one", 1000, false));
    EXPECT_EQ(Value(reader, u"Select Count(*) From T"), "3");
    {
        DatabaseConnection writer;
        ASSERT_TRUE(writer.Open(u"\\shared.db", u"one", 1000, false));
        ASSERT_TRUE(writer.ChangeKey(u"two"));
    }
    std::string answer = Value(reader, u"Select Count(*) From T");
    EXPECT_TRUE(Contains(answer, "<error>")) << answer;
    Query write(&reader);
    EXPECT_FALSE(write.Execute(u"Insert Into T(B) Values('lost')"));
    EXPECT_EQ(CountWith(u"\\shared.db", u"two"), "3");
}

// --- Crashes, in a child process that is killed where it stands.

template <typename Body>
void RunAndKill(Body body) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        _exit(3);  // the body was meant to die before this
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(CryptVfsTest, AWriteKilledInsideATransactionLosesNoCommittedRow) {
    for (const char16_t* key : {u"", u"k"}) {
        SCOPED_TRACE(Text(key).ToUtf8());
        Text path = Text(u"\\crash") + key + u".db";
        Create(path, key, 100);
        RunAndKill([&] {
            DatabaseConnection connection;
            if (!connection.Open(path, key, 1000, false)) _exit(1);
            Query query(&connection);
            query.Execute(u"Pragma cache_size = 2");  // pages reach the file before the commit
            query.Execute(u"Begin Transaction");
            for (int i = 0; i < 2000; ++i) {
                query.Execute(u"Insert Into T(B) Values(hex(randomblob(200)))");
            }
            query.Execute(u"Update T Set B = 'overwritten' Where A <= 100");
            raise(SIGKILL);
        });
        EXPECT_TRUE(fs::exists(Host(path + u"-journal")));  // a hot journal is left
        DatabaseConnection connection;
        ASSERT_TRUE(connection.Open(path, key, 1000, false));
        EXPECT_EQ(Value(connection, u"Select Count(*) From T"), "100");
        EXPECT_EQ(Value(connection, u"Select Count(*) From T Where B Like 'MARKER%'"), "100");
        EXPECT_EQ(Value(connection, u"Pragma integrity_check"), "ok");
    }
}

using db::FaultSite;

TEST_F(CryptVfsTest, AKeyChangeKilledWhileCopyingIsFinishedByTheNextOpen) {
    Create(u"\\half.db", u"old", 2000);
    RunAndKill([&] {
        DatabaseConnection connection;
        if (!connection.Open(u"\\half.db", u"old", 1000, false)) _exit(1);
        db::SetFaultHookForTesting(
            [](FaultSite site, const char*) { return site == FaultSite::kRekeyCopy ? (raise(SIGKILL), 0) : 0; });
        connection.ChangeKey(u"new");
    });
    EXPECT_TRUE(fs::exists(Host(u"\\half.db-wcrekey")));
    EXPECT_EQ(CountWith(u"\\half.db", u"new"), "2000");
    EXPECT_FALSE(fs::exists(Host(u"\\half.db-wcrekey")));
    EXPECT_FALSE(SchemaReadableWith(u"\\half.db", u"old"));
    DatabaseConnection connection;
    ASSERT_TRUE(connection.Open(u"\\half.db", u"new", 1000, false));
    EXPECT_EQ(Value(connection, u"Pragma integrity_check"), "ok");
}

TEST_F(CryptVfsTest, AnUnfinishedRekeyImageIsDiscarded) {
    Create(u"\\stub.db", u"old");
    std::ofstream(Host(u"\\stub.db-wcrekey"), std::ios::binary) << std::string(3000, 'x');
    EXPECT_EQ(CountWith(u"\\stub.db", u"old"), "3");
    EXPECT_FALSE(fs::exists(Host(u"\\stub.db-wcrekey")));
}

TEST_F(CryptVfsTest, AKeyChangeThatFailsWhileCopyingLeavesTheNewKeyInForce) {
    Create(u"\\fail.db", u"old", 2000);
    DatabaseConnection connection;
    ASSERT_TRUE(connection.Open(u"\\fail.db", u"old", 1000, false));
    db::SetFaultHookForTesting(
        [](FaultSite site, const char*) { return site == FaultSite::kRekeyCopy ? SQLITE_IOERR_WRITE : SQLITE_OK; });
    EXPECT_FALSE(connection.ChangeKey(u"new"));
    db::SetFaultHookForTesting(nullptr);
    connection.Close();
    // The complete image is the file's truth: the next open finishes the copy.
    EXPECT_EQ(CountWith(u"\\fail.db", u"new"), "2000");
    EXPECT_FALSE(SchemaReadableWith(u"\\fail.db", u"old"));
}

// The counter a connection takes at its open reads what DatabaseWriteCount
// reads: every write transaction that any connection of the process ends on
// the file, keyed or plain, and nothing for a read. A closed connection holds
// none.
TEST_F(CryptVfsTest, TheHeldWriteCounterFollowsEveryConnectionOfTheFile) {
    for (const char16_t* key : {u"", u"s3cret"}) {
        SCOPED_TRACE(Text(key).ToUtf8());
        const Text path = Text(u"\\counted-") + IntText(Text(key).IsEmpty() ? 0 : 1) + u".db";
        Create(path, key);
        DatabaseConnection reader;
        DatabaseConnection writer;
        ASSERT_TRUE(reader.Open(path, key, 1000, false));
        ASSERT_TRUE(writer.Open(path, key, 1000, false));
        const std::atomic<std::uint64_t>* counter = reader.MainWriteCounter();
        ASSERT_NE(counter, nullptr);
        auto asked = [&] {
            std::uint64_t count = 0;
            EXPECT_TRUE(db::DatabaseWriteCount(*reader.HandleRef(), "main", &count));
            return count;
        };
        const std::uint64_t before = counter->load();
        EXPECT_EQ(asked(), before);
        struct Step { const char16_t* sql; std::uint64_t added; };
        const Step steps[] = {
            {u"Insert Into T(B) Values('x')", 1},
            {u"Select Count(*) From T", 0},
            {u"Update T Set B = 'y'", 1},
        };
        std::uint64_t expected = before;
        for (const Step& step : steps) {
            Run(writer, step.sql);
            expected += step.added;
            EXPECT_EQ(counter->load(), expected) << Text(step.sql).ToUtf8();
            EXPECT_EQ(asked(), expected) << Text(step.sql).ToUtf8();
        }
        Run(reader, u"Delete From T Where A = 1");
        EXPECT_EQ(counter->load(), expected + 1);
        EXPECT_EQ(writer.MainWriteCounter(), counter);
        reader.Close();
        EXPECT_EQ(reader.MainWriteCounter(), nullptr);
    }
}

// Material derived ahead from a file's header opens that file under that
// key and nothing else; a file without a keyed header prepares nothing.
TEST_F(CryptVfsTest, MaterialPreparedFromAFileHeaderServesOnlyThatFileAndKey) {
    Create(u"\\ahead.db", u"s3cret");
    Create(u"\\plain-ahead.db", u"");
    const std::string keyed = Host(u"\\ahead.db").string();
    const std::uint64_t usesBefore = db::PreparedKeyMaterialUses();
    struct Case {
        const char* name;
        std::string file;
        const char* key;
    };
    const Case nothingToPrepare[] = {
        {"missing file", Host(u"\\missing.db").string(), "s3cret"},
        {"plain file", Host(u"\\plain-ahead.db").string(), "s3cret"},
        {"a folder", Host(u"\\").string(), "s3cret"},
        {"the empty key", keyed, ""},
    };
    for (const Case& c : nothingToPrepare) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(db::PrepareFileKeyMaterial(c.file, c.key));
    }
    EXPECT_EQ(CountWith(u"\\plain-ahead.db", u""), "3");
    EXPECT_EQ(db::PreparedKeyMaterialUses(), usesBefore);

    ASSERT_TRUE(db::PrepareFileKeyMaterial(keyed, "s3cret"));
    EXPECT_EQ(CountWith(u"\\ahead.db", u"s3cret"), "3");
    EXPECT_EQ(db::PreparedKeyMaterialUses(), usesBefore + 1);

    // Prepared under a wrong key: the right key derives its own and opens
    // the file; the wrong key's material still shows it as the wrong key.
    ASSERT_TRUE(db::PrepareFileKeyMaterial(keyed, "S3cret"));
    EXPECT_EQ(CountWith(u"\\ahead.db", u"s3cret"), "3");
    EXPECT_EQ(db::PreparedKeyMaterialUses(), usesBefore + 1);
    EXPECT_FALSE(SchemaReadableWith(u"\\ahead.db", u"S3cret"));
    EXPECT_EQ(db::PreparedKeyMaterialUses(), usesBefore + 2);
}

// Reading the header ahead while a connection of this process holds the
// file's exclusive lock leaves the lock in place for other processes (a
// plain open and close of the file would have dropped it).
TEST_F(CryptVfsTest, PreparingFromAHeldFileKeepsItsLock) {
    Create(u"\\held.db", u"s3cret");
    DatabaseConnection holder;
    ASSERT_TRUE(holder.Open(u"\\held.db", u"s3cret", 1000, true));
    const std::string file = Host(u"\\held.db").string();
    ASSERT_TRUE(db::PrepareFileKeyMaterial(file, "s3cret"));
    db::ForgetPreparedKeyMaterial();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit 0 when another process holds a lock on SQLite's shared range.
        int fd = ::open(file.c_str(), O_RDONLY);
        struct flock probe {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000002;
        probe.l_len = 510;
        _exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the exclusive lock was lost";
    Run(holder, u"Insert Into T(B) Values('after')");
    holder.Close();
    EXPECT_EQ(CountWith(u"\\held.db", u"s3cret"), "4");
}

}  // namespace
}  // namespace wc
