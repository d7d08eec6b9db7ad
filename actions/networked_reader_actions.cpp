// The networked reader's actions 148 to 154: open and close the connection,
// choose the tag type, list the tags in the field, read and write tag memory
// and send a raw command (devices/rfid/networked_reader.h). 150 to 154
// report a closed connection before any parameter is read. Values the
// client puts into a command it composes are checked first: tag ids are hex
// digits, and no value may hold CR or LF, so a value never adds a command of
// its own. The raw command goes as the project wrote it.
#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/networked_reader.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "shell/application_of.h"

namespace wc {

namespace {

constexpr char16_t kPromptAnswer[] = u"OK>\r\n";

NetworkedReader& Reader(ActionCallReader& action) { return NetworkedReaderOf(ApplicationOf(action.Form())); }

bool Connected(ActionCallReader& action, const char16_t* errorId) {
    if (Reader(action).Connected()) return true;
    action.Fail(-706, Text(u"Not connected!"), Text(errorId));
    return false;
}

// A flag piece: set when it evaluates to exactly "1".
bool NextFlag(ActionCallReader& action) { return action.NextArithmetic() == u"1"; }

// The answer to a composed command, or false with -914 and the id when
// nothing came back.
bool Exchange(ActionCallReader& action, const Text& command, Text& answer, const char16_t* emptyId) {
    Reader(action).SendCommand(command, answer);
    if (!answer.IsEmpty()) return true;
    action.Fail(-914, Text(u"Error receiving answer!"), Text(emptyId));
    return false;
}

void FailCommand(ActionCallReader& action, int code, const Text& answer, const char16_t* errorId) {
    action.Fail(code, u"Error executing command!\r\n" + answer, Text(errorId));
}

// What selects the tag of a HEX command: a tag id, else an EPC, else a
// stretch of data at an address.
struct TagSelection {
    Text tagId;
    Text epc;
    Text address;
    Text data;

    void Read(ActionCallReader& action) {
        tagId = action.NextText();
        epc = action.NextText();
        address = action.NextArithmetic();
        bool codes = NextFlag(action);
        data = action.NextText();
        if (tagId.IsEmpty() && !data.IsEmpty() && codes) data = DecodeCharCodes(data);
    }
    // The id that selects must be hex digits, the address a plain value.
    bool Valid() const {
        if (!tagId.IsEmpty()) return IsHexTagId(tagId);
        if (!epc.IsEmpty()) return IsHexTagId(epc);
        return data.IsEmpty() || IsCommandValue(address);
    }
    Text Part() const { return ReaderSelection(tagId, epc, address, data); }
};

bool RefuseValues(ActionCallReader& action, bool valid, int code, const char16_t* errorId) {
    if (!valid) action.Fail(code, Text(u"Invalid value for a reader command!"), Text(errorId));
    return !valid;
}

// 148: host, port, time limit (answer limit in ms, also connect wait steps).
int NetRfidConnectAction(ActionCallReader& action) {
    Text host = action.NextText();
    int port = action.NextInt();
    int timeLimit = action.NextInt();
    ReaderFailure failure = Reader(action).Open(host, port, timeLimit);
    if (failure.Failed()) action.Fail(failure.code, failure.message, failure.errorId);
    else action.Succeed();
    return 0;
}

// 149.
int NetRfidCloseAction(ActionCallReader& action) {
    Reader(action).Close();
    action.Succeed();
    return 0;
}

// 150: the whole parameter text is the tag type.
int NetRfidSetTagTypeAction(ActionCallReader& action) {
    if (!Connected(action, u"1.492")) return 0;
    Text type = action.EvaluateText(action.Parameters());
    if (RefuseValues(action, IsCommandValue(type), -905, u"1.494")) return 0;
    Text answer;
    if (!Exchange(action, u"ATTRIBUTE TAGTYPE=" + type + u"\r\n", answer, u"1.493")) return 0;
    if (answer != kPromptAnswer) FailCommand(action, -905, answer, u"1.494");
    else action.Succeed();
    return 0;
}

// 151: id kind (2 EPCs), list and count references, separator.
int NetRfidListTagsAction(ActionCallReader& action) {
    if (!Connected(action, u"1.495")) return 0;
    int kind = action.NextInt();
    Text listReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = NextRfidSeparator(action);
    Text answer;
    if (!Exchange(action, Text(kind == 2 ? u"READ EPCID\r\n" : u"READ TAGID\r\n"), answer, u"1.496")) return 0;
    Text list;
    int count = 0;
    bool listed = ScanReaderAnswer(answer, [&](const Text& line) {
        if (line.StartsWith(u"H")) {
            if (count++ > 0) list += separator;
            list += line.Mid(1);
            return ReaderLine::Next;
        }
        return line.StartsWith(u"NOTAG") ? ReaderLine::Succeed : ReaderLine::Fail;
    });
    if (!listed) {
        FailCommand(action, -903, answer, u"1.497");
        return 0;
    }
    action.Assign(listReference, list, VariableStore::kText);
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 152: address, format flag, length, data reference, then the selection
// (tag id, EPC, address, format flag, data).
int NetRfidReadDataAction(ActionCallReader& action) {
    if (!Connected(action, u"1.498")) return 0;
    Text address = action.NextArithmetic();
    bool codes = NextFlag(action);
    Text length = action.NextArithmetic();
    Text dataReference = action.NextPiece();
    TagSelection selection;
    selection.Read(action);
    bool valid = IsCommandValue(address) && IsCommandValue(length) && selection.Valid();
    if (RefuseValues(action, valid, -903, u"1.500")) return 0;
    Text answer;
    Text command = u"READ HEX(" + address + u"," + length + u")" + selection.Part() + u"\r\n";
    if (!Exchange(action, command, answer, u"1.499")) return 0;
    Text data;
    bool first = true;
    bool read = ScanReaderAnswer(answer, [&](const Text& line) {
        if (!line.StartsWith(u"H")) return ReaderLine::Fail;
        if (!first) data += u"\r\n";
        first = false;
        data += HexToText(line.Mid(1), codes);
        return ReaderLine::Next;
    });
    if (!read) {
        FailCommand(action, -903, answer, u"1.500");
        return 0;
    }
    action.Assign(dataReference, data, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 153: address, format flag, data, then the selection.
int NetRfidWriteDataAction(ActionCallReader& action) {
    if (!Connected(action, u"1.501")) return 0;
    Text address = action.NextArithmetic();
    bool codes = NextFlag(action);
    Text data = action.NextText();
    if (codes) data = DecodeCharCodes(data);
    TagSelection selection;
    selection.Read(action);
    if (RefuseValues(action, IsCommandValue(address) && selection.Valid(), -904, u"1.503")) return 0;
    Text answer;
    Text command = u"WRITE HEX(" + address + u"," + IntToText(data.GetLength()) + u")=H" + TextToHex(data) +
                   selection.Part() + u"\r\n";
    if (!Exchange(action, command, answer, u"1.502")) return 0;
    bool written = ScanReaderAnswer(answer, [](const Text& line) {
        return line == u"WROK" ? ReaderLine::Next : ReaderLine::Fail;
    });
    if (!written) FailCommand(action, -904, answer, u"1.503");
    else action.Succeed();
    return 0;
}

// 154: command format flag, command, answer format flag, answer reference.
// The command goes as it is (the project adds its own CR LF); whatever comes
// back, nothing included, is stored.
int NetRfidRawCommandAction(ActionCallReader& action) {
    if (!Connected(action, u"1.504")) return 0;
    bool commandCodes = NextFlag(action);
    Text command = action.NextText();
    bool answerCodes = NextFlag(action);
    Text answerReference = action.NextPiece();
    if (commandCodes) command = DecodeCharCodes(command);
    Text answer;
    Reader(action).SendCommand(command, answer);
    if (answerCodes) answer = EncodeCharCodes(answer, false);
    action.Assign(answerReference, answer, VariableStore::kText);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kNetworkedReaderActions[] = {
    {148, NetRfidConnectAction,
     {u"Connect to the networked RFID reader",
      u"host (text: name or dotted address) · port (number) · time limit (number: the answer time limit "
      u"in ms, at most 60,000, and 60,000 when 0 or less; also the number of connect steps of about 1.1 s "
      u"each, at most 60, so a limit of 0 or less fails a connect that does not complete at once)",
      u"closes the connection open before, connects, checks the reader with PING and switches its id "
      u"reports off",
      u"-702 \"Error creating the socket!\" 1.486; -703 \"Error finding host by address!\" 1.487, "
      u"1.488; -703 \"Error connecting the socket!\" 1.489; -910 \"Error executing PING "
      u"command!\\r\\n<the command and the reader's answer>\" 1.491"}},
    {149, NetRfidCloseAction,
     {u"Close the networked RFID reader",
      u"(none)",
      u"closes the connection",
      u"none"}},
    {150, NetRfidSetTagTypeAction,
     {u"Set the networked RFID reader's tag type",
      u"tag type (text): the whole parameter",
      u"the tag type the reader works with",
      u"-706 \"Not connected!\" 1.492 (checked first); -905 \"Invalid value for a reader command!\" "
      u"1.494 (a line break in the type); -914 \"Error receiving answer!\" 1.493; -905 \"Error "
      u"executing command!\\r\\n<the reader's answer>\" 1.494"}},
    {151, NetRfidListTagsAction,
     {u"List tag ids with the networked RFID reader",
      u"kind (number: 2 EPCs, any other tag ids) · reference for the list · reference for the count "
      u"(both as written) · separator (text: <n> codes decoded, empty a carriage return)",
      u"the ids of the tags in the field joined by the separator, and their number",
      u"-706 \"Not connected!\" 1.495 (checked first); -914 \"Error receiving answer!\" 1.496; -903 "
      u"\"Error executing command!\\r\\n<the reader's answer>\" 1.497"}},
    {152, NetRfidReadDataAction,
     {u"Read tag data with the networked RFID reader",
      u"address (number) · character codes (flag: 1 writes bytes 0 to 31, \" and < as <n>) · length "
      u"(number) · reference for the data (as written) · tag id (text: hexadecimal, selects the tag) · "
      u"EPC (text: hexadecimal, selects when no tag id) · selection address (number) · selection "
      u"character codes (flag: 1 turns <n> into the character n) · selection data (text: selects by the "
      u"data at the address when no id is given)",
      u"the data read into the reference, the answers of several tags a line apart",
      u"-706 \"Not connected!\" 1.498 (checked first); -903 \"Invalid value for a reader command!\" "
      u"1.500 (an id not hexadecimal, a value with a line break); -914 \"Error receiving answer!\" "
      u"1.499; -903 \"Error executing command!\\r\\n<the reader's answer>\" 1.500"}},
    {153, NetRfidWriteDataAction,
     {u"Write tag data with the networked RFID reader",
      u"address (number) · character codes (flag: 1 turns <n> into the character n) · data (text) · tag "
      u"id (text: hexadecimal, selects the tag) · EPC (text: hexadecimal, selects when no tag id) · "
      u"selection address (number) · selection character codes (flag: 1 turns <n> into the character n) "
      u"· selection data (text: selects by the data at the address when no id is given)",
      u"the data into the selected tags",
      u"-706 \"Not connected!\" 1.501 (checked first); -904 \"Invalid value for a reader command!\" "
      u"1.503 (an id not hexadecimal, a value with a line break); -914 \"Error receiving answer!\" "
      u"1.502; -904 \"Error executing command!\\r\\n<the reader's answer>\" 1.503"}},
    {154, NetRfidRawCommandAction,
     {u"Send a raw command to the networked RFID reader",
      u"command character codes (flag: 1 turns <n> into the character n) · command (text: sent as "
      u"written, with its own line end) · answer character codes (flag: 1 writes bytes 0 to 31, \" and "
      u"< as <n>) · reference for the answer (as written)",
      u"sends the command; whatever the reader answers, nothing included, into the reference",
      u"-706 \"Not connected!\" 1.504 (checked first)"}},
};

}  // namespace

void RegisterNetworkedReaderActions() { RegisterActionFamily(kNetworkedReaderActions); }

}  // namespace wc
