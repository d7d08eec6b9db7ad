// The external scanner: a barcode scanner outside the device that sends its
// labels as a byte stream over a serial or parallel port, a Bluetooth
// serial-port link or a TCP connection. One reader thread per object gathers
// the stream, cuts it into labels at the project's terminator and posts
// each label (message 1047, the text parked in lParam) to the message
// window while a scan is requested; labels that complete outside a scan
// request are dropped. The thread reopens a channel that dropped on its own.
//
// The ports and sockets come from the server link's transports: the serial
// settings through termios, TCP and Bluetooth connects through the same
// code (Bluetooth through the platform's socket factory). Every wait of the
// reader thread also watches a wake-up descriptor, so Close ends the thread
// at once (a Bluetooth connect under way is the one wait it cannot cut
// short) and joins it before the channel closes: no thread outlives the
// object it reads into. The text waiting for its terminator is bounded.
//
// Used on the user-interface thread (connects, StartScan, CancelScan,
// Close) and by its own reader thread. Not responsible for the message's
// handling: the form writes the label through the external scanner's
// adapter (external.cpp).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

// The pauses the reader works with. Process-wide; tests shorten them.
struct ExternalScannerTimes {
    int chunkPauseMs = 100;       // a pause this long ends a chunk
    int firstByteWaitMs = 3000;   // a serial chunk is empty after this long without data
    int reconnectWaitMs = 1000;   // between failed attempts to reopen the channel
};
ExternalScannerTimes& ExternalScannerTiming();

// The stream cut into labels at a terminator (empty: every chunk is one
// label). A label that does not end within kMaxPending characters is cut
// there and handed out as it is, so no text grows without bound.
class LabelCutter {
public:
    static constexpr int kMaxPending = 65536;

    explicit LabelCutter(Text terminator = Text()) : terminator_(std::move(terminator)) {}
    // The labels the chunk completes, in order; `cut` tells whether one of
    // them was cut at the bound.
    std::vector<Text> Add(const Text& chunk, bool& cut);
    const Text& Pending() const { return pending_; }

private:
    Text terminator_;
    Text pending_;
};

// The line of a serial or parallel port.
struct ExternalSerialLine {
    Text portName;          // a device path: "COM3:", "\$device\COM12", "LPT1:"
    int baudRate = 9600;
    int dataBits = 8;       // 7 or 8
    int stopBits = 1;       // 1 or 2; any other value keeps the port's setting
    Text parity = Text(u"NONE");  // "NONE", "EVEN" or "ODD"
    bool parallel = false;  // a parallel port: no line settings
};

class ExternalScanner {
public:
    enum Kind : int { kNone = 0, kSerial = 1, kBluetooth = 2, kTcp = 3 };

    ExternalScanner();
    virtual ~ExternalScanner();
    ExternalScanner(const ExternalScanner&) = delete;
    ExternalScanner& operator=(const ExternalScanner&) = delete;

    // Each opens the channel now (attempts times at most, one after the
    // other), or with `background` leaves the opening to the reader thread,
    // then starts the thread. 0, or the failure code with ErrorText set:
    // -602 the port does not open, -702 no Bluetooth socket can be made,
    // -703 a socket does not connect or the host is unknown, -915 the thread
    // does not start.
    int ConnectSerial(const ExternalSerialLine& line, const Text& terminator, bool background, int attempts);
    int ConnectBluetooth(const Text& address, const Text& terminator, bool background, int attempts);
    int ConnectTcp(const Text& host, int port, const Text& terminator, bool background);

    // Labels are posted to the window while a scan is requested; -912 "Not
    // connected!" before a connect.
    int StartScan(ui::WindowHandle window, const Text& dataReference);
    int CancelScan();
    // Ends the reader thread, then closes the channel; 0, or -604 when the
    // port's close failed.
    int Close();

    Text ErrorText() const;
    const Text& DataReference() const { return dataReference_; }
    Kind ChannelKind() const { return kind_; }
    bool Connected() const { return connected_; }
    bool ReaderRunning() const { return reader_.joinable(); }
    // Labels the reader has cut so far, posted or dropped.
    std::uint64_t LabelsCut() const { return labelsCut_.load(); }

private:
    int OpenSerial(int attempts);
    int OpenBluetooth(int attempts);
    int OpenTcp();
    int StartReader();
    void StopReader();
    void Run();
    std::string NextChunk();
    std::string ReadChunk(int firstWaitMs);
    void CloseChannel();
    void Adopt(int fd, bool isSocket);
    bool StopRequested() const { return stop_.load(); }
    void WaitForStop(int milliseconds);
    void SetError(const Text& text);
    int Fail(int code, const Text& text);
    void Prepare(const Text& terminator);

    mutable std::mutex errorLock_;
    Text errorText_;
    Text dataReference_;
    Kind kind_ = kNone;
    Text terminator_;
    ExternalSerialLine line_;
    Text bluetoothAddress_;
    Text host_;
    int tcpPort_ = 0;

    // The open port or socket (-1 when closed): the user-interface thread's
    // while no reader runs, the reader's while it runs.
    int fd_ = -1;
    bool isSocket_ = false;
    // Readable once a stop is asked for; every wait of the reader watches it.
    int wake_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> scanRequested_{false};
    std::atomic<bool> connected_{false};
    std::atomic<ui::WindowHandle> window_{ui::WindowHandle::None};
    std::atomic<std::uint64_t> labelsCut_{0};
};

// The external scanner's adapter in the form's driver registry (message
// 1047): the parked label is the scan, written through the data reference
// that the start-scan action sets; the scanner reports no symbology.
class ExternalScanAdapter final : public ScannerAdapter {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgExternalScan, *this); }
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Scan> FetchScan(const DriverMessage& message) override;
};

}  // namespace wc
