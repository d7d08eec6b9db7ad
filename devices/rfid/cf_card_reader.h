// The two HF RFID readers on a CF card: CfRfidReader over CFReader.dll and
// CfAcgRfidReader over CFReaderACG.dll (cfreader_contract.h). The twins
// bind the same entry points (the ACG one also AbortContinuousRead) and
// speak one text command interface: every reader command empties the
// receive buffer, sends the command with its data text and fetches reply
// lines, each into a buffer of the caller's.
//
// A reader exists only while it is open: the open action makes it, binds
// its library and opens the channel and the reader, and the close action, a
// new open of the same kind and the end of the application state shut it
// down (reader, then channel, then the library). The application state
// keeps one pointer of each kind (CfReaderState); the CF reader goes first.
// Only the user-interface thread calls a reader; every call blocks it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/scanners/scanner_driver.h"
#include "platform/text.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

// What one command exchange came to.
enum class CfExchange { kAnswered, kNotSent, kNoAnswer };

class CfCardReader {
public:
    virtual ~CfCardReader() = default;
    CfCardReader(const CfCardReader&) = delete;
    CfCardReader& operator=(const CfCardReader&) = delete;

    bool IsAcg() const { return acg_; }
    const Text& LibraryName() const;

    // Empty when the library is loaded and every entry point bound, else
    // "Error loading <library>!\r\n" or "Error loading function '<name>'!\r\n"
    // followed by the system's text (the library then stays unloaded).
    Text LoadLibrary();

    // The channel: the port named (-2: the one DetectSerialPort finds) at
    // the baud code's rate (-2: the library finds it). False when OpenComm
    // failed.
    bool OpenChannel(int port, int baudCode);
    // DetectReader then OpenReader; a failure closes the channel again.
    bool OpenReaderOnChannel();
    // The last steps of an open: the ACG reader's configuration and its
    // continuous read stopped, continuous reception off, the time-out, the
    // receive buffer emptied.
    void FinishOpen(int timeout);
    // CloseReader, CloseComm, the library released.
    void Shutdown();

    // One command exchange: the receive buffer emptied, the command sent
    // with its data (cut to the data room), the first reply line fetched
    // into `reply` (with `wide` the room of the ACG's list, select, read and
    // write actions).
    CfExchange Command(const char* command, const Text& data, Text& reply, bool wide = true);
    // The next reply line of a command with several.
    bool NextLine(Text& reply, bool wide = true);
    // A raw command: both texts as their low 8 bits at their own length,
    // the buffer emptied first, no reply fetched.
    bool SendRaw(const Text& command, const Text& data);

    // The room of a data text and of a reply line.
    int DataRoom(bool wide = true) const { return acg_ && wide ? 511 : 255; }
    int ReplyRoom(bool wide = true) const { return DataRoom(wide) + 1; }

    // The port name of a port number: "COM<n>:" below 10, else
    // "\$device\COM<n>".
    static Text PortName(int port);
    // The rate of a baud code: 1 to 4 give 9600 to 57600, any other 9600.
    static std::int32_t BaudRate(int baudCode);

protected:
    explicit CfCardReader(bool acg) : acg_(acg) {}

private:
    template <class Function>
    Function Fn(std::size_t index) const {
        return library_.Entry<Function>(index);
    }

    bool acg_;
    VendorScannerLibrary library_;
};

class CfRfidReader final : public CfCardReader {
public:
    CfRfidReader() : CfCardReader(false) {}
};

class CfAcgRfidReader final : public CfCardReader {
public:
    CfAcgRfidReader() : CfCardReader(true) {}
};

// The application state's two CF readers, null while none of the kind is
// open. When the state goes, each open reader is shut down, CF first.
class CfReaderState final : public ApplicationPart {
public:
    ~CfReaderState() override;

    std::unique_ptr<CfRfidReader> CfReader;
    std::unique_ptr<CfAcgRfidReader> CfAcgReader;
};

CfReaderState& CfReaderStateOf(ApplicationState& app);

// Shuts the reader down and clears the pointer; nothing when it is null.
template <class Reader>
void ShutdownCfReader(std::unique_ptr<Reader>& reader) {
    if (!reader) return;
    reader->Shutdown();
    reader.reset();
}

}  // namespace wc
