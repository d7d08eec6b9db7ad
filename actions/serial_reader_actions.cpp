// The actions 66 to 69 of the RFID controller on a port the project opened
// (action 49): change one configuration byte, read a tag's 8-byte id, read
// and write tag memory, each through the controller's binary frames
// (devices/rfid/serial_reader_frame.h). The port stays open on every path.
// Every failure site has its own error id; a step that reads has one for a
// failed read and one for nothing arriving.
#include <algorithm>
#include <cerrno>
#include <limits>

#include "actions/action_families.h"
#include "comms/port_slots.h"
#include "devices/rfid/serial_reader_frame.h"
#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// These command bytes are sent in requests, and each must come back as the first byte of the
// reply's body.
constexpr std::uint8_t kReadData = 0x05;
constexpr std::uint8_t kWriteData = 0x06;
constexpr std::uint8_t kTagSearch = 0x07;
constexpr std::uint8_t kWriteConfiguration = 0x36;
constexpr std::uint8_t kReadConfiguration = 0x37;
// A body that begins with this byte is an error reply; its second byte is the status.
constexpr std::uint8_t kErrorResponse = 0xFF;
// The configuration reply's body is one echo byte plus these 19 bytes, 20 in all.
constexpr std::size_t kConfigurationBytes = 19;
// Used as an index after subtracting 1, so the change lands in configuration[8].
constexpr std::size_t kChangedConfigurationByte = 9;   // the ninth of the 19

// The ids for failures before any exchange. badTimeout is empty for 66, which takes no time-out.
struct PortIds {
    const char16_t* badCom;
    const char16_t* badLpt;
    const char16_t* notOpen;
    const char16_t* badTimeout;
};

// The ids of one exchange's failures; a pair is (read failed, nothing came).
struct ExchangeIds {
    // Index 0 is the failure that carries the system's error text, and index 1 is the one without
    // it.
    const char16_t* write[2];
    const char16_t* header[2];
    const char16_t* length[2];
    const char16_t* body[2];
    const char16_t* afterBody[2];
    const char16_t* endAfterChecksum[2];
    const char16_t* noEndAfterChecksum;
    const char16_t* badByteAfterBody;
    const char16_t* errorResponse;
    // The configuration write and the data read pass length 0 to Expected, so their empty
    // wrongLength id is never reported. The configuration read shares 1.223 with wrongEcho.
    const char16_t* wrongLength;
    const char16_t* wrongEcho;
};

// Each action's ids run in the order of the fields, so a new field shifts every id after it.
constexpr PortIds kConfigurePort{u"1.206", u"1.530", u"1.207", u""};
constexpr ExchangeIds kReadConfigurationIds{{u"1.208", u"1.209"}, {u"1.210", u"1.211"}, {u"1.212", u"1.213"},
                                            {u"1.214", u"1.215"}, {u"1.216", u"1.217"}, {u"1.218", u"1.219"},
                                            u"1.220", u"1.221", u"1.222", u"1.223", u"1.223"};
constexpr ExchangeIds kWriteConfigurationIds{{u"1.224", u"1.225"}, {u"1.226", u"1.227"}, {u"1.228", u"1.229"},
                                             {u"1.230", u"1.231"}, {u"1.232", u"1.233"}, {u"1.234", u"1.235"},
                                             u"1.236", u"1.237", u"1.238", u"", u"1.239"};
constexpr PortIds kTagIdPort{u"1.240", u"1.531", u"1.241", u"1.242"};
constexpr ExchangeIds kTagIdIds{{u"1.243", u"1.244"}, {u"1.245", u"1.246"}, {u"1.247", u"1.248"},
                                {u"1.249", u"1.250"}, {u"1.251", u"1.252"}, {u"1.253", u"1.254"},
                                u"1.255", u"1.256", u"1.257", u"1.258", u"1.259"};
constexpr PortIds kReadPort{u"1.260", u"1.532", u"1.261", u"1.262"};
constexpr ExchangeIds kReadIds{{u"1.263", u"1.264"}, {u"1.265", u"1.266"}, {u"1.267", u"1.268"},
                               {u"1.269", u"1.270"}, {u"1.271", u"1.272"}, {u"1.273", u"1.274"},
                               u"1.275", u"1.276", u"1.277", u"", u"1.278"};
constexpr PortIds kWritePort{u"1.279", u"1.533", u"1.280", u"1.281"};
constexpr ExchangeIds kWriteIds{{u"1.282", u"1.283"}, {u"1.284", u"1.285"}, {u"1.286", u"1.287"},
                                {u"1.288", u"1.289"}, {u"1.290", u"1.291"}, {u"1.292", u"1.293"},
                                u"1.294", u"1.295", u"1.296", u"1.297", u"1.298"};

constexpr char16_t kInvalidAnswer[] = u"Invalid answer to a RFID command!";

// The search for a reply's header ends after the time the controller was
// given for its own work (its time-out, taken as milliseconds; a
// configuration exchange gets kConfigurationReplyMs) and one read time-out
// of the port more, so a port that sends only noise cannot hold the page.
constexpr int kConfigurationReplyMs = 1000;
// The sum is taken in long long and capped at the int maximum, so it cannot overflow. A negative
// port time-out counts as 0. For example, 1000 plus 500 gives 1500.
int HeaderLimit(const PortSlot& port, int controllerMs) {
    const long long limit = static_cast<long long>(controllerMs) + std::max(port.timeoutMs, 0);
    return static_cast<int>(std::min<long long>(limit, std::numeric_limits<int>::max()));
}
// Keeps the low 16 bits, as ValidTimeout checked them. For example, 65537 gives 1.
int ControllerTime(int timeout) { return static_cast<std::uint16_t>(timeout); }

// The open port a number names (0 to 39 COM, -1 to -9 LPT), or null with
// the failure set.
PortSlot* OpenPort(ActionCallReader& action, int number, const PortIds& ids) {
    PortSlots& slots = PortSlotsOf(ApplicationOf(action.Form()));
    PortSlot* slot = nullptr;
    if (number < 0) {
        // Compared without negating: -2147483648 has no positive twin.
        if (number < -static_cast<int>(slots.lpt.size())) {
            action.Fail(-601, Text(u"Invalid LPT port specified!"), Text(ids.badLpt));
            return nullptr;
        }
        // -1 maps to slot 0 and -2 to slot 1; number + 1 cannot overflow because number is
        // negative.
        slot = &slots.lpt[static_cast<std::size_t>(-(number + 1))];
    } else {
        if (number >= static_cast<int>(slots.com.size())) {
            action.Fail(-601, Text(u"Invalid COM port specified!"), Text(ids.badCom));
            return nullptr;
        }
        slot = &slots.com[static_cast<std::size_t>(number)];
    }
    if (!slot->IsOpen()) {
        action.Fail(-605, Text(u"Port not open!"), Text(ids.notOpen));
        return nullptr;
    }
    return slot;
}

// The timeout the controller gets: its low 16 bits, 1 to 65534.
bool ValidTimeout(ActionCallReader& action, int timeout, const PortIds& ids) {
    // Only the low 16 bits count, so 0 and 65535 are rejected. For example, 65536 is rejected and
    // 65537 passes as 1.
    std::uint16_t value = static_cast<std::uint16_t>(timeout);
    if (value >= 1 && value <= 0xFFFE) return true;
    action.Fail(-906, Text(u"Invalid value for timeout!"), Text(ids.badTimeout));
    return false;
}

// Returns the id pair of the step where the exchange stopped. The return after the switch covers a
// value outside the listed steps.
const char16_t* const* StepIds(const ExchangeIds& ids, SerialStep step) {
    switch (step) {
        case SerialStep::Write: return ids.write;
        case SerialStep::Header: return ids.header;
        case SerialStep::Length: return ids.length;
        case SerialStep::Body: return ids.body;
        case SerialStep::AfterBody: return ids.afterBody;
        case SerialStep::EndAfterChecksum: return ids.endAfterChecksum;
    }
    return ids.write;
}

// One exchange; the reply's body when it is not an error response, else
// nothing with the failure set (errorCode for an error response).
bool Exchange(ActionCallReader& action, const PortSlot& port, const std::string& request, int controllerMs,
              const ExchangeIds& ids, int errorCode, std::string& body) {
    // The header search is bounded by HeaderLimit, while each read uses the port's own time-out.
    SerialExchange exchange = ExchangeWithSerialReader(port.fd, port.timeoutMs, request, HeaderLimit(port, controllerMs));
    // The step's pair is used only for read failures; write failures take ids.write directly.
    const char16_t* const* stepIds = StepIds(ids, exchange.step);
    switch (exchange.outcome) {
        case SerialExchange::kReplied: break;
        case SerialExchange::kWriteFailed:
            action.Fail(-606, u"Error writing to a COM port!\r\n" + LastErrorText(false), Text(ids.write[0]));
            return false;
        case SerialExchange::kShortWrite:
            action.Fail(-606, Text(u"Error writing to a COM port!"), Text(ids.write[1]));
            return false;
        case SerialExchange::kReadFailed:
            action.Fail(-607, u"Error reading from a COM port!\r\n" + LastErrorText(false), Text(stepIds[0]));
            return false;
        case SerialExchange::kNothingCame:
            action.Fail(-607, Text(u"Timeout reached reading a COM port!"), Text(stepIds[1]));
            return false;
        case SerialExchange::kNoEndAfterChecksum:
            action.Fail(-907, Text(kInvalidAnswer), Text(ids.noEndAfterChecksum));
            return false;
        case SerialExchange::kBadByteAfterBody:
            action.Fail(-907, Text(kInvalidAnswer), Text(ids.badByteAfterBody));
            return false;
    }
    if (!exchange.body.empty() && static_cast<std::uint8_t>(exchange.body[0]) == kErrorResponse) {
        // A missing status byte is passed as -1. errorCode differs per action: -905 for 66 and 67,
        // -903 for 68, -904 for 69.
        int status = exchange.body.size() > 1 ? static_cast<std::uint8_t>(exchange.body[1]) : -1;
        action.Fail(errorCode, u"Error response:\n" + SerialReaderStatusText(status), Text(ids.errorResponse));
        return false;
    }
    // The body still begins with the echoed command byte, which Expected checks.
    body = std::move(exchange.body);
    return true;
}

// The body must echo the command (and have the length, when given).
bool Expected(ActionCallReader& action, const std::string& body, std::uint8_t command, std::size_t length,
              const ExchangeIds& ids) {
    // A length of 0 skips this check; a given length counts the echo byte.
    if (length != 0 && body.size() != length) {
        action.Fail(-907, Text(kInvalidAnswer), Text(ids.wrongLength));
        return false;
    }
    // An empty body fails as a wrong echo.
    if (body.empty() || static_cast<std::uint8_t>(body[0]) != command) {
        action.Fail(-907, Text(kInvalidAnswer), Text(ids.wrongEcho));
        return false;
    }
    return true;
}

// Sends only the low 16 bits, high byte first. For example, 300 gives 01 2C.
std::string BigEndian16(int value) {
    return std::string{static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// 66: port, value of the ninth configuration byte.
int SerialRfidConfigureAction(ActionCallReader& action) {
    // Both pieces are read before the port is checked, so they are consumed even when it fails.
    int number = action.NextInt();
    int value = action.NextInt();
    PortSlot* port = OpenPort(action, number, kConfigurePort);
    if (!port) return 0;
    std::string body;
    // The read request carries one data byte, 1. The reply must be 20 bytes long and begin with
    // the echo.
    if (!Exchange(action, *port, SerialReaderRequest(kReadConfiguration, std::string(1, '\x01')),
                  kConfigurationReplyMs, kReadConfigurationIds, -905, body) ||
        !Expected(action, body, kReadConfiguration, kConfigurationBytes + 1, kReadConfigurationIds)) {
        return 0;
    }
    // Dropping the echo leaves the 19 configuration bytes. Only the value's low byte is stored, so
    // 258 stores 2.
    std::string configuration = body.substr(1);
    configuration[kChangedConfigurationByte - 1] = static_cast<char>(value & 0xFF);
    // All 19 bytes are written back. The reply is checked only for its echo, at any length.
    if (!Exchange(action, *port, SerialReaderRequest(kWriteConfiguration, configuration), kConfigurationReplyMs,
                  kWriteConfigurationIds, -905, body) ||
        !Expected(action, body, kWriteConfiguration, 0, kWriteConfigurationIds)) {
        return 0;
    }
    action.Succeed();
    return 0;
}

// 67: mode (no effect), port, timeout, id reference.
int SerialRfidReadTagIdAction(ActionCallReader& action) {
    // The mode is evaluated and then discarded, only so the next piece is the port.
    action.NextArithmetic();
    int number = action.NextInt();
    int timeout = action.NextInt();
    Text reference = action.NextPiece();
    PortSlot* port = OpenPort(action, number, kTagIdPort);
    // The port is checked first, so a bad time-out is reported only for an open port.
    if (!port || !ValidTimeout(action, timeout, kTagIdPort)) return 0;
    std::string body;
    // The request carries the time-out as two big-endian bytes, and the controller gets the same
    // value as its time.
    if (!Exchange(action, *port, SerialReaderRequest(kTagSearch, BigEndian16(timeout)), ControllerTime(timeout),
                  kTagIdIds, -905, body) ||
        !Expected(action, body, kTagSearch, 9, kTagIdIds)) {
        return 0;
    }
    // The 9-byte body is the echo byte followed by the 8 id bytes written in hexadecimal.
    action.Assign(reference, BytesToHex(body.data() + 1, 8), VariableStore::kText);
    action.Succeed();
    return 0;
}

// 68: mode (1: character codes), port, timeout, address, count, data reference.
int SerialRfidReadDataAction(ActionCallReader& action) {
    // Only an evaluated text of exactly "1" selects character codes.
    bool codes = action.NextArithmetic() == u"1";
    int number = action.NextInt();
    int timeout = action.NextInt();
    int address = action.NextInt();
    int count = action.NextInt();
    Text reference = action.NextPiece();
    PortSlot* port = OpenPort(action, number, kReadPort);
    if (!port || !ValidTimeout(action, timeout, kReadPort)) return 0;
    std::string body;
    // Six bytes, each value big-endian. For example, address 16, count 4 and time-out 500 give 00
    // 10 00 04 01 F4.
    std::string data = BigEndian16(address) + BigEndian16(count) + BigEndian16(timeout);
    if (!Exchange(action, *port, SerialReaderRequest(kReadData, data), ControllerTime(timeout), kReadIds, -903, body) ||
        !Expected(action, body, kReadData, 0, kReadIds)) {
        return 0;
    }
    // The data is whatever follows the echo. Its length is not compared with the requested count.
    const char* bytes = body.data() + 1;
    int length = static_cast<int>(body.size()) - 1;
    Text text = codes ? EncodeBytesAsCharCodes(bytes, length) : AnsiToText(bytes, length, true);
    action.Assign(reference, text, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 69: mode (1: character codes), port, timeout, address, data.
int SerialRfidWriteDataAction(ActionCallReader& action) {
    bool codes = action.NextArithmetic() == u"1";
    int number = action.NextInt();
    int timeout = action.NextInt();
    int address = action.NextInt();
    Text text = action.NextText();
    PortSlot* port = OpenPort(action, number, kWritePort);
    if (!port || !ValidTimeout(action, timeout, kWritePort)) return 0;
    // Codes are decoded before narrowing, so each decoded character becomes one byte.
    if (codes) text = DecodeCharCodes(text);
    std::string bytes = NarrowCopy(text);
    // The length field is the byte count cut to 16 bits by BigEndian16. The request builder
    // signals data too long by returning an empty request.
    std::string data = BigEndian16(address) + BigEndian16(static_cast<int>(bytes.size())) + BigEndian16(timeout) + bytes;
    std::string request = SerialReaderRequest(kWriteData, data);
    // The length field holds 16 bits: more data cannot be framed.
    if (request.empty()) {
        // This failure reuses the id for a short write.
        action.Fail(-606, Text(u"Error writing to a COM port!\r\nData too long!"), Text(kWriteIds.write[1]));
        return 0;
    }
    std::string body;
    if (!Exchange(action, *port, request, ControllerTime(timeout), kWriteIds, -904, body) ||
        !Expected(action, body, kWriteData, 1, kWriteIds)) {
        return 0;
    }
    action.Succeed();
    return 0;
}

// Each entry holds the action number, its routine, and its title, parameters, effect and failures.
constexpr ActionRoutineEntry kSerialReaderActions[] = {
    {66, SerialRfidConfigureAction,
     {u"Configure the serial RFID reader",
      u"port (number: 0 to 39 a COM port, -1 to -9 an LPT port, opened before with the port action) · "
      u"value (number: the new ninth configuration byte)",
      u"reads the controller's 19 configuration bytes, changes the ninth and writes them back; the port "
      u"stays open",
      u"-601 \"Invalid COM port specified!\" 1.206; -601 \"Invalid LPT port specified!\" 1.530; -605 "
      u"\"Port not open!\" 1.207; -606 \"Error writing to a COM port!\\r\\n<system text>\" 1.208 "
      u"(reading the configuration); -606 \"Error writing to a COM port!\" 1.209 (reading the "
      u"configuration); -607 \"Error reading from a COM port!\\r\\n<system text>\" 1.210, 1.212, 1.214, "
      u"1.216, 1.218 (reading the configuration); -607 \"Timeout reached reading a COM port!\" 1.211, "
      u"1.213, 1.215, 1.217, 1.219 (reading the configuration); -907 \"Invalid answer to a RFID "
      u"command!\" 1.220, 1.221, 1.223 (reading the configuration); -905 \"Error response:\\n<the "
      u"controller's status text>\" 1.222 (reading the configuration); -606 \"Error writing to a COM "
      u"port!\\r\\n<system text>\" 1.224 (writing it); -606 \"Error writing to a COM port!\" 1.225 "
      u"(writing it); -607 \"Error reading from a COM port!\\r\\n<system text>\" 1.226, 1.228, 1.230, "
      u"1.232, 1.234 (writing it); -607 \"Timeout reached reading a COM port!\" 1.227, 1.229, 1.231, "
      u"1.233, 1.235 (writing it); -907 \"Invalid answer to a RFID command!\" 1.236, 1.237, 1.239 "
      u"(writing it); -905 \"Error response:\\n<the controller's status text>\" 1.238 (writing it)"}},
    {67, SerialRfidReadTagIdAction,
     {u"Read a tag id with the serial RFID reader",
      u"mode (number: not used) · port (number: 0 to 39 a COM port, -1 to -9 an LPT port, opened before "
      u"with the port action) · time-out (number: 1 to 65534, the controller's) · reference for the id "
      u"(as written)",
      u"the 8-byte id of the tag in the field, in hexadecimal, into the reference",
      u"-601 \"Invalid COM port specified!\" 1.240; -601 \"Invalid LPT port specified!\" 1.531; -605 "
      u"\"Port not open!\" 1.241; -906 \"Invalid value for timeout!\" 1.242; -606 \"Error writing to a "
      u"COM port!\\r\\n<system text>\" 1.243; -606 \"Error writing to a COM port!\" 1.244; -607 \"Error "
      u"reading from a COM port!\\r\\n<system text>\" 1.245, 1.247, 1.249, 1.251, 1.253; -607 \"Timeout "
      u"reached reading a COM port!\" 1.246, 1.248, 1.250, 1.252, 1.254; -907 \"Invalid answer to a "
      u"RFID command!\" 1.255, 1.256, 1.258, 1.259; -905 \"Error response:\\n<the controller's status "
      u"text>\" 1.257"}},
    {68, SerialRfidReadDataAction,
     {u"Read data from a tag with the serial RFID reader",
      u"character codes (flag: 1 writes bytes 0 to 31, \" and < as <n>) · port (number: 0 to 39 a COM "
      u"port, -1 to -9 an LPT port, opened before with the port action) · time-out (number: 1 to 65534, "
      u"the controller's) · address (number) · byte count (number) · reference for the data (as written)",
      u"the bytes read into the reference",
      u"-601 \"Invalid COM port specified!\" 1.260; -601 \"Invalid LPT port specified!\" 1.532; -605 "
      u"\"Port not open!\" 1.261; -906 \"Invalid value for timeout!\" 1.262; -606 \"Error writing to a "
      u"COM port!\\r\\n<system text>\" 1.263; -606 \"Error writing to a COM port!\" 1.264; -607 \"Error "
      u"reading from a COM port!\\r\\n<system text>\" 1.265, 1.267, 1.269, 1.271, 1.273; -607 \"Timeout "
      u"reached reading a COM port!\" 1.266, 1.268, 1.270, 1.272, 1.274; -907 \"Invalid answer to a "
      u"RFID command!\" 1.275, 1.276, 1.278; -903 \"Error response:\\n<the controller's status text>\" "
      u"1.277"}},
    {69, SerialRfidWriteDataAction,
     {u"Write data to a tag with the serial RFID reader",
      u"character codes (flag: 1 turns <n> into the character n) · port (number: 0 to 39 a COM port, -1 "
      u"to -9 an LPT port, opened before with the port action) · time-out (number: 1 to 65534, the "
      u"controller's) · address (number) · data (text: one byte per character)",
      u"the data into the tag",
      u"-601 \"Invalid COM port specified!\" 1.279; -601 \"Invalid LPT port specified!\" 1.533; -605 "
      u"\"Port not open!\" 1.280; -906 \"Invalid value for timeout!\" 1.281; -606 \"Error writing to a "
      u"COM port!\\r\\nData too long!\" 1.283 (data too long for one frame); -606 \"Error writing to "
      u"a COM port!\\r\\n<system text>\" 1.282; -606 \"Error writing to a COM port!\" 1.283; -607 "
      u"\"Error reading from a COM port!\\r\\n<system text>\" 1.284, 1.286, 1.288, 1.290, 1.292; -607 "
      u"\"Timeout reached reading a COM port!\" 1.285, 1.287, 1.289, 1.291, 1.293; -907 \"Invalid "
      u"answer to a RFID command!\" 1.294, 1.295, 1.297, 1.298; -904 \"Error response:\\n<the "
      u"controller's status text>\" 1.296"}},
};

}  // namespace

// Registers the four serial reader actions of the table above.
void RegisterSerialReaderActions() { RegisterActionFamily(kSerialReaderActions); }

}  // namespace wc
