// The CF card readers' binding, open and shutdown, and their command
// exchange; see cf_card_reader.h.
#include "devices/rfid/cf_card_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "devices/rfid/cfreader_contract.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Every entry point is bound, in this order, though the client calls only
// some of them: a library that lacks any one cannot be opened.
enum EntryPoint : std::size_t {
    // Each enumerator is the index of the name at the same position in kEntryPoints, and Fn(index)
    // fetches the entry the loader bound for that name, so a name added or moved needs its
    // enumerator moved alike.
    kDetectSerialPort, kOpenComm, kCloseComm, kEmptyCommRcvBuffer, kSetCommProtocol, kGetCommProtocol,
    kSetCommBaudRate, kGetCommBaudRate, kSetCommContRcv, kGetCommContRcv, kSetCommTimeout, kGetCommTimeout,
    kGetResumeState, kDetectReader, kOpenReader, kCloseReader, kResetReader, kSendCommand, kGetData,
    kSendCommandGetData, kGetDataTimeout, kSendCommandGetDataTimeout, kGetReaderType, kSetReaderConfig,
    kGetReaderConfig, kGetDeviceID, kSetBroadcast, kGetBroadcast, kGetStationID, kIsCommandAvailable,
    kGetDLLVersion, kAbortContinuousRead,
};
constexpr const char* kEntryPoints[] = {
    "DetectSerialPort", "OpenComm", "CloseComm", "EmptyCommRcvBuffer", "SetCommProtocol", "GetCommProtocol",
    "SetCommBaudRate", "GetCommBaudRate", "SetCommContRcv", "GetCommContRcv", "SetCommTimeout", "GetCommTimeout",
    "GetResumeState", "DetectReader", "OpenReader", "CloseReader", "ResetReader", "SendCommand", "GetData",
    "SendCommandGetData", "GetDataTimeout", "SendCommandGetDataTimeout", "GetReaderType", "SetReaderConfig",
    "GetReaderConfig", "GetDeviceID", "SetBroadcast", "GetBroadcast", "GetStationID", "IsCommandAvailable",
    "GetDLLVersion", "AbortContinuousRead",
};
// 32 names less one: the plain CF library is bound with the first 31 only, which holds only while
// AbortContinuousRead stays last.
constexpr std::size_t kCfEntryPoints = std::size(kEntryPoints) - 1;   // without AbortContinuousRead

constexpr int kPortNameRoom = 256;
// The ACG library's DetectSerialPort writes into a 512-byte buffer, the CF library's into 256.
constexpr int kAcgPortNameRoom = 512;
// The index of the one configuration byte FinishOpen zeroes; the other seven go back as
// GetReaderConfig gave them.
constexpr std::size_t kConfigByteCleared = 4;

// A line the library wrote into a buffer of `room` bytes, read up to its
// zero (or the room's end) through the ANSI code page.
Text ReplyText(const std::vector<char>& buffer) {
    // Without a zero the end is the buffer's end, so a line that fills all the room is still taken
    // whole.
    const char* end = std::find(buffer.data(), buffer.data() + buffer.size(), '\0');
    return AnsiToText(buffer.data(), static_cast<int>(end - buffer.data()), true);
}

}  // namespace

const Text& CfCardReader::LibraryName() const {
    // Static, so the reference returned stays valid after the call.
    static const Text cf(u"CFReader.dll");
    static const Text acg(u"CFReaderACG.dll");
    return acg_ ? acg : cf;
}

Text CfCardReader::LoadLibrary() {
    std::span<const char* const> names(kEntryPoints, acg_ ? std::size(kEntryPoints) : kCfEntryPoints);
    Text reason;
    int result = library_.Load(LibraryName(), names, u"Error loading " + LibraryName() + u"!\r\n", reason);
    if (result == kScannerOk) return Text();
    // Any result other than these two is reported as an entry point the library lacks, named by
    // the loader.
    if (result == kLibraryNotLoadable) return reason;
    // The loader's reason is the system's text for a name a library lacks.
    return u"Error loading function '" + Text::FromUtf8(library_.MissingEntryPoint()) + u"'!\r\n" +
           Text::FromUtf8(library_.MissingReason());
}

Text CfCardReader::PortName(int port) {
    // For example port 3 gives "COM3:" and port 12 gives "\$device\COM12".
    return port < 10 ? u"COM" + IntToText(port) + u":" : u"\\$device\\COM" + IntToText(port);
}

std::int32_t CfCardReader::BaudRate(int baudCode) {
    constexpr std::int32_t kRates[] = {9600, 19200, 38400, 57600};
    // Code 3 gives kRates[2], 38400; 0 or 5 fall back to 9600.
    return baudCode >= 1 && baudCode <= 4 ? kRates[baudCode - 1] : 9600;
}

bool CfCardReader::OpenChannel(int port, int baudCode) {
    std::vector<char> name(static_cast<std::size_t>(acg_ ? kAcgPortNameRoom : kPortNameRoom), '\0');
    if (port == -2) {
        Fn<decltype(&DetectSerialPort)>(kDetectSerialPort)(name.data());
        // The last byte is forced to zero so a name that fills the whole buffer still ends inside
        // it.
        name.back() = '\0';
    } else {
        NarrowCopyInto(PortName(port), name);
    }
    // With -2 the detect mode is used: flag 1 and no baud setting.
    if (baudCode == -2) return Fn<decltype(&OpenComm)>(kOpenComm)(name.data(), 1, nullptr) != 0;
    CfBaudSetting baud{BaudRate(baudCode), 0};
    // Flag 0 makes OpenComm read the rate from baud; a nonzero result means the channel opened.
    return Fn<decltype(&OpenComm)>(kOpenComm)(name.data(), 0, &baud) != 0;
}

bool CfCardReader::OpenReaderOnChannel() {
    // Only the low 8 bits of DetectReader's result name the reader kind.
    auto kind = static_cast<std::uint8_t>(Fn<decltype(&DetectReader)>(kDetectReader)());
    if (Fn<decltype(&OpenReader)>(kOpenReader)(kind, 0) != 0) return true;
    // Closing the channel here leaves nothing open after a failed reader open.
    Fn<decltype(&CloseComm)>(kCloseComm)();
    return false;
}

void CfCardReader::FinishOpen(int timeout) {
    if (acg_) {
        // Read, change one byte, write back: the rest of the configuration is kept as the reader
        // reports it.
        CfReaderConfig config = Fn<decltype(&GetReaderConfig)>(kGetReaderConfig)();
        config.bytes[kConfigByteCleared] = 0;
        Fn<decltype(&SetReaderConfig)>(kSetReaderConfig)(&config);
        Fn<decltype(&AbortContinuousRead)>(kAbortContinuousRead)();
    }
    Fn<decltype(&SetCommContRcv)>(kSetCommContRcv)(0);
    Fn<decltype(&SetCommTimeout)>(kSetCommTimeout)(timeout);
    // Emptying last drops whatever the reader sent during the steps above, so it is not taken as
    // the first command's reply.
    Fn<decltype(&EmptyCommRcvBuffer)>(kEmptyCommRcvBuffer)();
}

void CfCardReader::Shutdown() {
    // CloseReader and CloseComm are called only while entry points are bound; Unload runs either
    // way.
    if (library_.Loaded()) {
        Fn<decltype(&CloseReader)>(kCloseReader)();
        Fn<decltype(&CloseComm)>(kCloseComm)();
    }
    library_.Unload();
}

CfExchange CfCardReader::Command(const char* command, const Text& data, Text& reply, bool wide) {
    // One byte more than the data room, zero-filled: 512 bytes for the ACG's wide actions, else
    // 256, so the data stays zero-terminated.
    std::vector<char> bytes(static_cast<std::size_t>(DataRoom(wide)) + 1, '\0');
    NarrowCopyInto(data, bytes);
    // An earlier command's unread line is dropped so GetData returns this command's reply.
    Fn<decltype(&EmptyCommRcvBuffer)>(kEmptyCommRcvBuffer)();
    // A zero from SendCommand means not sent; no reply is fetched then.
    if (Fn<decltype(&SendCommand)>(kSendCommand)(command, bytes.data()) == 0) return CfExchange::kNotSent;
    return NextLine(reply, wide) ? CfExchange::kAnswered : CfExchange::kNoAnswer;
}

bool CfCardReader::NextLine(Text& reply, bool wide) {
    // 256 or 512 bytes, the size the contract gives GetData's buffer.
    std::vector<char> buffer(static_cast<std::size_t>(ReplyRoom(wide)), '\0');
    // On zero no line arrived and reply keeps its earlier text.
    if (Fn<decltype(&GetData)>(kGetData)(buffer.data()) == 0) return false;
    reply = ReplyText(buffer);
    return true;
}

bool CfCardReader::SendRaw(const Text& command, const Text& data) {
    // Both copies live until SendCommand returns, so the pointers passed stay valid.
    std::string commandBytes = NarrowCopy(command);
    std::string dataBytes = NarrowCopy(data);
    Fn<decltype(&EmptyCommRcvBuffer)>(kEmptyCommRcvBuffer)();
    return Fn<decltype(&SendCommand)>(kSendCommand)(commandBytes.c_str(), dataBytes.c_str()) != 0;
}

CfReaderState::~CfReaderState() {
    ShutdownCfReader(CfReader);
    ShutdownCfReader(CfAcgReader);
}

CfReaderState& CfReaderStateOf(ApplicationState& app) { return app.UpperParts.Get<CfReaderState>(); }

}  // namespace wc
