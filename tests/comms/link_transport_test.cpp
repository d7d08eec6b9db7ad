// The transports: port names and serial settings on a pseudo-terminal, the
// GSM dial, address forms, and Bluetooth through a replaced socket factory.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <termios.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "comms/link_channel.h"
#include "comms/sync_server_link.h"
#include "shell/application_state.h"
#include "platform/clock.h"
#include "support/link_test_peer.h"
#include "support/serial_pair.h"
#include "support/temp_root.h"
#include "support/text_printer.h"

namespace wc::link {
namespace {

// Checks the transports under `LinkChannel`. Pure conversions are tested first: COM names, baud
// and data-bit codes, dotted IPv4 and Bluetooth addresses, and termios settings. Then GSM dialling
// and hang-up run through a pseudo-terminal whose master end `LinkTestPeer` plays as the modem.
// Bluetooth identification runs through `PairSocketFactory`, installed with
// `SetBluetoothSocketFactory`, so `SyncServerLink` gets one end of a socket pair and the device is
// played on the other. The Bluetooth test puts the clock and factory back to nullptr at its end.
TEST(LinkTransportTest, PortNamesAndSerialCodes) {
    EXPECT_EQ(ComPortName(9), u"COM9:");
    // From port 10 the device-path form is used; port 9 still uses "COMn:".
    EXPECT_EQ(ComPortName(10), u"\\$device\\COM10");
    EXPECT_EQ(BaudRateFromCode(4), 9600);
    EXPECT_EQ(BaudRateFromCode(9), 115200);
    // Codes 0 and 10 lie outside the table and give 0.
    EXPECT_EQ(BaudRateFromCode(0), 0);
    EXPECT_EQ(BaudRateFromCode(10), 0);
    EXPECT_EQ(DataBitsFromCode(1), 7);
    EXPECT_EQ(DataBitsFromCode(2), 8);
    EXPECT_EQ(DataBitsFromCode(3), 0);
}

TEST(LinkTransportTest, DottedAddresses) {
    struct Case {
        const char16_t* server;
        bool dotted;
    } cases[] = {
        {u"127.0.0.1", true}, {u"10.1.255.0", true}, {u"10.1.256.0", false}, {u"10.1.2", false},
        {u"10..1.2", false}, {u"1.2.3.4.5", false}, {u"server.local", false}, {u"1.2.3.x", false},
    };
    // Only the result is checked; `address` just receives the octets. An octet over 255, three or
    // five parts, an empty part and letters are all refused.
    for (const Case& c : cases) {
        std::uint8_t address[4];
        EXPECT_EQ(ParseDottedAddress(c.server, address), c.dotted) << Text(c.server).ToUtf8();
    }
}

TEST(LinkTransportTest, BluetoothAddressWithOrWithoutColons) {
    // The colons are optional and hex digits may be either case; the six bytes fill the low 48
    // bits in order.
    EXPECT_EQ(BluetoothAddressFromText(u"00:11:22:AA:bb:CC"), 0x001122AABBCCull);
    EXPECT_EQ(BluetoothAddressFromText(u"001122AABBCC"), 0x001122AABBCCull);
}

TEST(LinkTransportTest, SerialSettingsReachThePort) {
    test::TempRoot root;
    test::SerialPair pair(2);
    ASSERT_TRUE(pair.Ready());
    struct Case {
        SerialSettings settings;
        bool parity;
        bool odd;
        bool twoStopBits;
        tcflag_t size;
    } cases[] = {
        {{9600, 8, u"EVEN", 1}, true, false, false, CS8},
        {{9600, 7, u"ODD", 2}, true, true, true, CS7},
        {{9600, 8, u"even", 1}, false, false, false, CS8},  // the comparison is exact
    };
    for (const Case& c : cases) {
        termios tio{};
        // Flow control and CR mapping start switched on so the checks below show that
        // `ApplySerialSettings` clears them.
        tio.c_cflag = CS8 | CRTSCTS;
        tio.c_iflag = IXON | IXOFF | ICRNL;
        ApplySerialSettings(tio, c.settings);
        EXPECT_EQ((tio.c_cflag & PARENB) != 0, c.parity);
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.parity);
        EXPECT_EQ((tio.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    }
    // A pseudo-terminal keeps its own parity and size, but takes the rate.
    int port = -1;
    ASSERT_EQ(OpenSerialPort(ComPortName(2), cases[0].settings, port), PortOpenStatus::Opened);
    termios tio{};
    ASSERT_EQ(tcgetattr(port, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
    ::close(port);
    int fd = -1;
    // No pair was made for port 7, so opening it fails.
    EXPECT_EQ(OpenSerialPort(ComPortName(7), {}, fd), PortOpenStatus::NotOpened);
}

TEST(LinkTransportTest, GsmDialResults) {
    test::TempRoot root;
    test::SerialPair pair(4);
    ASSERT_TRUE(pair.Ready());
    struct Case {
        const char* name;
        const char16_t* phone;
        const char* modemAnswer;  // nullptr: silent
        int result;
    } cases[] = {
        {"connect", u"123", "\r\nCONNECT 9600\r\n", 0},
        {"busy", u"123", "\r\nBUSY\r\n", 12},
        {"no carrier split", u"123", "\r\nNO CAR", 12},
        {"no number", u"", nullptr, 10},
        {"silent modem", u"123", nullptr, 13},
    };
    test::LinkTestPeer modem(pair.Master());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkChannel channel(LinkFlavour::Sync);
        channel.Parameters().linkType = kLinkGsm;
        channel.Parameters().port = 4;
        channel.Parameters().phone = c.phone;
        channel.Parameters().timeout = 0;  // four empty waits pass quickly
        channel.ResetSequences();
        ASSERT_TRUE(channel.OpenLinkComPort());
        auto answering = std::async(std::launch::async, [&] {
            char init[7];
            // The modem first expects the init command "ATE0V1\r" and answers OK.
            if (!modem.ReadBytes(init, 7) || std::string(init, 7) != "ATE0V1\r") return false;
            modem.WriteBytes("\r\nOK\r\n");
            // With no number no dial command is sent, and `DialGsmModem` returns 10.
            if (std::u16string_view(c.phone).empty()) return true;
            std::string dial(8, '\0');
            if (!modem.ReadBytes(dial.data(), 8) || dial != "ATDT123\r") return false;
            if (c.modemAnswer) modem.WriteBytes(c.modemAnswer);
            // The split case sends "NO CARRIER" in two writes, so the dial must join reads; it
            // still gives 12, as BUSY does.
            if (std::string(c.name) == "no carrier split") modem.WriteBytes("RIER\r\n");
            return true;
        });
        // The one-second read time-out applies to the dial itself.
        channel.Parameters().timeout = 1;
        channel.SetPortReadTimeout(1);
        EXPECT_EQ(channel.DialGsmModem(), c.result);
        EXPECT_TRUE(answering.get());
        // Closing lets the next case open port 4 again.
        channel.CloseTransport();
    }
}

TEST(LinkTransportTest, GsmHangUpWaitsForNoCarrierThenResetsTheModem) {
    test::TempRoot root;
    test::SerialPair pair(4);
    ASSERT_TRUE(pair.Ready());
    test::LinkTestPeer modem(pair.Master());
    LinkChannel channel(LinkFlavour::Sync);
    channel.Parameters().linkType = kLinkGsm;
    channel.Parameters().port = 4;
    channel.Parameters().timeout = 1;
    ASSERT_TRUE(channel.OpenLinkComPort());
    channel.SetPortReadTimeout(1);
    // Marking the channel connected by hand makes `HangUp` wait for NO CARRIER and then send
    // "ATZ\r".
    channel.connected = true;
    auto answering = std::async(std::launch::async, [&] {
        modem.WriteBytes("\r\nNO CARRIER\r\n");
        char reset[4];
        return modem.ReadBytes(reset, 4) && std::string(reset, 4) == "ATZ\r";
    });
    channel.HangUp();
    EXPECT_TRUE(answering.get());
    EXPECT_FALSE(channel.connected);
    EXPECT_FALSE(channel.IsOpen());
}

// Hands out one end of a socket pair for every connect and plays the
// device on the other end from its own thread.
class PairSocketFactory final : public BluetoothSocketFactory {
public:
    // The destructor joins so the device thread never outlives the factory.
    ~PairSocketFactory() override { Join(); }
    int Connect(std::uint64_t deviceAddress) override {
        // The previous device thread is joined first; assigning to a joinable `std::thread` would
        // call `std::terminate`.
        Join();
        address = deviceAddress;
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return -1;
        // The device thread gets `ends[1]`, and `onConnect` closes it; the link gets `ends[0]`. It
        // returns -1 if the pair cannot be made.
        device_ = std::thread(onConnect, ends[1]);
        return ends[0];
    }
    void Join() {
        if (device_.joinable()) device_.join();
    }
    std::function<void(int)> onConnect;
    std::uint64_t address = 0;

private:
    std::thread device_;
};

TEST(BluetoothLinkTest, IdentifiesThroughTheSocketFactoryAndReadsHaveALimit) {
    test::TempRoot root;
    FakeClock clock;
    SetClock(&clock);
    PairSocketFactory factory;
    SetBluetoothSocketFactory(&factory);
    ApplicationState app;
    app.LoadDefaultConnectionTexts();
    SyncLinkSettings settings;
    settings.linkType = kLinkBluetooth;
    settings.server = u"00:11:22:33:44:55";
    settings.timeout = 1;
    settings.password = u"pw";

    std::atomic<bool> answered{false};
    factory.onConnect = [&](int fd) {
        test::LinkTestPeer device(fd, false);
        answered = device.AnswerIdentification(u"pw", true, u"");
        ::close(fd);
    };
    SyncServerLink link(&app, settings, nullptr, nullptr);
    EXPECT_EQ(link.Identify(), 0);
    // Joining before reading `answered` makes sure the device thread has finished setting it.
    factory.Join();
    EXPECT_TRUE(answered);
    // The server text with colons has been turned into the address the factory was asked for.
    EXPECT_EQ(factory.address, 0x001122334455ull);

    // A device that takes the request and never answers: the read gives up
    // after the time-out instead of blocking for ever.
    factory.onConnect = [](int fd) {
        test::LinkTestPeer device(fd, false);
        device.Read();
        char byte;
        ::recv(fd, &byte, 1, 0);  // until the client closes
        ::close(fd);
    };
    SyncServerLink silent(&app, settings, nullptr, nullptr);
    EXPECT_EQ(silent.Identify(), 6);
    // The text is the same as a silent TCP server gives at a one-second time-out.
    EXPECT_EQ(silent.LastError(), u"Didn't received confirmation! (no answer within 1 s)");
    factory.Join();
    SetBluetoothSocketFactory(nullptr);
    SetClock(nullptr);
}

}  // namespace
}  // namespace wc::link
