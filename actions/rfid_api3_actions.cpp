// The RFID API3 reader's actions: connect (482, which also asks for the
// trigger key's message 1040), disconnect (483), one-shot inventory (484),
// tag memory (485, 486), passwords, lock and kill (487 to 489), the
// capability and antenna settings (492, 493), the reader's ports (509) and
// the continuous inventory (510), over the reader the application state
// holds. Results are stored only after the reader succeeded.
#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/rfid_state.h"
#include "foundation/message_redirector.h"
#include "foundation/numbers.h"
#include "forms/form_dialog.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// The message id handed to RegisterTriggerMessage once a connection attempt has finished.
constexpr ui::MessageId kTriggerKeyMessage = kMsgScanTrigger;

// Every action works on the one RfidApi3Reader held in the RFID state of the form's application;
// it lasts between actions, so a connection made by 482 serves all later actions.
RfidApi3Reader& Reader(ActionCallReader& action) { return RfidStateOf(ApplicationOf(action.Form())).Api3Reader; }

// When the reader is not connected this stores -912 with the given id and answers false; callers
// then return at once and assign nothing.
bool Connected(ActionCallReader& action, const char16_t* errorId) {
    return RfidReaderConnected(action, Reader(action).IsConnected(), errorId);
}

// The window passed to RegisterTriggerMessage and EnableGpiPort; it is WindowHandle::None when the
// application has no message redirector.
ui::WindowHandle RedirectorWindow(ActionCallReader& action) {
    CTopWindowMessageRedirector* redirector = ApplicationOf(action.Form()).MessageRedirector;
    return redirector ? redirector->Handle() : ui::WindowHandle::None;
}

// 482: host, port.
int RfidApi3ConnectAction(ActionCallReader& action) {
    Text host = action.NextText();
    int port = action.NextInt();
    ApplicationState& app = ApplicationOf(action.Form());
    // Connect answers an empty text on success; FinishRfidAction reports any other text as -910.
    FinishRfidAction(action, Reader(action).Connect(host, port, &app), -910, u"1.1793");
    // This runs after the outcome is stored, whether or not Connect succeeded.
    RegisterTriggerMessage(app, RedirectorWindow(action), kTriggerKeyMessage);
    return 0;
}

// 483.
int RfidApi3DisconnectAction(ActionCallReader& action) {
    // An empty text from Disconnect counts as success; any other is reported as -911.
    FinishRfidAction(action, Reader(action).Disconnect(), -911, u"1.1794");
    return 0;
}

// 484: tag list, count, separator, filter flag, pattern, offset, length,
// signal list, antenna list.
int RfidApi3InventoryAction(ActionCallReader& action) {
    // All the pieces are read before the connection check, so they are taken from the call even
    // when the action then fails with -912.
    Text tagsReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = NextRfidSeparator(action);
    bool useFilter = NextRfidFlag(action);
    Text pattern = action.NextText();
    int offset = action.NextInt();
    int length = action.NextInt();
    Text signalsReference = action.NextPiece();
    Text antennasReference = action.NextPiece();
    if (!Connected(action, u"1.1795")) return 0;
    Text tags, signals, antennas;
    int count = 0;
    // Signals and antennas are gathered only when their references are given; a null pointer lets
    // Inventory leave that list out.
    Text result = Reader(action).Inventory(tags, separator, count, useFilter, pattern, offset, length,
                                           signalsReference.IsEmpty() ? nullptr : &signals,
                                           antennasReference.IsEmpty() ? nullptr : &antennas);
    // On failure none of the four references is assigned.
    if (!result.IsEmpty()) {
        action.Fail(-903, result, u"1.1796");
        return 0;
    }
    // The count is stored as a number, and the three lists as texts joined by the separator.
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Assign(tagsReference, tags, VariableStore::kText);
    action.Assign(signalsReference, signals, VariableStore::kText);
    action.Assign(antennasReference, antennas, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 485: bank, tag id, offset, count, data, encode flag, access password.
int RfidApi3ReadTagAction(ActionCallReader& action) {
    // The bank comes before the tag id among the pieces, although ReadTag takes the tag id first.
    int bank = action.NextInt();
    Text tagId = action.NextText();
    int offset = action.NextInt();
    int count = action.NextInt();
    Text dataReference = action.NextPiece();
    bool encode = NextRfidFlag(action);
    // A non-empty password is deciphered with the stored-password key and then evaluated; an empty
    // one means no password.
    Text password = NextRfidPassword(action);
    if (!Connected(action, u"1.1797")) return 0;
    Text data;
    Text result = Reader(action).ReadTag(tagId, bank, offset, count, data, password);
    if (!result.IsEmpty()) {
        action.Fail(-903, result, u"1.1798");
        return 0;
    }
    // With the flag set, the data goes through EncodeCharCodes before it is stored; otherwise it
    // is stored exactly as the reader gave it.
    action.Assign(dataReference, encode ? EncodeCharCodes(data, false) : data, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 486: bank, tag id, offset, data, decode flag, access password.
int RfidApi3WriteTagAction(ActionCallReader& action) {
    int bank = action.NextInt();
    Text tagId = action.NextText();
    int offset = action.NextInt();
    Text data = action.NextText();
    // With the flag set, <n> codes in the data become characters; this happens before the password
    // is read and before the connection check.
    if (NextRfidFlag(action)) data = DecodeCharCodes(data);
    Text password = NextRfidPassword(action);
    if (!Connected(action, u"1.1799")) return 0;
    FinishRfidAction(action, Reader(action).WriteTag(tagId, bank, offset, data, password), -904, u"1.1800");
    return 0;
}

// 487: tag id, access password, new access password, new kill password.
int RfidApi3SetPasswordsAction(ActionCallReader& action) {
    Text tagId = action.NextText();
    // Each of the three passwords goes through NextRfidPassword, so an empty piece stays empty.
    Text password = NextRfidPassword(action);
    Text newAccess = NextRfidPassword(action);
    Text newKill = NextRfidPassword(action);
    if (!Connected(action, u"1.1801")) return 0;
    FinishRfidAction(action, Reader(action).SetPasswords(tagId, password, newAccess, newKill), -904, u"1.1802");
    return 0;
}

// 488: tag id, access password, lock field, action kind, permanence.
int RfidApi3LockTagAction(ActionCallReader& action) {
    Text tagId = action.NextText();
    Text password = NextRfidPassword(action);
    // The field, kind and permanence numbers reach LockTag unchanged.
    int field = action.NextInt();
    int kind = action.NextInt();
    int permanence = action.NextInt();
    if (!Connected(action, u"1.1803")) return 0;
    FinishRfidAction(action, Reader(action).LockTag(tagId, password, field, kind, permanence), -904, u"1.1804");
    return 0;
}

// 489: tag id, kill password.
int RfidApi3KillTagAction(ActionCallReader& action) {
    Text tagId = action.NextText();
    // The kill password is read like any other password piece: deciphered and evaluated unless it
    // is empty.
    Text password = NextRfidPassword(action);
    if (!Connected(action, u"1.1805")) return 0;
    FinishRfidAction(action, Reader(action).KillTag(tagId, password), -904, u"1.1806");
    return 0;
}

// 492: eight references; the indexes go to the project counted from 1.
int RfidApi3GetConfigAction(ActionCallReader& action) {
    // Pieces(8) takes all eight references at once, before the connection check.
    std::vector<Text> references = action.Pieces(8);
    if (!Connected(action, u"1.1905")) return 0;
    // Slots pair up by index: list i belongs to reference 2i and its index values[i] to reference
    // 2i+1, while values[3] and values[4] hold the tag population and the session.
    Text lists[3];
    int values[5] = {};
    // A reference is wanted when its piece is not empty.
    auto wanted = [&](int piece) { return !references[static_cast<std::size_t>(piece)].IsEmpty(); };
    RfidApi3Reader::CapabilityOutputs outputs;
    // Only the outputs whose references were given are pointed at a slot; the others keep the
    // values CapabilityOutputs starts with.
    if (wanted(0)) outputs.receiveSensitivities = &lists[0];
    if (wanted(1)) outputs.receiveSensitivityIndex = &values[0];
    if (wanted(2)) outputs.transmitPowers = &lists[1];
    if (wanted(3)) outputs.transmitPowerIndex = &values[1];
    if (wanted(4)) outputs.frequencies = &lists[2];
    if (wanted(5)) outputs.transmitFrequencyIndex = &values[2];
    if (wanted(6)) outputs.tagPopulation = &values[3];
    if (wanted(7)) outputs.session = &values[4];
    // GetCapabilities fills the slots it was given and answers an empty text on success.
    Text result = Reader(action).GetCapabilities(outputs);
    if (!result.IsEmpty()) {
        action.Fail(-905, result, u"1.1906");
        return 0;
    }
    // The reader counts indexes from 0 and the project from 1: for i = 1, references[2] receives
    // the transmit powers and references[3] receives values[1] + 1, so a reader index of 0 is
    // stored as 1.
    for (int i = 0; i < 3; ++i) {
        action.Assign(references[static_cast<std::size_t>(2 * i)], lists[i], VariableStore::kText);
        action.Assign(references[static_cast<std::size_t>(2 * i + 1)], IntToText(values[i] + 1),
                      VariableStore::kNumeric);
    }
    // The tag population and the session are stored without any shift.
    action.Assign(references[6], IntToText(values[3]), VariableStore::kNumeric);
    action.Assign(references[7], IntToText(values[4]), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 493: five numbers, an empty one keeps its setting; the project counts the
// indexes from 1.
int RfidApi3SetConfigAction(ActionCallReader& action) {
    std::optional<int> given[5];
    for (std::optional<int>& value : given) {
        Text piece = action.NextPiece();
        // EvaluateInt runs only on non-empty pieces, so an empty piece leaves its optional empty.
        if (!piece.IsEmpty()) value = action.EvaluateInt(piece);
    }
    for (int i = 0; i < 3; ++i) {
        // The three indexes go from counted-from-1 to counted-from-0: 1 becomes 0 and 5 becomes 4,
        // while 0 or a negative value is first raised to 1 and so also becomes 0. The population
        // and the session are not shifted.
        if (given[i]) given[i] = std::max(*given[i], 1) - 1;
    }
    // Unlike the other actions, the pieces here are read and shifted before the connection check.
    if (!Connected(action, u"1.1907")) return 0;
    RfidApi3Reader::AntennaSettings settings{given[0], given[1], given[2], given[3], given[4]};
    FinishRfidAction(action, Reader(action).SetAntennaConfig(settings), -905, u"1.1908");
    return 0;
}

// 509: the operation, then its own pieces.
int RfidApi3PortAction(ActionCallReader& action) {
    // The connection is checked before the operation is read, so a disconnected reader fails with
    // 1.1951 whatever operation was asked for.
    if (!Connected(action, u"1.1951")) return 0;
    RfidApi3Reader& reader = Reader(action);
    // The operation decides which pieces are read next; each case reads only its own.
    int operation = action.NextInt();
    switch (operation) {
        case 1: {
            int port = action.NextInt();
            // Any nonzero number enables the port.
            bool enable = action.NextInt() != 0;
            FinishRfidAction(action, reader.EnableGpiPort(port, enable, RedirectorWindow(action)), -915, u"1.1952");
            return 0;
        }
        case 2: {
            int port = action.NextInt();
            Text enabledReference = action.NextPiece();
            Text stateReference = action.NextPiece();
            bool enabled = false;
            int state = 0;
            Text result = reader.GetGpiState(port, enabled, state);
            // The references are assigned only when the reader answered an empty text;
            // FinishRfidAction then records the outcome either way.
            if (result.IsEmpty()) {
                action.Assign(enabledReference, Text(enabled ? u"1" : u"0"), VariableStore::kNumeric);
                action.Assign(stateReference, IntToText(state), VariableStore::kNumeric);
            }
            FinishRfidAction(action, result, -915, u"1.1953");
            return 0;
        }
        case 3: {
            Text portReference = action.NextPiece();
            Text stateReference = action.NextPiece();
            int port = 0, state = 0;
            // This reads the port and state of the last input port event the reader holds.
            Text result = reader.GetGpiEventData(port, state);
            if (result.IsEmpty()) {
                action.Assign(portReference, IntToText(port), VariableStore::kNumeric);
                action.Assign(stateReference, IntToText(state), VariableStore::kNumeric);
            }
            FinishRfidAction(action, result, -915, u"1.1954");
            return 0;
        }
        case 4: {
            int port = action.NextInt();
            // Any nonzero number switches the output on.
            bool on = action.NextInt() != 0;
            FinishRfidAction(action, reader.SetGpoState(port, on), -915, u"1.1955");
            return 0;
        }
        case 5: {
            int port = action.NextInt();
            Text stateReference = action.NextPiece();
            bool on = false;
            Text result = reader.GetGpoState(port, on);
            // The output state is stored as "1" or "0", and only on success.
            if (result.IsEmpty()) action.Assign(stateReference, Text(on ? u"1" : u"0"), VariableStore::kNumeric);
            FinishRfidAction(action, result, -915, u"1.1956");
            return 0;
        }
        default:
            // The message carries the number that was given: for example, operation 7 yields
            // "(7)".
            action.Fail(-915, u"Invalid operation type (" + IntToText(operation) + u") specifyed!", u"1.1957");
            return 0;
    }
}

// 510: operation (2 stops), tag reference, filter flag, pattern, offset,
// length, report-once flag, signal and antenna references.
int RfidApi3ContinuousInventoryAction(ActionCallReader& action) {
    // Every piece is read, even when operation 2 only stops the inventory and uses none of them.
    int operation = action.NextInt();
    Text tagReference = action.NextPiece();
    bool useFilter = NextRfidFlag(action);
    Text pattern = action.NextText();
    int offset = action.NextInt();
    int length = action.NextInt();
    bool reportOnce = NextRfidFlag(action);
    Text signalReference = action.NextPiece();
    Text antennaReference = action.NextPiece();
    if (!Connected(action, u"1.1982")) return 0;
    RfidApi3Reader& reader = Reader(action);
    // Any operation other than 2 starts the inventory. StartContinuousInventory receives the
    // references themselves, the names of the variables to fill, rather than their values.
    Text result = operation == 2 ? reader.StopInventory()
                                 : reader.StartContinuousInventory(tagReference, useFilter, pattern, offset, length,
                                                                   reportOnce, signalReference, antennaReference);
    FinishRfidAction(action, result, -915, u"1.1983");
    return 0;
}

// Each entry pairs an action number with its routine and its title, pieces, result and error
// texts.
constexpr ActionRoutineEntry kRfidApi3Actions[] = {
    {482, RfidApi3ConnectAction,
     {u"Connect to the RFID API3 reader",
      u"host (text) · port (number)",
      u"connects to the reader; then, also when the connection failed, asks for the trigger key's "
      u"message, which raises the page's ScanTriggerPressed and ScanTriggerReleased events",
      u"-910 \"<the reader's text>\" 1.1793"}},
    {483, RfidApi3DisconnectAction,
     {u"Disconnect the RFID API3 reader",
      u"(none)",
      u"stops a running continuous inventory and disconnects the reader",
      u"-911 \"<the reader's text>\" 1.1794"}},
    {484, RfidApi3InventoryAction,
     {u"Run an inventory with the RFID API3 reader",
      u"reference for the tag list · reference for the count (both as written) · separator (text: <n> "
      u"codes decoded, empty a carriage return) · filter (flag) · filter pattern (text: hexadecimal) · "
      u"filter offset in bits (number) · filter length in bits (number) · reference for the signal list "
      u"· reference for the antenna list (both as written, may be empty)",
      u"the number of tags and the ids of the tags found, joined by the separator, and, where their "
      u"references are given, their signal strengths and antennas in the same order",
      u"-912 \"Reader not initialized!\" 1.1795; -903 \"<the reader's text>\" 1.1796"}},
    {485, RfidApi3ReadTagAction,
     {u"Read a tag with the RFID API3 reader",
      u"memory bank (number) · tag id (text: hexadecimal, empty the first tag that answers) · offset "
      u"(number) · count (number) · reference for the data (as written) · character codes (flag: 1 "
      u"writes bytes below 32, \" and < as <n>) · access password (number, stored enciphered, empty "
      u"none)",
      u"the data read into the reference",
      u"-912 \"Reader not initialized!\" 1.1797; -903 \"<the reader's text>\" 1.1798"}},
    {486, RfidApi3WriteTagAction,
     {u"Write a tag with the RFID API3 reader",
      u"memory bank (number) · tag id (text: hexadecimal, empty the first tag that answers) · offset "
      u"(number) · data (text) · character codes (flag: 1 turns <n> into the character n) · access "
      u"password (number, stored enciphered, empty none)",
      u"the data into the tag's memory bank, one byte per character",
      u"-912 \"Reader not initialized!\" 1.1799; -904 \"<the reader's text>\" 1.1800"}},
    {487, RfidApi3SetPasswordsAction,
     {u"Set the RFID API3 reader's tag passwords",
      u"tag id (text) · access password (number, stored enciphered) · new access password · new kill "
      u"password (both numbers, stored enciphered, empty keeps the password)",
      u"the tag's new access and kill passwords",
      u"-912 \"Reader not initialized!\" 1.1801; -904 \"<the reader's text>\" 1.1802"}},
    {488, RfidApi3LockTagAction,
     {u"Lock a tag with the RFID API3 reader",
      u"tag id (text) · access password (number, stored enciphered) · field (number: 1 EPC memory, 2 "
      u"TID memory, 3 user memory, -1 kill password, -2 access password) · kind (number: 1 unlock, 2 "
      u"lock) · permanence (number: 1 normal, 2 permanent)",
      u"the lock state of the tag's field",
      u"-912 \"Reader not initialized!\" 1.1803; -904 \"<the reader's text>\" 1.1804"}},
    {489, RfidApi3KillTagAction,
     {u"Kill a tag with the RFID API3 reader",
      u"tag id (text) · kill password (number, stored enciphered)",
      u"kills the tag: it answers no reader again",
      u"-912 \"Reader not initialized!\" 1.1805; -904 \"<the reader's text>\" 1.1806"}},
    {492, RfidApi3GetConfigAction,
     {u"Read the RFID API3 reader's configuration",
      u"references (as written, each may be empty) for: receive sensitivities · receive sensitivity "
      u"index · transmit powers · transmit power index · frequencies · transmit frequency index · tag "
      u"population · session",
      u"each given reference receives its value: the three lists as the reader gives them, the three "
      u"indexes counted from 1, the tag population and the session",
      u"-912 \"Reader not initialized!\" 1.1905; -905 \"<the reader's text>\" 1.1906"}},
    {493, RfidApi3SetConfigAction,
     {u"Set the RFID API3 reader's configuration",
      u"receive sensitivity index · transmit power index · transmit frequency index (numbers counted "
      u"from 1, 0 the first) · tag population (number) · session (number); an empty piece keeps its "
      u"setting",
      u"the reader's antenna and singulation settings",
      u"-912 \"Reader not initialized!\" 1.1907; -905 \"<the reader's text>\" 1.1908"}},
    {509, RfidApi3PortAction,
     {u"Read or set the RFID API3 reader's GPI and GPO ports",
      u"operation (number: 1 enable an input port, 2 read an input port, 3 read the last input port "
      u"event, 4 set an output port, 5 read an output port), then: 1 port (number) · enable (number: 0 "
      u"disables); 2 port (number) · reference for enabled · reference for the state; 3 reference for "
      u"the port · reference for the state; 4 port (number) · on (number: 0 off); 5 port (number) · "
      u"reference for the state (references as written)",
      u"operation 1 enables or disables the input port, whose changes then raise the page's GPIEvent "
      u"event; 2 whether the input port is enabled (1 or 0) and its state; 3 the port and state of the "
      u"last input port change; 4 the output port's state; 5 the output port's state (1 or 0)",
      u"-912 \"Reader not initialized!\" 1.1951 (checked first); -915 \"<the reader's text>\" 1.1952 "
      u"(operation 1), 1.1953 (2), 1.1954 (3), 1.1955 (4), 1.1956 (5); -915 \"Invalid operation type "
      u"(<the operation>) specifyed!\" 1.1957"}},
    {510, RfidApi3ContinuousInventoryAction,
     {u"Start or stop the RFID API3 reader's continuous inventory",
      u"operation (number: 2 stops, any other starts) · reference for the tag id (as written) · filter "
      u"(flag) · filter pattern (text: hexadecimal) · filter offset in bits (number) · filter length in "
      u"bits (number) · report each tag once (flag) · reference for the signal strength · reference for "
      u"the antenna (both as written, may be empty)",
      u"starts or stops the inventory; while it runs each tag found goes into the references and raises "
      u"the page's OnRFIDTagFound event",
      u"-912 \"Reader not initialized!\" 1.1982; -915 \"<the reader's text>\" 1.1983 (for example \"No "
      u"inventory running!\" when stopping)"}},
};

}  // namespace

// Registers the twelve entries of kRfidApi3Actions.
void RegisterRfidApi3Actions() { RegisterActionFamily(kRfidApi3Actions); }

}  // namespace wc
