// A project for the tests of the synchronisation context, the command
// dialog and the runs: a headless screen on the fake clock, a temporary
// device root with \ToPC and \ToPDA, the application state with the
// definition database \Main.WPR (MFSYN, MFTAB, MFTBC, MFIND, MFODB) and the data
// database \Main.WDB, a network whose answers the test sets and whose calls
// it reads, and message boxes recorded.
#pragma once

#include <filesystem>
#include <future>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/query.h"
#include "foundation/file_compression.h"
#include "support/link_test_peer.h"
#include "foundation/text_cipher.h"
#include "shell/application_state.h"
#include "support/packed_bytes.h"
#include "support/temp_root.h"
#include "support/ui_fixture.h"
#include "platform/network_connection.h"
#include "sync/sync_progress_dialog.h"

namespace wc::test {

// A scripted fake for NetworkConnections. Connect, Release, Dial, HangUp and ActiveDialConnections
// each append one line to `calls`, so a test can assert the exact order of network calls. The
// public fields below set what each call returns and are read at call time, so a test may change
// them between steps.
class FakeSyncNetwork final : public NetworkConnections {
public:
    std::vector<NetworkDestination> Destinations() override { return destinations; }
    // Logs as "connect <network> <waitMs>". It always writes handle 11 and connectStatus, even
    // when connectCallSucceeds is false, so a test can give the caller a failed call that still
    // carries a status.
    bool Connect(const Text& network, int waitMs, NetworkHandle* handle, unsigned* status) override {
        calls.push_back("connect " + network.ToUtf8() + " " + std::to_string(waitMs));
        *handle = 11;
        *status = connectStatus;
        return connectCallSucceeds;
    }
    // Logged as "release 11", or "release 11 cached" when the caller asks to keep the link; it
    // always reports success.
    bool Release(NetworkHandle handle, bool cache) override {
        calls.push_back("release " + std::to_string(handle) + (cache ? " cached" : ""));
        return true;
    }
    // Not logged, so code that polls the status adds nothing to `calls` however often it asks.
    unsigned ConnectionStatus(NetworkHandle) override { return connectStatus; }
    // Logs entry, phone, user and password joined by spaces, which lets a test check that the
    // password reached the dialer deciphered. The handle written is dialHandle even when
    // dialSucceeds is false.
    bool Dial(const DialParameters& parameters, NetworkHandle* handle) override {
        calls.push_back("dial " + parameters.entryName.ToUtf8() + " " + parameters.phoneNumber.ToUtf8() + " " +
                        parameters.userName.ToUtf8() + " " + parameters.password.ToUtf8());
        *handle = dialHandle;
        return dialSucceeds;
    }
    // Logged with the handle it got, so a test can tell whether the dialed handle (22) or the
    // connected one (11) was hung up.
    bool HangUp(NetworkHandle handle) override {
        calls.push_back("hang up " + std::to_string(handle));
        return hangUpSucceeds;
    }
    // Logged as "list". It returns whatever the test put in `active`, which lets a test pretend a
    // dial connection is already up.
    std::vector<DialConnection> ActiveDialConnections() override {
        calls.push_back("list");
        return active;
    }

    std::vector<NetworkDestination> destinations;
    // Starts out connected, so a plain Connect works with no setup.
    unsigned connectStatus = kNetworkStatusConnected;
    bool connectCallSucceeds = true;
    std::vector<DialConnection> active;
    bool dialSucceeds = true;
    NetworkHandle dialHandle = 22;
    bool hangUpSucceeds = true;
    std::vector<std::string> calls;
};

// The fake clock for the test's own thread (dialog timers pass at once);
// other threads (the keep-alive of pooled links) wait until they are woken,
// so they never move the test's time.
class TestThreadClock final : public Clock {
public:
    // The thread that builds the fixture becomes the owner; only its sleeps and waits move the
    // fake time.
    explicit TestThreadClock(FakeClock& clock) : clock_(clock), owner_(std::this_thread::get_id()) {}
    std::int64_t NowUnixMillis() override { return clock_.NowUnixMillis(); }
    std::uint32_t TickCount() override { return clock_.TickCount(); }
    void Sleep(std::uint32_t milliseconds) override {
        // On any other thread the sleep returns at once and the clock does not move.
        if (std::this_thread::get_id() == owner_) clock_.Sleep(milliseconds);
    }
    bool WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, std::uint32_t milliseconds,
                 const std::function<bool()>& ready) override {
        // The owner's waits go through the fake clock, so its timeouts can pass without real time
        // passing.
        if (std::this_thread::get_id() == owner_) return clock_.WaitFor(wake, lock, milliseconds, ready);
        // Other threads ignore the timeout and block until `ready` holds. Returning true is
        // therefore always correct for them, since they only get past this line once `ready` is
        // true.
        wake.wait(lock, ready);
        return true;
    }

private:
    FakeClock& clock_;
    std::thread::id owner_;
};

// SetUp installs the thread clock, the fake network and a message recorder. It makes ToPC and
// ToPDA, fills `app` with project Main, opens \Main.WPR and \Main.WDB, and creates the five
// definition tables empty. Tests then add profiles with AddProfile, build contexts with
// MakeContext and script a server with ServeSessions.
class SyncContextTest : public UiTest {
protected:
    // The thread clock goes before the base drains the queue: the base's
    // own fake clock serves that last drain.
    ~SyncContextTest() override { SetClock(&clock); }

    void SetUp() override {
        // threadClock_ wraps the base's `clock`, so the test thread still drives the same fake
        // time the base uses.
        SetClock(&threadClock_);
        SetNetworkConnections(&network);
        // Every message box is recorded in `messages` and answered with 1, so no run blocks on a
        // box.
        SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            messages.push_back(text.ToUtf8());
            return 1;
        });
        std::filesystem::create_directories(root_.path() / "ToPC");
        std::filesystem::create_directories(root_.path() / "ToPDA");
        // The default connection texts are loaded before the fields below are set, so these
        // assignments take precedence.
        app.LoadDefaultConnectionTexts();
        app.ProgramFolder = u"\\";
        app.MainProjectName = u"Main";
        app.TerminalNumber = u"7";
        app.DeviceIdentifier = u"00000000000001";
        app.IdentificationText = u"003abc V4.0.0";
        app.SyncFilePaths.toPdaTransfer = u"\\ToPDA\\TRD_A_B.txt";
        app.SyncFilePaths.log = u"\\LogSinc.txt";
        app.ProjectConnection = std::make_unique<DatabaseConnection>();
        // A failed ASSERT returns from SetUp early, and the definition tables below are then never
        // created.
        ASSERT_TRUE(app.ProjectConnection->Open(u"\\Main.WPR", u"", 1000, false));
        app.DataConnection = std::make_unique<DatabaseConnection>();
        ASSERT_TRUE(app.DataConnection->Open(u"\\Main.WDB", u"", 1000, false));
        // The definition tables start empty; each test inserts only the profile and table rows it
        // needs.
        Run(*app.ProjectConnection,
            u"Create Table MFSYN (SYNNUM INTEGER, SYNTIP TEXT, SYNPRT TEXT, SYNBDR TEXT, SYNPAR TEXT, SYNDTB TEXT, "
            u"SYNSTB TEXT, SYNFLX TEXT, SYNTMO TEXT, SYNTNT TEXT, SYNTMW TEXT, SYNREC TEXT, SYNALT TEXT, "
            u"SYNNOM TEXT, SYNSRV TEXT, SYNTEL TEXT, SYNUSR TEXT, SYNPWD TEXT, SYNMPW TEXT, SYNCMG TEXT, "
            u"SYNENC TEXT)");
        Run(*app.ProjectConnection,
            u"Create Table MFTAB (TABIDO INTEGER, TABTAB TEXT, TABIDP INTEGER, TABSYN TEXT, TABFLT TEXT, "
            u"TABFVR TEXT)");
        Run(*app.ProjectConnection,
            u"Create Table MFTBC (TBCIDO INTEGER, TBCCOL TEXT, TBCTYP INTEGER, TBCSIZ TEXT, TBCDEC TEXT, "
            u"TBCKEY INTEGER, TBCORD INTEGER, TBCSYN TEXT, TBCTPD INTEGER, TBCMSK TEXT, TBCIMK TEXT, "
            u"TBCTPC INTEGER)");
        Run(*app.ProjectConnection,
            u"Create Table MFIND (INDIDI INTEGER, INDIDO INTEGER, INDTBL TEXT, INDCOL TEXT, INDWAY INTEGER, "
            u"INDORD INTEGER)");
        Run(*app.ProjectConnection,
            u"Create Table MFODB (ODBIDP INTEGER, ODBNUM INTEGER, ODBTYP INTEGER, ODBODB TEXT, ODBDBN TEXT, "
            u"ODBOUS TEXT, ODBOPW TEXT, ODBOLP TEXT, ODBPRT TEXT, ODBCST TEXT, ODBLTM TEXT, ODBRTM TEXT, "
            u"ODBUAQ TEXT, ODBNLO TEXT, ODBPRF TEXT, ODBPTH TEXT)");
    }
    void TearDown() override {
        // The fake network is unregistered here because `network` is a field of this fixture and
        // will be destroyed with it.
        SetNetworkConnections(nullptr);
        app.DataConnection.reset();
        app.ProjectConnection.reset();
    }

    // A fatal assertion in a helper ends only the helper, so the calling test goes on; the SQL and
    // the database error are printed with the failure.
    static void Run(DatabaseConnection& connection, const Text& sql) {
        Query query(&connection);
        ASSERT_TRUE(query.Execute(sql)) << sql.ToUtf8() << ": " << query.lastError.ToUtf8();
    }
    // A failed statement gives "<error> " plus the message instead of aborting, so a comparison
    // fails and shows why. Two rows of two cells come out as "C1|Y;C2|Y".
    static std::string Rows(DatabaseConnection& connection, const Text& sql) {
        Query query(&connection);
        if (!query.Execute(sql)) return "<error> " + query.lastError.ToUtf8();
        std::string out;
        for (query.MoveFirst(); !query.IsEof(); query.MoveNext()) {
            if (!out.empty()) out += ";";
            for (int c = 0; c < query.ColumnCount(); ++c) out += (c ? "|" : "") + query.GetFieldText(c).ToUtf8();
        }
        return out;
    }

    // A profile: link type, server, port, connection name, mode; the
    // passwords are stored enciphered as the project keeps them.
    struct Profile {
        // Defaults to 1, the number MakeContext uses by default.
        int number = 1;
        Text linkType = u"3";
        Text server = u"127.0.0.1";
        Text port;
        Text connectionName;
        Text connectionMode;
        // Stored enciphered into SYNMPW by AddProfile; it matches the password the scripted server
        // expects in ServeSessions.
        Text serverPassword = u"link-password";
        Text dialUpPassword = u"dial-secret";
        Text receive = u"S";
        Text encrypted = u"0";
    };
    // Writes one MFSYN row in the table's column order, with fixed values in the columns this
    // struct does not cover. dialUpPassword goes into SYNPWD and serverPassword into SYNMPW, both
    // enciphered with StoredPasswordKey, so the code under test must decipher them before use.
    void AddProfile(const Profile& p) {
        Run(*app.ProjectConnection,
            u"Insert Into MFSYN Values(" + IntText(p.number) + u", '" + p.linkType + u"', '" + p.port +
                u"', '', 'NONE', '8', '1', 'HW', '2', '0', '', '" + p.receive + u"', 'S', '" + p.connectionName +
                u"', '" + p.server + u"', '', 'dialer', '" + EncipherText(p.dialUpPassword, StoredPasswordKey()) +
                u"', '" + EncipherText(p.serverPassword, StoredPasswordKey()) + u"', '" + p.connectionMode + u"', '" +
                p.encrypted + u"')");
    }

    // A context as the actions prepare it.
    std::unique_ptr<SyncProgressDialog> MakeContext(const Text& number = u"1", bool hidden = true) {
        // Sets up only what the actions set: the application, whether the dialog is hidden (by
        // default it is) and the profile number as text.
        auto context = std::make_unique<SyncProgressDialog>();
        context->app = &app;
        context->hidden = hidden;
        context->profileNumber = number;
        return context;
    }

    // Paths are relative to the temporary device root.
    void WriteFile(const std::string& relative, const std::string& bytes) { root_.WriteFile(relative, bytes); }
    std::string ReadFile(const std::string& relative) { return root_.ReadFile(relative); }
    bool Exists(const std::string& relative) { return root_.Exists(relative); }

    // The LZMA form of some bytes and back, with the client's own compressor.
    std::string Compressed(const std::string& bytes) { return test::Compressed(root_, bytes); }
    // Reverses Compressed, so a test can compare what the client sent against plain bytes.
    std::string Decompressed(const std::string& packed) { return test::Decompressed(root_, packed); }

    // The server for a number of sessions, one after the other, on its own
    // thread: a synchronisation takes every file the client sends and sends
    // back `answerFiles`; a listing ("38") answers the names of `serverFiles`
    // that the mask names exactly; a fetch ("36") sends that file. What each
    // session asked is kept in `requests`, the files it received in
    // `received` (decompressed).
    struct ServerScript {
        // The file name is the key; the value is the plain bytes, which are compressed before the
        // session starts.
        std::map<std::string, std::string> answerFiles;
        std::map<std::string, std::string> serverFiles;
        std::vector<std::string> requests;
        std::map<std::string, std::string> received;
    };
    // The files are compressed on the calling thread, before the worker starts. The worker holds
    // `script` by reference, so the script must outlive the returned future, and `requests` and
    // `received` should only be read after get(). The future yields false at the first step the
    // peer fails, and true once all `sessions` are served.
    std::future<bool> ServeSessions(ServerScript& script, int sessions) {
        std::map<std::string, std::string> packedAnswers, packedFiles;
        for (auto& [name, bytes] : script.answerFiles) packedAnswers[name] = Compressed(bytes);
        for (auto& [name, bytes] : script.serverFiles) packedFiles[name] = Compressed(bytes);
        // The packed maps are copied into the task, so the caller's locals may go out of scope
        // while it runs.
        return std::async(std::launch::async, [this, &script, sessions, packedAnswers, packedFiles] {
            for (int session = 0; session < sessions; ++session) {
                // Each session opens with the identification exchange, using the password profiles
                // store by default; a client sending any other password ends the script.
                if (!peer_.Accept() || !peer_.AnswerIdentification(u"link-password", true, u"")) return false;
                PeerFrame request = peer_.ReadRequest();
                if (!request.ok) return false;
                // The first request of a session is logged with its whole payload; later upload
                // requests are cut to 20 characters.
                script.requests.push_back(request.code + " " + request.payload);
                if (request.code == "38") {
                    // The mask is the payload after its first character. Only an exact file name
                    // answers with that name; any other mask gets an empty listing.
                    std::string mask = request.payload.substr(1);
                    if (!peer_.Send("39", packedFiles.count(mask) ? mask : "") || !peer_.AnswerEnd()) return false;
                    continue;
                }
                if (request.code == "36") {
                    auto file = packedFiles.find(request.payload.substr(1));
                    if (file == packedFiles.end()) {
                        if (!peer_.Send("37", "No such file")) return false;
                        // After refusing an unknown file, the server reads the client's next frame
                        // and drops it before the next session.
                        peer_.ReadRequest();
                        continue;
                    }
                    // Every fetched file goes out under the fixed name FILE.BIN.LZM, and the
                    // client must answer "OK".
                    if (peer_.SendFile('R', "FILE.BIN.LZM", file->second).payload != "OK") return false;
                    if (!peer_.AnswerEnd()) return false;
                    continue;
                }
                // Upload loop: each "03" request brings one file, whose blocks are decompressed
                // and stored under the payload after its first 11 characters. "07" ends the
                // upload, and any other code fails the session.
                for (;;) {
                    if (request.code == "07") break;
                    std::string data;
                    int blocks = 0;
                    if (request.code != "03" || !peer_.ReceiveBlocks(data, blocks)) return false;
                    script.received[request.payload.substr(11)] = Decompressed(data);
                    request = peer_.ReadRequest();
                    if (!request.ok) return false;
                    script.requests.push_back(request.code + " " + request.payload.substr(0, 20));
                }
                // Answer files go out in key order, since the map is sorted, each under its name
                // plus ".LZM".
                for (const auto& [name, bytes] : packedAnswers) {
                    if (peer_.SendFile('R', name + ".LZM", bytes).payload != "OK") return false;
                }
                // The server's "07" closes the exchange before the session ends.
                if (!peer_.Send("07", "") || !peer_.AnswerEnd()) return false;
            }
            return true;
        });
    }

    // The server end of the link that the client under test connects to; ServeSessions drives it
    // from its own thread.
    test::LinkTestPeer peer_;
    // Initialised from the base's `clock`, which exists by the time this member is built.
    TestThreadClock threadClock_{clock};
    TempRoot root_;
    ApplicationState app;
    FakeSyncNetwork network;
    std::vector<std::string> messages;
};

}  // namespace wc::test
