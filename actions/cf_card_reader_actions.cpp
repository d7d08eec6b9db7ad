// The CF card readers' actions: 139 to 147 over CFReader.dll and their
// twins 190 to 198 over CFReaderACG.dll. Open and close, the tag protocol,
// the tag list, selecting a tag, tag memory block by block, and raw
// commands and answers. Every action but open and close first checks that
// a reader of its kind is open ("Not connected!"). A failed action writes
// nothing to its targets.
#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/cf_card_reader.h"
#include "devices/rfid/rfid_library.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// The failure sites of the twins; each has its own error id in each kind.
enum CfSite : std::size_t {
    kLoad, kOpenDetected, kOpenGiven, kOpenReader,
    kProtocolNotOpen, kProtocolSend, kProtocolNoAnswer, kProtocolAnswer,
    kListNotOpen, kListSend, kListNoAnswer,
    kSelectNotOpen, kPickSend, kPickNoAnswer, kPickAnswer, kSelectSend, kSelectNoAnswer, kSelectAnswer,
    kReadNotOpen, kReadSend, kReadNoAnswer, kReadAnswer,
    kWriteNotOpen, kWriteReadSend, kWriteReadNoAnswer, kWriteReadAnswer, kWriteSend, kWriteNoAnswer,
    kWriteUnconfirmed, kWriteDiffers,
    kSendNotOpen, kSendSend, kReceiveNotOpen, kReceiveNoAnswer,
};
struct CfSiteIds {
    const char16_t* cf;
    const char16_t* acg;
};
// The CF reader has no ids of its own for a reader that is not open: it
// reports the id of the action's first exchange. "select" and a write that
// cannot be confirmed are the ACG reader's alone.
constexpr CfSiteIds kSiteIds[] = {
    {u"1.463", u"1.733"}, {u"1.464", u"1.734"}, {u"1.465", u"1.735"}, {u"1.466", u"1.736"},
    {u"1.467", u"1.737"}, {u"1.467", u"1.738"}, {u"1.468", u"1.739"}, {u"1.469", u"1.740"},
    {u"1.470", u"1.741"}, {u"1.470", u"1.742"}, {u"1.471", u"1.743"},
    {u"1.472", u"1.744"}, {u"1.472", u"1.748"}, {u"1.473", u"1.749"}, {u"1.474", u"1.750"},
    {u"1.745", u"1.745"}, {u"1.746", u"1.746"}, {u"1.747", u"1.747"},
    {u"1.475", u"1.751"}, {u"1.475", u"1.752"}, {u"1.476", u"1.753"}, {u"1.477", u"1.754"},
    {u"1.478", u"1.755"}, {u"1.478", u"1.756"}, {u"1.479", u"1.757"}, {u"1.480", u"1.758"},
    {u"1.481", u"1.759"}, {u"1.482", u"1.760"}, {u"1.761", u"1.761"}, {u"1.483", u"1.762"},
    {u"1.484", u"1.763"}, {u"1.484", u"1.764"}, {u"1.485", u"1.765"}, {u"1.485", u"1.766"},
};
static_assert(std::size(kSiteIds) == kReceiveNoAnswer + 1);

constexpr int kNotConnected = -912;
constexpr int kNotSent = -913;
constexpr int kNoAnswer = -914;
constexpr int kAcgCommandFailed = -915;
constexpr char16_t kSendFailed[] = u"Error sending command!";
constexpr char16_t kAnswerMissing[] = u"Error receiving answer!";
constexpr char16_t kCommandFailed[] = u"Error executing command!\r\n";

constexpr const char* kProtocolCommands[] = {
    "use felica", "use icode", "use iso14443a", "use iso14443b", "use iso15693", "use srt176", "use tagit",
};
constexpr const char* kAllProtocols = "use all";

// One kind's reader as the actions see it.
class CfCall {
public:
    CfCall(ActionCallReader& action, bool acg) : action_(action), acg_(acg) {}

    CfCardReader* Reader() const {
        CfReaderState& state = CfReaderStateOf(ApplicationOf(action_.Form()));
        return acg_ ? static_cast<CfCardReader*>(state.CfAcgReader.get()) : state.CfReader.get();
    }
    bool Acg() const { return acg_; }

    void Fail(int code, const Text& message, CfSite site) const {
        action_.Fail(code, message, Text(acg_ ? kSiteIds[site].acg : kSiteIds[site].cf));
    }
    // The reader, or null with "Not connected!" reported.
    CfCardReader* OpenReader(CfSite site) const {
        CfCardReader* reader = Reader();
        if (!reader) Fail(kNotConnected, Text(u"Not connected!"), site);
        return reader;
    }
    // One exchange; false with its failure reported.
    bool Exchange(CfCardReader& reader, const char* command, const Text& data, Text& reply, CfSite sendSite,
                  CfSite answerSite) const {
        switch (reader.Command(command, data, reply)) {
            case CfExchange::kAnswered: return true;
            case CfExchange::kNotSent: Fail(kNotSent, Text(kSendFailed), sendSite); return false;
            default: Fail(kNoAnswer, Text(kAnswerMissing), answerSite); return false;
        }
    }
    // The replies by which a reader says a command failed.
    bool FailureReply(const Text& reply) const {
        if (!acg_) return reply == u"F";
        return reply.IsEmpty() || (reply.GetLength() == 1 && Text(u"FNOCX?").Find(reply[0]) >= 0);
    }
    // The code of a failed command: the CF reader's own, -915 on the ACG one.
    int CommandCode(int cfCode) const { return acg_ ? kAcgCommandFailed : cfCode; }

private:
    ActionCallReader& action_;
    bool acg_;
};

// 139 and 190: port, baud code, time-out.
int OpenAction(ActionCallReader& action, bool acg) {
    CfCall call(action, acg);
    int port = action.NextInt();
    int baudCode = action.NextInt();
    int timeout = action.NextInt();
    CfReaderState& state = CfReaderStateOf(ApplicationOf(action.Form()));
    std::unique_ptr<CfCardReader> reader;
    if (acg) {
        ShutdownCfReader(state.CfAcgReader);
        reader = std::make_unique<CfAcgRfidReader>();
    } else {
        ShutdownCfReader(state.CfReader);
        reader = std::make_unique<CfRfidReader>();
    }
    if (Text loaded = reader->LoadLibrary(); !loaded.IsEmpty()) {
        call.Fail(-908, u"Error initializing API!\r\n" + loaded, kLoad);
        return 0;
    }
    // A reader that did not open goes with its library only: nothing of it
    // is open to close.
    if (!reader->OpenChannel(port, baudCode)) {
        call.Fail(-602, Text(u"Error opening COM port!"), baudCode == -2 ? kOpenDetected : kOpenGiven);
        return 0;
    }
    if (!reader->OpenReaderOnChannel()) {
        call.Fail(-910, Text(u"Error opening reader!"), kOpenReader);
        return 0;
    }
    reader->FinishOpen(timeout);
    if (acg) state.CfAcgReader.reset(static_cast<CfAcgRfidReader*>(reader.release()));
    else state.CfReader.reset(static_cast<CfRfidReader*>(reader.release()));
    action.Succeed();
    return 0;
}

// 140 and 191: the action error stays as it was.
int CloseAction(ActionCallReader& action, bool acg) {
    CfReaderState& state = CfReaderStateOf(ApplicationOf(action.Form()));
    if (acg) ShutdownCfReader(state.CfAcgReader);
    else ShutdownCfReader(state.CfReader);
    return 0;
}

// 141 and 192: the protocol number. A number outside the table chooses
// every protocol, as -2 does.
int SetProtocolAction(ActionCallReader& action, bool acg) {
    CfCall call(action, acg);
    CfCardReader* reader = call.OpenReader(kProtocolNotOpen);
    if (!reader) return 0;
    int number = action.NextInt();
    const char* command = number >= 1 && number <= static_cast<int>(std::size(kProtocolCommands))
                              ? kProtocolCommands[number - 1]
                              : kAllProtocols;
    Text reply;
    if (!call.Exchange(*reader, command, Text(), reply, kProtocolSend, kProtocolNoAnswer)) return 0;
    if (reply != u"S") {
        call.Fail(call.CommandCode(-905), kCommandFailed + reply, kProtocolAnswer);
        return 0;
    }
    action.Succeed();
    return 0;
}

// 142 and 193: list target, count target, separator. Each line is a marker
// and a tag id; a line of two characters (the count in hexadecimal) or "N"
// ends the list.
int ListTagsAction(ActionCallReader& action, bool acg) {
    CfCall call(action, acg);
    CfCardReader* reader = call.OpenReader(kListNotOpen);
    if (!reader) return 0;
    Text listTarget = action.NextPiece();
    Text countTarget = action.NextPiece();
    Text separator = NextRfidSeparator(action);
    Text list;
    Text count(u"0");
    Text line;
    if (!call.Exchange(*reader, "multilist", Text(), line, kListSend, kListNoAnswer)) return 0;
    while (true) {
        if (line == u"N") break;
        if (line.GetLength() == 2) {
            count = line;
            break;
        }
        if (!list.IsEmpty()) list += separator;
        list += line.Mid(1);
        if (!reader->NextLine(line)) {
            call.Fail(kNoAnswer, Text(kAnswerMissing), kListNoAnswer);
            return 0;
        }
    }
    action.Assign(listTarget, list, VariableStore::kText);
    action.Assign(countTarget, IntToText(HexTextToInt(count)), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 143 and 194 with a tag id: the reader answers the id it selected, which
// must be the same, letter case included.
void PickTag(CfCall& call, CfCardReader& reader, const Text& tagId, ActionCallReader& action) {
    Text reply;
    if (!call.Exchange(reader, "multiselect", tagId, reply, kPickSend, kPickNoAnswer)) return;
    if (reply != tagId) {
        call.Fail(call.CommandCode(-905), kCommandFailed + reply, kPickAnswer);
        return;
    }
    action.Succeed();
}

// 143: the whole parameter text is the tag id.
int CfSelectTagAction(ActionCallReader& action) {
    CfCall call(action, false);
    CfCardReader* reader = call.OpenReader(kSelectNotOpen);
    if (!reader) return 0;
    PickTag(call, *reader, action.EvaluateText(action.Parameters()), action);
    return 0;
}

// 194: tag id, target. Without an id the reader selects a tag of its own
// choice, whose id goes to the target.
int CfAcgSelectTagAction(ActionCallReader& action) {
    CfCall call(action, true);
    CfCardReader* reader = call.OpenReader(kSelectNotOpen);
    if (!reader) return 0;
    Text tagId = action.NextText();
    Text target = action.NextPiece();
    if (!tagId.IsEmpty()) {
        PickTag(call, *reader, tagId, action);
        return 0;
    }
    Text reply;
    if (!call.Exchange(*reader, "select", Text(), reply, kSelectSend, kSelectNoAnswer)) return 0;
    if (call.FailureReply(reply)) {
        call.Fail(kAcgCommandFailed, kCommandFailed + reply, kSelectAnswer);
        return 0;
    }
    action.Assign(target, reply, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 144 and 195: start block, character-code flag, byte count, target. The
// blocks' hexadecimal contents, cut to the byte count, become characters.
// A failure reply after the first block ends the read with what it has.
int ReadBlocksAction(ActionCallReader& action, bool acg) {
    CfCall call(action, acg);
    CfCardReader* reader = call.OpenReader(kReadNotOpen);
    if (!reader) return 0;
    Text block = IntToHexText(action.NextInt());
    bool codes = NextRfidTextFlag(action);
    int byteCount = action.NextInt();
    Text target = action.NextPiece();
    // A count beyond what a tag holds would read block after block for as
    // long as a reader answers.
    if (byteCount > kMaxTagDataBytes) {
        call.Fail(call.CommandCode(-903), kCommandFailed + OutOfRangeText(u"Byte count", byteCount, kMaxTagDataBytes),
                  kReadAnswer);
        return 0;
    }
    Text result;
    int bytesRead = 0;
    int blocksRead = 0;
    while (bytesRead < byteCount) {
        Text reply;
        if (!call.Exchange(*reader, "read block", block, reply, kReadSend, kReadNoAnswer)) return 0;
        if (call.FailureReply(reply)) {
            if (blocksRead > 0) break;
            call.Fail(call.CommandCode(-903), kCommandFailed + reply, kReadAnswer);
            return 0;
        }
        bytesRead += reply.GetLength() / 2;
        if (bytesRead > byteCount) reply = reply.Left(reply.GetLength() - 2 * (bytesRead - byteCount));
        result += HexToText(reply, codes);
        // Blocks that read back empty end the read once there were as many
        // as bytes asked for.
        if (++blocksRead > byteCount) break;
        block = HexTextAdd(block, 1);
    }
    action.Assign(target, result, VariableStore::kText);
    action.Succeed();
    return 0;
}

// The check of a written block's reply; false with the failure reported.
bool WriteConfirmed(const CfCall& call, const Text& reply, const Text& content) {
    if (call.Acg() && call.FailureReply(reply)) {
        call.Fail(kAcgCommandFailed,
                  u"Unable to read tag to confirm operation.\r\nTag may have been written!\r\n" + reply,
                  kWriteUnconfirmed);
        return false;
    }
    // The CF reader puts a status character before the content.
    Text written = (call.Acg() ? reply : reply.Mid(1)).Upper();
    if (written == content.Upper()) return true;
    call.Fail(call.CommandCode(-904), kCommandFailed + written + u"!=" + content.Upper(), kWriteDiffers);
    return false;
}

// 145 and 196: start block, character-code flag, data. Each block is read,
// its first bytes replaced by the data still to write, written and checked;
// a last partial block keeps its old bytes after the data.
int WriteBlocksAction(ActionCallReader& action, bool acg) {
    CfCall call(action, acg);
    CfCardReader* reader = call.OpenReader(kWriteNotOpen);
    if (!reader) return 0;
    Text block = IntToHexText(action.NextInt());
    bool codes = NextRfidTextFlag(action);
    Text data = action.NextText();
    Text remaining = TextToHex(codes ? DecodeCharCodes(data) : data);
    while (!remaining.IsEmpty()) {
        Text old;
        if (!call.Exchange(*reader, "read block", block, old, kWriteReadSend, kWriteReadNoAnswer)) return 0;
        // A block that reads back empty leaves no room for the data: the
        // write would go on through the blocks without end.
        if (call.FailureReply(old) || old.IsEmpty()) {
            call.Fail(call.CommandCode(-904), kCommandFailed + old, kWriteReadAnswer);
            return 0;
        }
        Text content;
        if (remaining.GetLength() < old.GetLength()) {
            content = remaining + old.Mid(remaining.GetLength());
            remaining.Empty();
        } else {
            content = remaining.Left(old.GetLength());
            remaining = remaining.Mid(old.GetLength());
        }
        Text reply;
        if (!call.Exchange(*reader, "write block", block + content, reply, kWriteSend, kWriteNoAnswer)) return 0;
        if (!WriteConfirmed(call, reply, content)) return 0;
        block = HexTextAdd(block, 1);
    }
    action.Succeed();
    return 0;
}

// 146 and 197: command, data; the answer is left for a receive.
int SendCommandAction(ActionCallReader& action, bool acg) {
    CfCall call(action, acg);
    CfCardReader* reader = call.OpenReader(kSendNotOpen);
    if (!reader) return 0;
    Text command = action.NextText();
    Text data = action.NextText();
    if (!reader->SendRaw(command, data)) {
        call.Fail(kNotSent, Text(kSendFailed), kSendSend);
        return 0;
    }
    action.Succeed();
    return 0;
}

// 147 and 198: target of one reply line.
int ReceiveAnswerAction(ActionCallReader& action, bool acg) {
    CfCall call(action, acg);
    CfCardReader* reader = call.OpenReader(kReceiveNotOpen);
    if (!reader) return 0;
    Text target = action.NextPiece();
    Text reply;
    if (!reader->NextLine(reply, false)) {
        call.Fail(kNoAnswer, Text(kAnswerMissing), kReceiveNoAnswer);
        return 0;
    }
    action.Assign(target, reply, VariableStore::kText);
    action.Succeed();
    return 0;
}

template <int (*Routine)(ActionCallReader&, bool), bool Acg>
int Twin(ActionCallReader& action) {
    return Routine(action, Acg);
}

constexpr ActionRoutineEntry kCfCardReaderActions[] = {
    {139, Twin<OpenAction, false>,
     {u"Open the CF card RFID reader",
      u"port (number: COM port, -2 the port the library detects) · baud code (number: 1 9600, 2 19200, "
      u"3 38400, 4 57600, -2 detected, any other 9600) · time-out (number: the reader's time limit in "
      u"ms)",
      u"closes the CF card reader that was open, then loads the library and opens the port and the "
      u"reader; a failed open leaves no CF card reader open",
      u"-908 \"Error initializing API!\\r\\n<the library's text>\" 1.463; -602 \"Error opening COM "
      u"port!\" 1.464 (baud code -2), 1.465 (a given baud rate); -910 \"Error opening reader!\" 1.466"}},
    {140, Twin<CloseAction, false>,
     {u"Close the CF card RFID reader",
      u"(none)",
      u"closes the reader and the port and unloads the library; ERRORCODE kept as it was; nothing when "
      u"no CF card reader is open",
      u"none"}},
    {141, Twin<SetProtocolAction, false>,
     {u"Select the CF card reader's tag protocol",
      u"protocol (number: 1 FeliCa, 2 I-CODE, 3 ISO 14443A, 4 ISO 14443B, 5 ISO 15693, 6 SRT176, 7 "
      u"Tag-it, -2 or any other all protocols)",
      u"the protocol the reader uses for its tags",
      u"-912 \"Not connected!\" 1.467; -913 \"Error sending command!\" 1.467; -914 \"Error receiving "
      u"answer!\" 1.468; -905 \"Error executing command!\\r\\n<the reply>\" 1.469"}},
    {142, Twin<ListTagsAction, false>,
     {u"List the tags in the CF card reader's field",
      u"reference for the list · reference for the count (both as written) · separator (text: <n> "
      u"codes decoded, empty a carriage return)",
      u"the ids of the tags in the field joined by the separator, and their number",
      u"-912 \"Not connected!\" 1.470; -913 \"Error sending command!\" 1.470; -914 \"Error receiving "
      u"answer!\" 1.471"}},
    {143, CfSelectTagAction,
     {u"Select a tag with the CF card reader",
      u"tag id (text): the whole parameter",
      u"selects the tag for the block reads and writes that follow",
      u"-912 \"Not connected!\" 1.472; -913 \"Error sending command!\" 1.472; -914 \"Error receiving "
      u"answer!\" 1.473; -905 \"Error executing command!\\r\\n<the reply>\" 1.474 (the reader selected "
      u"another id, letter case counts)"}},
    {144, Twin<ReadBlocksAction, false>,
     {u"Read blocks from a tag with the CF card reader",
      u"start block (number) · character codes (flag: 1 writes bytes 0 to 31, \" and < as <n>) · bytes "
      u"(number) · reference for the data (as written)",
      u"the tag's bytes from the start block on, cut to the byte count, as characters into the "
      u"reference; a block that fails after the first ends the read with what it has",
      u"-912 \"Not connected!\" 1.475; -913 \"Error sending command!\" 1.475; -914 \"Error receiving "
      u"answer!\" 1.476; -903 \"Error executing command!\\r\\n<the reply>\" 1.477 (the first block); -903 \"Error "
      u"executing command!\\r\\nByte count <n> is outside 0 to 65535!\" 1.477 (a byte count above 65,535, "
      u"refused before the first block is read)"}},
    {145, Twin<WriteBlocksAction, false>,
     {u"Write blocks to a tag with the CF card reader",
      u"start block (number) · character codes (flag: 1 turns <n> into the byte n) · data (text)",
      u"the data into the tag from the start of the start block on, block by block, each read before "
      u"and checked after; a last partial block keeps its old bytes after the data; blocks written "
      u"before a failure stay written; empty data sends nothing",
      u"-912 \"Not connected!\" 1.478; -913 \"Error sending command!\" 1.478 (reading the block), "
      u"1.481 (writing it); -914 \"Error receiving answer!\" 1.479 (reading the block), 1.482 (writing "
      u"it); -904 \"Error executing command!\\r\\n<the reply>\" 1.480 (the block did not read, or read "
      u"back empty); -904 \"Error executing command!\\r\\n<the written content>!=<the content meant>\" "
      u"1.483"}},
    {146, Twin<SendCommandAction, false>,
     {u"Send a raw command to the CF card reader",
      u"command (text) · data (text)",
      u"sends the command and its data without a line ending; the answer waits for the receive action",
      u"-912 \"Not connected!\" 1.484; -913 \"Error sending command!\" 1.484"}},
    {147, Twin<ReceiveAnswerAction, false>,
     {u"Receive the CF card reader's answer",
      u"reference for the answer (as written)",
      u"one answer line of the reader into the reference",
      u"-912 \"Not connected!\" 1.485; -914 \"Error receiving answer!\" 1.485"}},
    {190, Twin<OpenAction, true>,
     {u"Open the ACG card RFID reader",
      u"port (number: COM port, -2 the port the library detects) · baud code (number: 1 9600, 2 19200, "
      u"3 38400, 4 57600, -2 detected, any other 9600) · time-out (number: the reader's time limit in "
      u"ms)",
      u"closes the ACG card reader that was open, then loads the library and opens the port and the "
      u"reader; a failed open leaves no ACG card reader open",
      u"-908 \"Error initializing API!\\r\\n<the library's text>\" 1.733; -602 \"Error opening COM "
      u"port!\" 1.734 (baud code -2), 1.735 (a given baud rate); -910 \"Error opening reader!\" 1.736"}},
    {191, Twin<CloseAction, true>,
     {u"Close the ACG card RFID reader",
      u"(none)",
      u"closes the reader and the port and unloads the library; ERRORCODE kept as it was; nothing when "
      u"no ACG card reader is open",
      u"none"}},
    {192, Twin<SetProtocolAction, true>,
     {u"Select the ACG card reader's tag protocol",
      u"protocol (number: 1 FeliCa, 2 I-CODE, 3 ISO 14443A, 4 ISO 14443B, 5 ISO 15693, 6 SRT176, 7 "
      u"Tag-it, -2 or any other all protocols)",
      u"the protocol the reader uses for its tags",
      u"-912 \"Not connected!\" 1.737; -913 \"Error sending command!\" 1.738; -914 \"Error receiving "
      u"answer!\" 1.739; -915 \"Error executing command!\\r\\n<the reply>\" 1.740"}},
    {193, Twin<ListTagsAction, true>,
     {u"List the tags in the ACG card reader's field",
      u"reference for the list · reference for the count (both as written) · separator (text: <n> "
      u"codes decoded, empty a carriage return)",
      u"the ids of the tags in the field joined by the separator, and their number",
      u"-912 \"Not connected!\" 1.741; -913 \"Error sending command!\" 1.742; -914 \"Error receiving "
      u"answer!\" 1.743"}},
    {194, CfAcgSelectTagAction,
     {u"Select a tag with the ACG card reader",
      u"tag id (text: empty lets the reader choose) · reference for the chosen tag's id (as written)",
      u"selects the tag for the block reads and writes that follow; with no id given, the id of the "
      u"tag the reader chose into the reference",
      u"-912 \"Not connected!\" 1.744; -913 \"Error sending command!\" 1.748 (a given id), 1.745 (no "
      u"id); -914 \"Error receiving answer!\" 1.749 (a given id), 1.746 (no id); -915 \"Error "
      u"executing command!\\r\\n<the reply>\" 1.750 (the reader selected another id), 1.747 (no tag "
      u"selected)"}},
    {195, Twin<ReadBlocksAction, true>,
     {u"Read blocks from a tag with the ACG card reader",
      u"start block (number) · character codes (flag: 1 writes bytes 0 to 31, \" and < as <n>) · bytes "
      u"(number) · reference for the data (as written)",
      u"the tag's bytes from the start block on, cut to the byte count, as characters into the "
      u"reference; a block that fails after the first ends the read with what it has",
      u"-912 \"Not connected!\" 1.751; -913 \"Error sending command!\" 1.752; -914 \"Error receiving "
      u"answer!\" 1.753; -915 \"Error executing command!\\r\\n<the reply>\" 1.754 (the first block); -915 \"Error "
      u"executing command!\\r\\nByte count <n> is outside 0 to 65535!\" 1.754 (a byte count above 65,535, "
      u"refused before the first block is read)"}},
    {196, Twin<WriteBlocksAction, true>,
     {u"Write blocks to a tag with the ACG card reader",
      u"start block (number) · character codes (flag: 1 turns <n> into the byte n) · data (text)",
      u"the data into the tag from the start of the start block on, block by block, each read before "
      u"and checked after; a last partial block keeps its old bytes after the data; blocks written "
      u"before a failure stay written; empty data sends nothing",
      u"-912 \"Not connected!\" 1.755; -913 \"Error sending command!\" 1.756 (reading the block), "
      u"1.759 (writing it); -914 \"Error receiving answer!\" 1.757 (reading the block), 1.760 (writing "
      u"it); -915 \"Error executing command!\\r\\n<the reply>\" 1.758 (the block did not read, or read "
      u"back empty); -915 \"Unable to read tag to confirm operation.\\r\\nTag may have been "
      u"written!\\r\\n<the reply>\" 1.761; -915 \"Error executing command!\\r\\n<the written "
      u"content>!=<the content meant>\" 1.762"}},
    {197, Twin<SendCommandAction, true>,
     {u"Send a raw command to the ACG card reader",
      u"command (text) · data (text)",
      u"sends the command and its data without a line ending; the answer waits for the receive action",
      u"-912 \"Not connected!\" 1.763; -913 \"Error sending command!\" 1.764"}},
    {198, Twin<ReceiveAnswerAction, true>,
     {u"Receive the ACG card reader's answer",
      u"reference for the answer (as written)",
      u"one answer line of the reader into the reference",
      u"-912 \"Not connected!\" 1.765; -914 \"Error receiving answer!\" 1.766"}},
};

}  // namespace

void RegisterCfCardReaderActions() { RegisterActionFamily(kCfCardReaderActions); }

}  // namespace wc
