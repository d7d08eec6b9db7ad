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

NurRfidReader& Reader(ActionCallReader& action) { return RfidStateOf(ApplicationOf(action.Form())).NurReader; }

void Finish(ActionCallReader& action, int code, const char16_t* errorId) {
    if (code == 0) action.Succeed();
    else action.Fail(code, Reader(action).LastErrorText(), errorId);
}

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
    Text readMode = action.NextPiece();
    p.readMode = readMode.IsEmpty() ? -1 : action.EvaluateInt(readMode);
    p.readAddress = action.NextInt();
    p.readLength = action.NextInt();
    return p;
}

// 511: connection type, address, port.
int NurOpenReaderAction(ActionCallReader& action) {
    int type = action.NextInt();
    Text address = action.NextText();
    int port = action.NextInt();
    NurRfidReader& reader = Reader(action);
    if (int code = reader.LoadLibrary(&ApplicationOf(action.Form()))) {
        Finish(action, code, u"1.2007");
        return 0;
    }
    Finish(action, reader.Connect(type, address, port), u"1.2008");
    return 0;
}

// 512: a failed disconnect is reported, and the library released all the same.
int NurCloseReaderAction(ActionCallReader& action) {
    NurRfidReader& reader = Reader(action);
    Finish(action, reader.Disconnect(), u"1.2009");
    reader.Close();
    return 0;
}

// 513: "1" or "0" into the reference.
int NurIsConnectedAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    bool connected = false;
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
    int code = Reader(action).Inventory(epcs, separator, count, parameters,
                                        rssiReference.IsEmpty() ? nullptr : &rssis,
                                        scaledReference.IsEmpty() ? nullptr : &scaled,
                                        frequencyReference.IsEmpty() ? nullptr : &frequencies);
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
    int command = action.NextInt();
    NurRfidReader::StreamReferences references;
    references.epc = action.NextPiece();
    NurRfidReader::InventoryParameters parameters = NextInventoryParameters(action);
    references.rssi = action.NextPiece();
    references.scaledRssi = action.NextPiece();
    references.frequency = action.NextPiece();
    NurRfidReader& reader = Reader(action);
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
    std::uint32_t hop = 0;
    int code = Reader(action).ReadTag(bank, address, count, data, password, select, custom, &hop);
    if (code == 0) {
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
    if (NextRfidFlag(action)) data = DecodeCharCodes(data);
    Text password = NextRfidPassword(action);
    NurRfidReader::Select select = NextSelect(action);
    Finish(action, Reader(action).WriteTag(bank, address, data, password, select), u"1.2015");
    return 0;
}

// 518: current, new access and new kill password, select filter.
int NurSetPasswordsAction(ActionCallReader& action) {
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
    int memory = action.NextInt();
    int lockAction = action.NextInt();
    NurRfidReader::Select select = NextSelect(action);
    Finish(action, Reader(action).LockTag(password, memory, lockAction, select), u"1.2017");
    return 0;
}

// 520: kill password, select filter.
int NurKillTagAction(ActionCallReader& action) {
    Text password = NextRfidPassword(action);
    NurRfidReader::Select select = NextSelect(action);
    Finish(action, Reader(action).KillTag(password, select), u"1.2018");
    return 0;
}

// 521: six references (region, link frequency, TX level, TX modulation, RX
// decoding, selected antenna); an empty one is not asked for.
int NurGetSetupAction(ActionCallReader& action) {
    std::vector<Text> references = action.Pieces(6);
    int values[6] = {};
    int* wanted[6] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        if (!references[i].IsEmpty()) wanted[i] = &values[i];
    }
    int code = Reader(action).GetModuleSetup(wanted);
    if (code == 0) {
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
        values[i] = action.EvaluateInt(piece);
        if (!piece.IsEmpty()) given[i] = &values[i];
    }
    // Widened, so the lowest int gives no overflow (it wraps to the highest).
    values[5] = static_cast<int>(static_cast<long long>(values[5]) - 1);
    Finish(action, Reader(action).SetModuleSetup(given), u"1.2020");
    return 0;
}

constexpr ActionRoutineEntry kNurActions[] = {
    {511, NurOpenReaderAction},   {512, NurCloseReaderAction},     {513, NurIsConnectedAction},
    {514, NurInventoryAction},    {515, NurInventoryStreamAction}, {516, NurReadTagAction},
    {517, NurWriteTagAction},     {518, NurSetPasswordsAction},    {519, NurLockTagAction},
    {520, NurKillTagAction},      {521, NurGetSetupAction},        {522, NurSetSetupAction},
};

}  // namespace

void RegisterNurActions() { RegisterActionFamily(kNurActions); }

}  // namespace wc
