// The NUR reader's actions 511 to 522: open and close, the connection test,
// the single inventory, the inventory stream, tag memory, passwords, lock
// and kill, and six module settings, over the reader the application state
// holds. Every parameter is read, in order, before the reader is called;
// results are stored only when it succeeded, and a failure stores the
// reader's code and text with the id of its site.
#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/rfid_state.h"
#include "foundation/numbers.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Each action looks the reader up again through its form's application, so all twelve actions here
// work on the one NurRfidReader held in that application's RFID state.
NurRfidReader& Reader(ActionCallReader& action) { return RfidStateOf(ApplicationOf(action.Form())).NurReader; }

// A code of 0 is success. Any other code fails the action with that code, the reader's last error
// text and the site's id, so it runs straight after the reader call whose code it is given.
// Callers store their results before calling it, so success is reported only once the references
// hold the new values.
void Finish(ActionCallReader& action, int code, const char16_t* errorId) {
    if (code == 0) action.Succeed();
    else action.Fail(code, Reader(action).LastErrorText(), errorId);
}

// Reads the five pieces of a select filter in a fixed order: flag, bank, mask, address, bit
// length. Every action that takes a filter lists these five pieces in this order. Reading them in
// any other order would shift each later parameter by one piece.
NurRfidReader::Select NextSelect(ActionCallReader& action) {
    NurRfidReader::Select select;
    select.on = NextRfidFlag(action);
    select.bank = action.NextInt();
    select.mask = action.NextText();
    select.address = action.NextInt();
    select.bitLength = action.NextInt();
    return select;
}

// Q, session, rounds, the select filter, the read mode (-1 when empty), the
// read address and length.
NurRfidReader::InventoryParameters NextInventoryParameters(ActionCallReader& action) {
    NurRfidReader::InventoryParameters p;
    p.q = action.NextInt();
    p.session = action.NextInt();
    p.rounds = action.NextInt();
    p.select = NextSelect(action);
    // The read mode is read as a raw piece and evaluated only when it is not empty. An empty piece
    // therefore gives -1, the table's none, and not whatever an empty expression would evaluate
    // to.
    Text readMode = action.NextPiece();
    p.readMode = readMode.IsEmpty() ? -1 : action.EvaluateInt(readMode);
    p.readAddress = action.NextInt();
    p.readLength = action.NextInt();
    return p;
}

// 511: connection type, address, port.
int NurOpenReaderAction(ActionCallReader& action) {
    // All three pieces are read before the library is loaded, so every piece is consumed even when
    // loading fails.
    int type = action.NextInt();
    Text address = action.NextText();
    int port = action.NextInt();
    NurRfidReader& reader = Reader(action);
    // LoadLibrary returns 0 on success. Any other code fails the action under 1.2007 and skips the
    // connect, so Connect runs only with the library loaded.
    if (int code = reader.LoadLibrary(&ApplicationOf(action.Form()))) {
        Finish(action, code, u"1.2007");
        return 0;
    }
    // Connect's code goes straight to Finish under its own id, 1.2008, so a loading failure and a
    // connecting failure can be told apart by their ids.
    Finish(action, reader.Connect(type, address, port), u"1.2008");
    return 0;
}

// 512: a failed disconnect is reported, and the library released all the same.
int NurCloseReaderAction(ActionCallReader& action) {
    NurRfidReader& reader = Reader(action);
    // Finish comes before Close, so a failed disconnect's text is fetched from the reader before
    // its library is released.
    Finish(action, reader.Disconnect(), u"1.2009");
    reader.Close();
    return 0;
}

// 513: "1" or "0" into the reference.
int NurIsConnectedAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    bool connected = false;
    // The answer is written only when the query itself succeeds. On a failure the reference keeps
    // its old value and the action fails under 1.2011.
    int code = Reader(action).IsConnected(connected);
    if (code == 0) action.Assign(reference, Text(connected ? u"1" : u"0"), VariableStore::kNumeric);
    Finish(action, code, u"1.2011");
    return 0;
}

// 514: EPC list, count, separator, the inventory's parameters, then the
// RSSI, scaled-RSSI and frequency lists (an empty reference leaves its list
// out).
int NurInventoryAction(ActionCallReader& action) {
    Text epcReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = NextRfidSeparator(action);
    NurRfidReader::InventoryParameters parameters = NextInventoryParameters(action);
    Text rssiReference = action.NextPiece();
    Text scaledReference = action.NextPiece();
    Text frequencyReference = action.NextPiece();
    Text epcs, rssis, scaled, frequencies;
    int count = 0;
    // A list whose reference is empty gets a null pointer, so the reader is not asked to build it.
    // The EPC list and the count are always asked for.
    int code = Reader(action).Inventory(epcs, separator, count, parameters,
                                        rssiReference.IsEmpty() ? nullptr : &rssis,
                                        scaledReference.IsEmpty() ? nullptr : &scaled,
                                        frequencyReference.IsEmpty() ? nullptr : &frequencies);
    // Nothing is assigned unless the inventory succeeded, so on a failure every reference keeps
    // its old value. The count is stored as a number and the lists as text, as the reader joined
    // them.
    if (code == 0) {
        action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
        action.Assign(epcReference, epcs, VariableStore::kText);
        action.Assign(rssiReference, rssis, VariableStore::kText);
        action.Assign(scaledReference, scaled, VariableStore::kText);
        action.Assign(frequencyReference, frequencies, VariableStore::kText);
    }
    Finish(action, code, u"1.2012");
    return 0;
}

// 515: command (2 stops), the EPC reference, the inventory's parameters,
// the RSSI, scaled-RSSI and frequency references.
int NurInventoryStreamAction(ActionCallReader& action) {
    // Every piece is read even for a stop. A stop then leaves the references and parameters read
    // below unused.
    int command = action.NextInt();
    NurRfidReader::StreamReferences references;
    references.epc = action.NextPiece();
    NurRfidReader::InventoryParameters parameters = NextInventoryParameters(action);
    references.rssi = action.NextPiece();
    references.scaledRssi = action.NextPiece();
    references.frequency = action.NextPiece();
    NurRfidReader& reader = Reader(action);
    // This action reports only whether the start or stop call succeeded under 1.2013. Tags found
    // later reach the references outside this call.
    Finish(action, command == 2 ? reader.StopInventoryStream() : reader.StartInventoryStream(references, parameters),
           u"1.2013");
    return 0;
}

// 516: bank, address, byte count, data reference, encode flag, password,
// select filter, custom exchange (flag, command, bits), last-hop reference.
int NurReadTagAction(ActionCallReader& action) {
    int bank = action.NextInt();
    int address = action.NextInt();
    int count = action.NextInt();
    Text dataReference = action.NextPiece();
    bool encode = NextRfidFlag(action);
    Text password = NextRfidPassword(action);
    NurRfidReader::Select select = NextSelect(action);
    NurRfidReader::CustomExchange custom;
    custom.on = NextRfidFlag(action);
    custom.command = action.NextText();
    custom.transmitBits = action.NextInt();
    Text hopReference = action.NextPiece();
    Text data;
    // The hop value starts at 0 and comes back through a pointer. It is stored with UIntToText, so
    // a value above the int range is written without turning negative.
    std::uint32_t hop = 0;
    int code = Reader(action).ReadTag(bank, address, count, data, password, select, custom, &hop);
    if (code == 0) {
        // With the encode flag the data passes through EncodeCharCodes before it is stored, so
        // control bytes and the characters the table lists appear as <n> codes. Otherwise the
        // bytes go in as read. Both references are written only after a successful read.
        action.Assign(dataReference, encode ? EncodeCharCodes(data, false) : data, VariableStore::kText);
        action.Assign(hopReference, UIntToText(hop), VariableStore::kNumeric);
    }
    Finish(action, code, u"1.2014");
    return 0;
}

// 517: bank (-1 a new EPC), address, data, decode flag, password, select filter.
int NurWriteTagAction(ActionCallReader& action) {
    int bank = action.NextInt();
    int address = action.NextInt();
    Text data = action.NextText();
    // The decode flag is read straight after the data and applied at once, so <n> codes become
    // their characters before the reader gets the data. Its place between the data and the
    // password must match the parameter order.
    if (NextRfidFlag(action)) data = DecodeCharCodes(data);
    Text password = NextRfidPassword(action);
    NurRfidReader::Select select = NextSelect(action);
    Finish(action, Reader(action).WriteTag(bank, address, data, password, select), u"1.2015");
    return 0;
}

// 518: current, new access and new kill password, select filter.
int NurSetPasswordsAction(ActionCallReader& action) {
    // The three passwords come first, in the order current, new access, new kill, and then the
    // filter. The reader gets them in the same order.
    Text password = NextRfidPassword(action);
    Text newAccess = NextRfidPassword(action);
    Text newKill = NextRfidPassword(action);
    NurRfidReader::Select select = NextSelect(action);
    Finish(action, Reader(action).SetPasswords(password, newAccess, newKill, select), u"1.2016");
    return 0;
}

// 519: password, memory code, lock action, select filter.
int NurLockTagAction(ActionCallReader& action) {
    Text password = NextRfidPassword(action);
    // Neither the memory code nor the lock action is checked here. Both go to the reader as
    // numbers, and an unknown memory code comes back as the reader's failure under 1.2017.
    int memory = action.NextInt();
    int lockAction = action.NextInt();
    NurRfidReader::Select select = NextSelect(action);
    Finish(action, Reader(action).LockTag(password, memory, lockAction, select), u"1.2017");
    return 0;
}

// 520: kill password, select filter.
int NurKillTagAction(ActionCallReader& action) {
    // The kill password is read through NextRfidPassword, like the access passwords, so it follows
    // the same stored form and the same rule for an empty piece.
    Text password = NextRfidPassword(action);
    NurRfidReader::Select select = NextSelect(action);
    Finish(action, Reader(action).KillTag(password, select), u"1.2018");
    return 0;
}

// 521: six references (region, link frequency, TX level, TX modulation, RX
// decoding, selected antenna); an empty one is not asked for.
int NurGetSetupAction(ActionCallReader& action) {
    // The six references are taken at once, in the order region, link frequency, TX level, TX
    // modulation, RX decoding, selected antenna. The reader is given one pointer per slot in that
    // order.
    std::vector<Text> references = action.Pieces(6);
    int values[6] = {};
    // A null pointer marks a setting not asked for. Only slots with a reference point into values,
    // which tells the reader which settings to fetch.
    int* wanted[6] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        if (!references[i].IsEmpty()) wanted[i] = &values[i];
    }
    int code = Reader(action).GetModuleSetup(wanted);
    if (code == 0) {
        // On success all six slots are assigned, each as a number. A slot that was not asked for
        // still holds its starting 0 when it is assigned.
        for (std::size_t i = 0; i < 6; ++i) action.Assign(references[i], IntToText(values[i]), VariableStore::kNumeric);
    }
    Finish(action, code, u"1.2019");
    return 0;
}

// 522: six numbers in the same order, an empty one not sent; the project
// counts the antennas from 1.
int NurSetSetupAction(ActionCallReader& action) {
    int values[6] = {};
    const int* given[6] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        Text piece = action.NextPiece();
        // Every piece is evaluated, even an empty one. Only a non-empty piece gets a pointer, so
        // an empty slot is never sent, whatever it evaluates to.
        values[i] = action.EvaluateInt(piece);
        if (!piece.IsEmpty()) given[i] = &values[i];
    }
    // Widened, so the lowest int gives no overflow (it wraps to the highest).
    values[5] = static_cast<int>(static_cast<long long>(values[5]) - 1);
    // By here values[5] holds the antenna less one: a given 1 goes out as 0, and 3 as 2. The shift
    // also touches the slot when the antenna piece was empty, but that slot has no pointer and is
    // not sent.
    Finish(action, Reader(action).SetModuleSetup(given), u"1.2020");
    return 0;
}

// Each entry ties an action number to its routine and to four texts: its title, its parameters,
// its result and its errors. The numbers run from 511 to 522, with one routine each.
constexpr ActionRoutineEntry kNurActions[] = {
    {511, NurOpenReaderAction,
     {u"Connect to the NUR reader",
      u"connection (number: 1 USB, 2 network, 3 serial port at 115200 baud, any other the built-in "
      u"reader) · address (text) · port (number: the TCP port or the COM port number)",
      u"loads the reader's library anew and connects to the reader",
      u"<the reader's code> \"<the reader's text>\" 1.2007 (loading the library); <the reader's code> "
      u"\"<the reader's text>\" 1.2008 (connecting)"}},
    {512, NurCloseReaderAction,
     {u"Close the NUR reader",
      u"(none)",
      u"disconnects the reader and releases its library, also when the disconnect failed",
      u"-909 \"API not initialized!\" 1.2009 (no reader open); <the reader's code> \"<the reader's "
      u"text>\" 1.2009"}},
    {513, NurIsConnectedAction,
     {u"Test whether the NUR reader is connected",
      u"reference for the answer (as written)",
      u"1 when the reader is connected, else 0, into the reference",
      u"-909 \"API not initialized!\" 1.2011"}},
    {514, NurInventoryAction,
     {u"Run an inventory with the NUR reader",
      u"reference for the EPC list · reference for the count (both as written) · separator (text: <n> "
      u"codes decoded, empty a carriage return) · Q (number) · session (number) · rounds (number) · "
      u"select filter (flag) · select bank (number: -1 the whole EPC) · select mask (text: hexadecimal) "
      u"· select address in bits (number) · mask length in bits (number) · read mode (number: empty "
      u"none, 0 to 3 or 10 to 13) · read address in bytes (number) · read length in bytes (number) · "
      u"references for the RSSI list, the scaled RSSI list and the frequency list (as written, each may "
      u"be empty)",
      u"the number of tags and their EPCs joined by the separator, and, where their references are "
      u"given, their RSSI, scaled RSSI and frequency lists in the same order",
      u"-909 \"API not initialized!\" 1.2012 (no reader open); <the reader's code> \"<the reader's "
      u"text>\" 1.2012"}},
    {515, NurInventoryStreamAction,
     {u"Start or stop the NUR reader's inventory stream",
      u"command (number: 2 stops, any other starts) · reference for the EPC (as written) · Q (number) · "
      u"session (number) · rounds (number) · select filter (flag) · select bank (number: -1 the whole "
      u"EPC) · select mask (text: hexadecimal) · select address in bits (number) · mask length in bits "
      u"(number) · read mode (number: empty none, 0 to 3 or 10 to 13) · read address in bytes (number) "
      u"· read length in bytes (number) · references for the RSSI, the scaled RSSI and the frequency "
      u"(as written, each may be empty)",
      u"starts (or restarts) or stops the stream; while it runs each tag goes into the references and "
      u"raises the page's OnRFIDTagFound event",
      u"-909 \"API not initialized!\" 1.2013 (no reader open); <the reader's code> \"<the reader's "
      u"text>\" 1.2013"}},
    {516, NurReadTagAction,
     {u"Read a tag with the NUR reader",
      u"bank (number: 0 to 3) · address in bytes (number) · byte count (number) · reference for the "
      u"data (as written) · character codes (flag: 1 writes bytes below 32, \" and < as <n>) · access "
      u"password (number, stored enciphered, empty 0) · select filter (flag) · select bank (number: -1 "
      u"the whole EPC) · select mask (text: hexadecimal) · select address in bits (number) · mask "
      u"length in bits (number) · custom exchange (flag) · custom command (text: its characters are the "
      u"bytes, at most 128) · custom transmit length in bits (number) · reference for the last hop "
      u"value (as written)",
      u"the data read into its reference and the reader's last hop value into its own",
      u"-909 \"API not initialized!\" 1.2014 (no reader open); <the reader's code> \"<the reader's "
      u"text>\" 1.2014"}},
    {517, NurWriteTagAction,
     {u"Write a tag with the NUR reader",
      u"bank (number: -1 a new EPC, which needs the select filter) · address in bytes (number) · data "
      u"(text) · character codes (flag: 1 turns <n> into the character n) · access password (number, "
      u"stored enciphered, empty 0) · select filter (flag) · select bank (number: -1 the whole EPC) · "
      u"select mask (text: hexadecimal) · select address in bits (number) · mask length in bits (number)",
      u"the data into the tag, one byte per character",
      u"-909 \"API not initialized!\" 1.2015 (no reader open); <the reader's code> \"<the reader's "
      u"text>\" 1.2015"}},
    {518, NurSetPasswordsAction,
     {u"Set the NUR reader's tag passwords",
      u"current password (number, stored enciphered, empty 0) · new access password · new kill password "
      u"(both numbers, stored enciphered, empty keeps the password) · select filter (flag) · select "
      u"bank (number: -1 the whole EPC) · select mask (text: hexadecimal) · select address in bits "
      u"(number) · mask length in bits (number)",
      u"the tag's new access and kill passwords",
      u"-909 \"API not initialized!\" 1.2016 (no reader open); <the reader's code> \"<the reader's "
      u"text>\" 1.2016"}},
    {519, NurLockTagAction,
     {u"Lock a tag with the NUR reader",
      u"password (number, stored enciphered, empty 0) · memory (number: 1 EPC, 2 TID, 3 user, -1 kill "
      u"password, -2 access password) · lock action (number, as the reader takes it) · select filter "
      u"(flag) · select bank (number: -1 the whole EPC) · select mask (text: hexadecimal) · select "
      u"address in bits (number) · mask length in bits (number)",
      u"the lock state of the tag's memory",
      u"-909 \"API not initialized!\" 1.2017 (also an unknown memory) (no reader open); <the reader's "
      u"code> \"<the reader's text>\" 1.2017 (also an unknown memory)"}},
    {520, NurKillTagAction,
     {u"Kill a tag with the NUR reader",
      u"kill password (number, stored enciphered, empty 0) · select filter (flag) · select bank "
      u"(number: -1 the whole EPC) · select mask (text: hexadecimal) · select address in bits (number) "
      u"· mask length in bits (number)",
      u"kills the tag: it answers no reader again",
      u"-909 \"API not initialized!\" 1.2018 (no reader open); <the reader's code> \"<the reader's "
      u"text>\" 1.2018"}},
    {521, NurGetSetupAction,
     {u"Read the NUR reader's module setup",
      u"references (as written, each may be empty) for: region · link frequency · TX level · TX "
      u"modulation · RX decoding · selected antenna",
      u"each given reference receives its setting as the module reports it",
      u"-909 \"API not initialized!\" 1.2019 (no reader open); <the reader's code> \"<the reader's "
      u"text>\" 1.2019"}},
    {522, NurSetSetupAction,
     {u"Set the NUR reader's module setup",
      u"region · link frequency · TX level · TX modulation · RX decoding · selected antenna (numbers, "
      u"the antenna counted from 1; an empty piece is not sent)",
      u"the module's settings that were given",
      u"-909 \"API not initialized!\" 1.2020 (no reader open); <the reader's code> \"<the reader's "
      u"text>\" 1.2020"}},
};

}  // namespace

// Registers the twelve entries of the table together as one action family.
void RegisterNurActions() { RegisterActionFamily(kNurActions); }

}  // namespace wc
