// The actions on the connected scanner: the generic actions follow
// ScannerType, detection tries the families in order, and an external
// scanner on a pseudo-terminal, a loopback TCP peer or a Bluetooth socket
// delivers its labels to the page in front (the data variable written, the
// scan event run) only while a scan is requested.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "actions/action_families.h"
#include "actions/routine_page_fixture.h"
#include "devices/scanners/scanner_state.h"
#include "devices/scanners/scanners.h"
#include "platform/bluetooth_socket.h"
#include "platform/oem_info.h"
#include "support/extreme_numbers.h"
#include "support/serial_pair.h"

namespace wc {
namespace {

using test::Params;
using test::Quoted;

// The generic scanner action numbers the fixture unregisters after each test: 399 is the system
// flag action, and 409 to 415 are used below as connect, close, start, cancel, read, set
// symbologies and get symbologies.
constexpr int kScannerActionNumbers[] = {399, 409, 410, 411, 412, 413, 414, 415};

// A loopback listener for the TCP scanner's peer.
class TcpPeer {
public:
    // Port 0 lets the system choose a free port, read back through getsockname; a given port lets
    // a test listen where the scanner is already dialing. SO_REUSEADDR lets a port be bound again
    // soon after an earlier listener closed.
    explicit TcpPeer(int port = 0) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        socklen_t size = sizeof address;
        // A failed bind or listen is recorded as a test failure, but the object is still built.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 4) != 0) {
            ADD_FAILURE() << "no loopback listener: " << errno;
        }
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~TcpPeer() {
        CloseConnection();
        ::close(listener_);
    }
    int Port() const { return port_; }
    // Takes the scanner's next connection, waiting at most ten seconds.
    bool Accept() {
        CloseConnection();
        pollfd wait{listener_, POLLIN, 0};
        // poll returns 1 only when a connection is waiting; a timeout or an error returns false
        // without calling accept.
        if (::poll(&wait, 1, 10000) != 1) return false;
        connection_ = ::accept(listener_, nullptr, nullptr);
        return connection_ >= 0;
    }
    // A short send fails the test, since the reader must receive each label whole to cut it.
    void Send(const std::string& bytes) { ASSERT_EQ(::send(connection_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size())); }
    void CloseConnection() {
        // Resetting to -1 makes a second close, such as the destructor's after an explicit close,
        // do nothing.
        if (connection_ >= 0) ::close(connection_);
        connection_ = -1;
    }

private:
    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
};

// A port nothing listens on (for now).
int FreePort() {
    // The probe listener closes when it goes out of scope, so the returned port has nothing
    // listening on it until a test makes a TcpPeer there.
    TcpPeer probe;
    return probe.Port();
}

class ScannerActionsTest : public test::RoutinePageTest {
protected:
    ScannerActionsTest() {
        RegisterScannerActions();
        RegisterScanDrivers(DeviceDrivers());
        // Page 1's events run S_(6), whose trace action writes "scanned " joined with VAR(1), so
        // each delivered label shows in trace as "scanned <label>".
        Page(1, "P", 240, 320, {{"PAGEVN", test::Events({"S_(6)"})}});
        Action(1, -2, "S_(6)", 1, test::kTraceAction, "\"scanned \"" + test::kPlus + "VAR(1)");
        // The external scanner timing is process-wide; it is saved, shortened for these tests and
        // put back in the destructor.
        saved_ = ExternalScannerTiming();
        ExternalScannerTiming() = {10, 100, 10};
    }
    ~ScannerActionsTest() override {
        // The external scanner is dropped first, so none outlives the test while timing and
        // routines are restored.
        ScannerStateOf(app).External.reset();
        ExternalScannerTiming() = saved_;
        for (int n : kScannerActionNumbers) UnregisterActionRoutine(n);
        // A number that had a routine before the test gets it back; one that had none (an empty
        // routine from RoutineOf) is unregistered again.
        for (auto& [number, routine] : replaced_) {
            if (routine) {
                RegisterActionRoutine(number, routine);
            } else {
                UnregisterActionRoutine(number);
            }
        }
        // Clears the OEM text a detection test may have set.
        SetDeviceOemInfo(std::nullopt);
    }

    // Installs a routine for a family's action for this test only.
    void Fake(int number, ActionRoutine routine) {
        // Only the first replacement of a number saves the routine, so the destructor restores the
        // original rather than an earlier fake.
        if (!replaced_.count(number)) replaced_[number] = RoutineOf(number);
        RegisterActionRoutine(number, std::move(routine));
    }
    // Removes a routine for this test only, so a call reaches a family whose routine was never
    // built.
    void Unbuilt(int number) {
        if (!replaced_.count(number)) replaced_[number] = RoutineOf(number);
        UnregisterActionRoutine(number);
    }

    int& ScannerType() { return ScannerStateOf(app).ScannerType; }
    ExternalScanner* External() { return ScannerStateOf(app).External.get(); }

    // Handles the page's messages until the condition holds, waiting for the
    // scanner's thread; false after ten seconds without it.
    bool PumpUntil(const std::function<bool()>& done) {
        // The condition is checked before each pump, so one that already holds returns at once;
        // otherwise page messages are handled and the thread yields until it holds or ten seconds
        // pass.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            ui::PumpUntilIdle();
            std::this_thread::yield();
        }
        return true;
    }
    // Waits until the reader has cut `count` labels and their messages are handled.
    bool LabelsCut(std::uint64_t count) {
        // The reader counts every label it cuts, delivered or not, so this can be waited on when
        // no scan is requested and no trace line will appear; the extra pump lets messages posted
        // for those labels run before the test reads variables.
        bool cut = PumpUntil([&] { return External() && External()->LabelsCut() >= count; });
        ui::PumpUntilIdle();
        return cut;
    }
    bool Scanned(const std::string& label) {
        // Only the last trace line counts, so an earlier label already traced is not taken for the
        // new one.
        return PumpUntil([&] { return !trace.empty() && trace.back() == "scanned " + label; });
    }

    ExternalScannerTimes saved_;
    std::map<int, ActionRoutine> replaced_;
};

// The terminator parameter: a quoted carriage return, so labels end at \r.
const std::string kCr = Quoted("\r");

TEST_F(ScannerActionsTest, WithoutAConnectedFamilyEveryGenericActionFails) {
    struct Case {
        const char* name;
        int scannerType;
        int number;
        int code;
        const char* message;
        const char* errorId;
    };
    // ScannerType chooses the family: 0, 8 and 11 have none, so every action reports not
    // connected; 14 is the external scanner, which refuses read and symbology calls with ids of
    // its own; type 6's read reaches routine 426, removed below, giving -10.
    const Case cases[] = {
        {"none: close", 0, 410, -912, "Not connected!", "1.1453"},
        {"none: start", 0, 411, -912, "Not connected!", "1.1454"},
        {"none: cancel", 0, 412, -912, "Not connected!", "1.1460"},
        {"none: read", 0, 413, -912, "Not connected!", "1.1461"},
        {"none: set symbologies", 0, 414, -912, "Not connected!", "1.1462"},
        {"none: get symbologies", 0, 415, -912, "Not connected!", "1.1465"},
        {"type 8 is no family", 8, 411, -912, "Not connected!", "1.1454"},
        {"type 11 is no family", 11, 410, -912, "Not connected!", "1.1453"},
        {"external: read", 14, 413, -917, "This function is not supported in Serial Barcode!", "1.2178"},
        {"external: set symbologies", 14, 414, -917, "This function is not supported in Serial Barcode!", "1.2179"},
        {"external: get symbologies", 14, 415, -917, "This function is not supported in Serial Barcode!", "1.2180"},
        {"external without a scanner: start", 14, 411, -912, "Not connected!", "1.2174"},
        {"external without a scanner: cancel", 14, 412, -912, "Not connected!", "1.2176"},
        {"Unitech: set symbologies", 5, 414, -917, "Function not supported!", "1.1466"},
        {"Unitech: get symbologies", 5, 415, -917, "Function not supported!", "1.1467"},
        {"CipherLab: set symbologies", 4, 414, -917, "Function not supported!", "1.1459"},
        {"a family routine not built", 6, 413, -10, "Action 426 ", "1.9000"},
        {"a family pair without a number of its own", 3, 414, -912, "API not initialized!", "1.1924"},
    };
    Unbuilt(426);
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            ScannerType() = c.scannerType;
            // Every action gets the same two variable parameters, whether its family reads them or
            // not.
            ActionError error = Run(form, c.number, Params({"VAR(1)", "VAR(2)"}));
            EXPECT_EQ(error.code, c.code) << c.name;
            EXPECT_TRUE(error.message.StartsWith(Text::FromUtf8(c.message))) << c.name << ": " << error.message.ToUtf8();
            EXPECT_EQ(error.errorId.ToUtf8(), c.errorId) << c.name;
            EXPECT_EQ(error.actionId, 77) << c.name;
            // Only the close (410) sets ScannerType to 0, even when it fails; every other failure
            // leaves the type as it was.
            EXPECT_EQ(ScannerType(), c.number == 410 ? 0 : c.scannerType) << c.name << ": only 410 resets it";
        }
        // Closing an external family without a scanner succeeds.
        ScannerType() = 14;
        // With type 14 but no external scanner, the close still returns 0.
        EXPECT_EQ(Run(form, 410, "").code, 0);
        EXPECT_EQ(ScannerType(), 0);
    });
}

// Each fake records itself as number(parameters), plus "+constant" when the call carries one, and
// fails unless its number is succeedAt.
TEST_F(ScannerActionsTest, DetectionTriesTheFamiliesInOrderThenTheOemText) {
    // The order the first detection must follow; 382 is removed below, so it is missing from the
    // expected tries.
    const int order[] = {375, 390, 382, 358, 417, 502, 422, 472, 523, 560, 581, 588, 616};
    std::vector<std::string> tried;
    int succeedAt = 0;
    auto family = [&](int number) {
        return [&, number](ActionCallReader& action) {
            tried.push_back(std::to_string(number) + "(" + action.Parameters().ToUtf8() + ")" +
                            (action.Args().constant ? "+" + std::to_string(action.Args().constant) : ""));
            if (number == succeedAt) {
                action.Succeed();
            } else {
                action.Fail(-801, u"no library", u"1.0");
            }
            return 0;
        };
    };
    for (int number : order) Fake(number, family(number));
    // An unbuilt family adds no trace entry, and detection goes on to 358.
    Unbuilt(382);  // a routine not built yet is a failed try
    // 423 and 494 are outside the detection order: 423 closes family 6 before a new connect, and
    // 494 is reached through the OEM text.
    Fake(423, family(423));
    Fake(494, family(494));
    OnPage([&](CMyFormDlg& form) {
        SetDeviceOemInfo(Text(u"Generic PC"));
        // "Generic PC" selects no family, so once every family fails the connect reports -910 and
        // leaves the type at 0; the families see "()" whatever parameters 409 got.
        ActionError error = Run(form, 409, Params({"", "ignored"}));
        EXPECT_EQ(error.code, -910);
        EXPECT_EQ(error.message.ToUtf8(), "No supported scanner found or error connecting to scanner!");
        EXPECT_EQ(error.errorId.ToUtf8(), "1.1452");
        EXPECT_EQ(ScannerType(), 0);
        // 358 is the only family called with a constant, 1.
        EXPECT_EQ(tried, (std::vector<std::string>{"375()", "390()", "358()+1", "417()", "502()", "422()", "472()",
                                                   "523()", "560()", "581()", "588()", "616()"}));

        tried.clear();
        succeedAt = 422;
        // Success at 422 ends the walk there, and ScannerType becomes 6.
        EXPECT_EQ(Run(form, 409, "0").code, 0);
        EXPECT_EQ(ScannerType(), 6);
        EXPECT_EQ(tried.back(), "422()");

        // Connecting again closes family 6 first; the OEM text finds an M3.
        tried.clear();
        succeedAt = 494;
        // The padded OEM text leads to 494 as the last try, and ScannerType becomes 10.
        SetDeviceOemInfo(Text(u"  mm3 Sky"));
        EXPECT_EQ(Run(form, 409, "-1").code, 0);
        // The close of family 6 runs first and gets the connect's parameter "-1" unchanged.
        EXPECT_EQ(tried.front(), "423(-1)") << "the close gets the call as it is";
        EXPECT_EQ(tried.back(), "494()");
        EXPECT_EQ(ScannerType(), 10);
    });
}

// Bad serial settings fail with -601 before any port opens, so ScannerType and External stay
// unset; a missing port fails later, at the open, with -602.
TEST_F(ScannerActionsTest, TheSerialLineIsCheckedBeforeAnyPortOpens) {
    struct Case {
        const char* name;
        std::string params;
        int code;
        const char* message;
        const char* errorId;
    };
    // Kind 1 is serial, with the \r terminator, 0 and an empty fourth parameter, then the port,
    // baud index, data bits code, one stop bit and parity code.
    auto serial = [](const char* port, const char* baud, const char* bits, const char* parity) {
        return Params({"1", kCr, "0", "", port, baud, bits, "1", parity});
    };
    const Case cases[] = {
        {"baud index 0", serial("3", "0", "2", "1"), -601, "Invalid baud rate specified!", "1.2169"},
        {"baud index 16", serial("3", "16", "2", "1"), -601, "Invalid baud rate specified!", "1.2169"},
        {"data bits 8 is no code", serial("3", "7", "8", "1"), -601, "Invalid data bits specified!", "1.2170"},
        {"parity 4", serial("3", "7", "2", "4"), -601, "Invalid parity specified!", "1.2171"},
        {"a missing port", serial("5", "7", "2", "1"), -602, "Error connecting to scanner!\r\n", "1.2172"},
        {"a parallel port is not checked", serial("-1", "0", "9", "9"), -602, "Error connecting to scanner!\r\n",
         "1.2172"},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            ActionError error = Run(form, 409, c.params);
            EXPECT_EQ(error.code, c.code) << c.name;
            EXPECT_TRUE(error.message.StartsWith(Text::FromUtf8(c.message))) << c.name << ": " << error.message.ToUtf8();
            EXPECT_EQ(error.errorId.ToUtf8(), c.errorId) << c.name;
            EXPECT_EQ(ScannerType(), 0) << c.name;
            EXPECT_EQ(External(), nullptr) << c.name;
        }
    });
}

// Every kind, port number, baud index and stop-bit count a project gives
// the connect, at the extremes: none crashes or waits without bound (no
// such port exists, and a TCP port of the loopback refuses at once).
TEST_F(ScannerActionsTest, ExtremeNumbersAreServedOrRefused) {
    OnPage([&](CMyFormDlg& form) {
        const std::vector<std::string> serial = {"1", kCr, "0", "", "3", "7", "2", "1", "1"};
        // Kind 3 is TCP, with the loopback address and port 1, where nothing listens and the
        // connect is refused at once.
        const std::vector<std::string> tcp = {"3", kCr, "0", Quoted("127.0.0.1"), "1"};
        // Each row names a label, the action, its base parameter list and the index of the piece
        // varied; the first function runs the connect and returns its code, the second closes with
        // 410 after each run.
        test::RunExtremeRows({{"kind", 409, serial, 0},
                              {"serial port", 409, serial, 4},
                              {"baud index", 409, serial, 5},
                              {"stop bits", 409, serial, 7},
                              {"TCP port", 409, tcp, 4}},
                             [&](int number, const std::vector<std::string>& pieces) {
                                 return Run(form, number, test::JoinedPieces(pieces)).code;
                             },
                             [&] { Run(form, 410, ""); });
    });
}

TEST_F(ScannerActionsTest, PortNumbersNameTheirDevicePaths) {
    // SerialPair(3) makes a COM3: device under DeviceRoot; renaming it to $device/COM12 puts it
    // where port 12 is looked up.
    test::SerialPair com3(3);
    ASSERT_TRUE(com3.Ready());
    // Ports from 10 on live under \$device, without a colon.
    std::filesystem::create_directory(DeviceRoot() / "$device");
    std::filesystem::rename(DeviceRoot() / "COM3:", DeviceRoot() / "$device" / "COM12");
    test::SerialPair lpt(9);
    // Port 9's pair is renamed LPT2:, the device port -2 opens.
    std::filesystem::rename(DeviceRoot() / "COM9:", DeviceRoot() / "LPT2:");
    OnPage([&](CMyFormDlg& form) {
        // Port 12 with baud index 13 opens the renamed device, showing two-digit ports are found
        // under $device without a colon.
        EXPECT_EQ(Run(form, 409, Params({"1", kCr, "0", "", "12", "13", "2", "1", "1"})).code, 0);
        EXPECT_EQ(ScannerType(), 14);
        // A second connect while type 14 is connected, giving only kind and port, still succeeds.
        EXPECT_EQ(Run(form, 409, Params({"1", kCr, "0", "", "-2"})).code, 0) << "LPT2:";
        EXPECT_EQ(Run(form, 410, "").code, 0);
        EXPECT_EQ(ScannerType(), 0);
        EXPECT_EQ(External(), nullptr);
    });
}

TEST_F(ScannerActionsTest, ASerialScannerDeliversLabelsOnlyWhileAScanIsRequested) {
    test::SerialPair com3(3);
    ASSERT_TRUE(com3.Ready());
    auto write = [&](const std::string& bytes) {
        ASSERT_EQ(::write(com3.Master(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    };
    OnPage([&](CMyFormDlg& form) {
        SetVar(1, u"old");
        // Connects COM3 with baud index 7, data bits code 2, one stop bit and parity code 1.
        ASSERT_EQ(Run(form, 409, Params({"1", kCr, "0", "", "3", "7", "2", "1", "1"})).code, 0);
        EXPECT_EQ(ScannerType(), 14);
        // Before any start the reader still cuts this label, counted as 1, but writes no variable
        // and runs no event.
        write("early\r");
        ASSERT_TRUE(LabelsCut(1));
        EXPECT_EQ(Var(1), "old") << "no scan was requested";

        EXPECT_EQ(Run(form, 411, Params({"VAR(1)", "VAR(2)"})).code, 0);
        // "45" has no terminator and stays buffered until the next write completes "456".
        write("123\r45");
        ASSERT_TRUE(Scanned("123"));
        write("6\r");
        ASSERT_TRUE(Scanned("456")) << "joined across two chunks";
        EXPECT_EQ(Var(1), "456");
        EXPECT_EQ(trace, (std::vector<std::string>{"scanned 123", "scanned 456"}));

        EXPECT_EQ(Run(form, 412, "").code, 0);
        write("late\r");
        // Four labels are cut by now: early, 123, 456 and late; the last comes after the cancel
        // and is dropped.
        ASSERT_TRUE(LabelsCut(4));
        EXPECT_EQ(Var(1), "456") << "the scan was cancelled";
        EXPECT_EQ(trace.size(), 2u);

        // The close resets the type and destroys the external scanner.
        EXPECT_EQ(Run(form, 410, "").code, 0);
        EXPECT_EQ(ScannerType(), 0);
        EXPECT_EQ(External(), nullptr);
    });
}

TEST_F(ScannerActionsTest, ATcpScannerReconnectsAfterThePeerCloses) {
    TcpPeer peer;
    OnPage([&](CMyFormDlg& form) {
        // The peer listens before the connect; Accept then confirms the reader dialed it.
        ASSERT_EQ(Run(form, 409, Params({"3", kCr, "0", Quoted("127.0.0.1"), std::to_string(peer.Port())})).code, 0);
        EXPECT_EQ(ScannerType(), 14);
        ASSERT_TRUE(peer.Accept());
        EXPECT_EQ(Run(form, 411, Params({"VAR(1)"})).code, 0);
        peer.Send("A1\r");
        ASSERT_TRUE(Scanned("A1"));
        // Closing the peer's side makes the reader dial again, which the next Accept waits for.
        peer.CloseConnection();
        ASSERT_TRUE(peer.Accept()) << "the reader connects again";
        peer.Send("B2\r");
        ASSERT_TRUE(Scanned("B2"));
        // The scan request outlives the reconnect: no second 411 is needed for B2 to be delivered.
        EXPECT_EQ(Var(1), "B2");
    });
}

TEST_F(ScannerActionsTest, ABackgroundConnectSucceedsBeforeThePeerIsThere) {
    // The port is chosen with nothing listening, so the reader cannot reach a peer at first.
    const int port = FreePort();
    OnPage([&](CMyFormDlg& form) {
        // With 1 in the third place the connect returns success although nothing listens yet; the
        // peer is only created after the scan starts.
        ActionError error = Run(form, 409, Params({"3", Quoted("#"), "1", Quoted("127.0.0.1"), std::to_string(port)}));
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(ScannerType(), 14);
        EXPECT_EQ(Run(form, 411, Params({"VAR(1)"})).code, 0);
        TcpPeer peer(port);
        ASSERT_TRUE(peer.Accept()) << "the reader keeps trying";
        // "#" ends the label, as \r does in the other tests.
        peer.Send("C3#");
        ASSERT_TRUE(Scanned("C3"));
    });
}

// Bluetooth sockets: none on this machine, or a local socket pair.
class TestBluetooth final : public BluetoothSocketFactory {
public:
    TestBluetooth() { SetBluetoothSocketFactory(this); }
    ~TestBluetooth() override {
        SetBluetoothSocketFactory(nullptr);
        if (peer >= 0) ::close(peer);
    }
    int Connect(std::uint64_t address) override {
        addresses.push_back(address);
        int pair[2];
        if (!available || ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
            // errno is set before returning -1 because the connect's error message reports the
            // errno number.
            errno = EAFNOSUPPORT;
            return -1;
        }
        peer = pair[1];
        return pair[0];
    }
    bool available = false;
    int peer = -1;
    std::vector<std::uint64_t> addresses;
};

TEST_F(ScannerActionsTest, BluetoothWithoutBluetoothFailsAndWithItDelivers) {
    TestBluetooth bluetooth;
    OnPage([&](CMyFormDlg& form) {
        // Kind 2 is Bluetooth with the address as quoted text, which the connect turns into the
        // 48-bit number checked after the second connect.
        const std::string params = Params({"2", kCr, "0", Quoted("00:11:22:33:44:55")});
        ActionError error = Run(form, 409, params);
        // The failed socket gives -702, with the errno value inside the message, and leaves no
        // scanner behind.
        EXPECT_EQ(error.code, -702);
        EXPECT_EQ(error.message.ToUtf8(),
                  "Error connecting to scanner!\r\nError creating the socket: " + std::to_string(EAFNOSUPPORT) + "!");
        EXPECT_EQ(error.errorId.ToUtf8(), "1.2172");
        EXPECT_EQ(ScannerType(), 0);
        EXPECT_EQ(External(), nullptr);

        bluetooth.available = true;
        ASSERT_EQ(Run(form, 409, params).code, 0);
        EXPECT_EQ(bluetooth.addresses.back(), 0x001122334455ull);
        EXPECT_EQ(Run(form, 411, Params({"VAR(1)"})).code, 0);
        ASSERT_EQ(::write(bluetooth.peer, "BT\r", 3), 3);
        ASSERT_TRUE(Scanned("BT"));
    });
}

TEST_F(ScannerActionsTest, TheSystemFlagActionOnlyLogs) {
    OnPage([&](CMyFormDlg& form) {
        // 399 returns without touching the error record, which keeps the fixture's -9 and
        // "before".
        ActionError error = Run(form, 399, "1");
        EXPECT_EQ(error.code, -9) << "the error record is left alone";
        EXPECT_EQ(error.message.ToUtf8(), "before");
    });
}

}  // namespace
}  // namespace wc
