// The CAEN reader's actions 452 to 461: open and close, the inventory, tag
// memory, four reader properties, passwords, lock and kill, over the reader
// the application state holds. Except for open and close, a reader that is
// not connected is reported after the parameters were read and before the
// reader is called; results are stored only when it succeeded.
#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/rfid_state.h"
#include "foundation/numbers.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// The error text both property actions report for an id outside 1 to 4; 457 passes it with error
// id 1.1616 and 458 with 1.1621.
constexpr char16_t kInvalidProperty[] = u"Invalid property ID specifyed";

// Looks the CAEN reader up in the RFID state of the form's application on every call, so each
// action works on the reader held there at that moment.
CaenRfidReader& Reader(ActionCallReader& action) { return RfidStateOf(ApplicationOf(action.Form())).CaenReader; }

// Passes the reader's connection state and the caller's own error id to RfidReaderConnected, so
// each action reports a missing connection under its own id; every caller returns at once on
// false, before any reader call.
bool Connected(ActionCallReader& action, const char16_t* errorId) {
    return RfidReaderConnected(action, Reader(action).IsConnected(), errorId);
}

// The four properties by id (1 to 4) with the error ids of their get and set.
struct CaenProperty {
    // Matched against the property number given to 457 and 458.
    int id;
    // The error id 457 reports when the reader fails to get this property; setId is the one 458
    // reports when setting fails.
    const char16_t* getId;
    const char16_t* setId;
};
constexpr CaenProperty kProperties[] = {
    {1, u"1.1612", u"1.1617"},   // RF regulation, unsigned 16-bit
    {2, u"1.1613", u"1.1618"},   // power
    {3, u"1.1614", u"1.1619"},   // LBT/FH mode, unsigned 16-bit
    {4, u"1.1615", u"1.1620"},   // C1G2 Q value
};

// Linear scan of the four entries; the ids are distinct, so at most one entry matches, and any
// other number (0 or 5, say) gives null, which both property actions report with kInvalidProperty.
const CaenProperty* FindProperty(int id) {
    for (const CaenProperty& property : kProperties) {
        if (property.id == id) return &property;
    }
    return nullptr;
}

// 452: a number (not used), port kind, address.
int CaenOpenReaderAction(ActionCallReader& action) {
    // The first number is read only to move on to the port kind; without this read the port kind
    // would come from the first piece and the address from the second.
    action.NextInt();
    int portKind = action.NextInt();
    Text address = action.NextText();
    // No connection check here, since Connect is what makes the reader connected; an empty result
    // text counts as success, while any other text is reported with -910 and 1.1603.
    FinishRfidAction(action, Reader(action).Connect(portKind, address), -910, u"1.1603");
    return 0;
}

// 453.
int CaenCloseReaderAction(ActionCallReader& action) {
    // Disconnect also runs without a connection check.
    FinishRfidAction(action, Reader(action).Disconnect(), -911, u"1.1604");
    return 0;
}

// 454: ids, types and count references, separator, filter flag, mask,
// position, length in bits.
int CaenInventoryAction(ActionCallReader& action) {
    // The three references are read as written, not evaluated, because they name the variables
    // that receive the results.
    Text idsReference = action.NextPiece();
    Text typesReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = NextRfidSeparator(action);
    bool filtered = NextRfidFlag(action);
    Text mask = action.NextText();
    int position = action.NextInt();
    int bits = action.NextInt();
    if (!Connected(action, u"1.1605")) return 0;
    Text ids, types;
    int count = 0;
    // An empty returned text means the inventory succeeded; any other text is the reader's failure
    // message, reported with -903, and then none of the three variables is touched.
    Text result = Reader(action).Inventory(&ids, &types, separator, &count, filtered, mask, position, bits);
    if (!result.IsEmpty()) {
        action.Fail(-903, result, u"1.1606");
        return 0;
    }
    // The count goes in as a number, the ids and types as text, each list already joined by the
    // separator inside Inventory.
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Assign(idsReference, ids, VariableStore::kText);
    action.Assign(typesReference, types, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 455: bank, tag id, address, length, data reference, format flag, password.
int CaenReadTagAction(ActionCallReader& action) {
    int bank = action.NextInt();
    Text tagId = action.NextText();
    int address = action.NextInt();
    int length = action.NextInt();
    Text dataReference = action.NextPiece();
    bool codes = NextRfidFlag(action);
    Text password = NextRfidPassword(action);
    if (!Connected(action, u"1.1607")) return 0;
    Text data;
    // The bank is passed as unsigned 16-bit, so only its low 16 bits reach the reader: bank 3
    // stays 3.
    Text result = Reader(action).ReadTag(tagId, static_cast<std::uint16_t>(bank), address, length, data, password);
    if (!result.IsEmpty()) {
        action.Fail(-903, result, u"1.1608");
        return 0;
    }
    // With the format flag the stored text has its control characters, quotes and < written as <n>
    // codes; without it the data is stored as the reader returned it.
    action.Assign(dataReference, codes ? EncodeCharCodes(data, false) : data, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 456: bank, tag id, address, data, format flag, password.
int CaenWriteTagAction(ActionCallReader& action) {
    int bank = action.NextInt();
    Text tagId = action.NextText();
    int address = action.NextInt();
    Text data = action.NextText();
    // Decoding happens as soon as the flag is read, turning each <n> into character n, so "<65>"
    // is written as "A"; the flag must still be read before the password to keep the pieces in
    // order.
    if (NextRfidFlag(action)) data = DecodeCharCodes(data);
    Text password = NextRfidPassword(action);
    if (!Connected(action, u"1.1609")) return 0;
    FinishRfidAction(action, Reader(action).WriteTag(tagId, static_cast<std::uint16_t>(bank), address, data, password), -904,
           u"1.1610");
    return 0;
}

// 457: property id, value reference.
int CaenGetPropertyAction(ActionCallReader& action) {
    int id = action.NextInt();
    Text reference = action.NextPiece();
    // Unlike 458, the connection is checked before the id, so an unknown id on a disconnected
    // reader reports 1.1611 rather than 1.1616.
    if (!Connected(action, u"1.1611")) return 0;
    const CaenProperty* property = FindProperty(id);
    if (!property) {
        action.Fail(-905, kInvalidProperty, u"1.1616");
        return 0;
    }
    CaenRfidReader& reader = Reader(action);
    Text result, value;
    // Properties 1 and 3 come back unsigned 16-bit and are turned into text with UIntToText; 2 and
    // 4 are signed 32-bit. The value is stored only when the reader's text is empty.
    if (id == 1 || id == 3) {
        std::uint16_t number = 0;
        result = id == 1 ? reader.GetRFRegulation(number) : reader.GetLBTMode(number);
        value = UIntToText(number);
    } else {
        std::int32_t number = 0;
        result = id == 2 ? reader.GetPower(number) : reader.GetQ(number);
        value = IntToText(number);
    }
    if (!result.IsEmpty()) {
        // The failure carries the property's own get id: a failed power read reports 1.1613.
        action.Fail(-905, result, property->getId);
        return 0;
    }
    action.Assign(reference, value, VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 458: property id, value.
int CaenSetPropertyAction(ActionCallReader& action) {
    int id = action.NextInt();
    // The id is checked before the value is read and before the connection, so id 7 fails with
    // 1.1621 even when no reader is connected.
    const CaenProperty* property = FindProperty(id);
    if (!property) {
        action.Fail(-905, kInvalidProperty, u"1.1621");
        return 0;
    }
    int value = action.NextInt();
    if (!Connected(action, u"1.1622")) return 0;
    CaenRfidReader& reader = Reader(action);
    Text result;
    // The default branch is reached only by id 4, since FindProperty has already rejected every id
    // other than 1 to 4.
    switch (id) {
        // For ids 1 and 3 only the value's low 16 bits reach the reader; ids 2 and 4 take the int
        // as it is.
        case 1: result = reader.SetRFRegulation(static_cast<std::uint16_t>(value)); break;
        case 2: result = reader.SetPower(value); break;
        case 3: result = reader.SetLBTMode(static_cast<std::uint16_t>(value)); break;
        default: result = reader.SetQ(value); break;
    }
    FinishRfidAction(action, result, -905, property->setId);
    return 0;
}

// 459: tag id, current, new access and new kill password.
int CaenSetPasswordsAction(ActionCallReader& action) {
    Text tagId = action.NextText();
    // The three passwords are read in order: current, new access, new kill; each goes through
    // NextRfidPassword like the password of every other tag action.
    Text password = NextRfidPassword(action);
    Text newAccess = NextRfidPassword(action);
    Text newKill = NextRfidPassword(action);
    if (!Connected(action, u"1.1623")) return 0;
    FinishRfidAction(action, Reader(action).SetAccessPassword(tagId, password, newAccess, newKill), -904, u"1.1624");
    return 0;
}

// 460: tag id, password, area, lock action, permalock action.
int CaenLockTagAction(ActionCallReader& action) {
    Text tagId = action.NextText();
    Text password = NextRfidPassword(action);
    // Area, lock action and permalock action go to the reader unchanged; the action table lists
    // the values they take.
    int area = action.NextInt();
    int lockAction = action.NextInt();
    int permalockAction = action.NextInt();
    if (!Connected(action, u"1.1625")) return 0;
    FinishRfidAction(action, Reader(action).LockTag(tagId, password, area, lockAction, permalockAction), -904, u"1.1626");
    return 0;
}

// 461: tag id, kill password.
int CaenKillTagAction(ActionCallReader& action) {
    Text tagId = action.NextText();
    Text password = NextRfidPassword(action);
    if (!Connected(action, u"1.1627")) return 0;
    // A failed kill reports -904, the same code as the other actions that change a tag.
    FinishRfidAction(action, Reader(action).KillTag(tagId, password), -904, u"1.1628");
    return 0;
}

// Each entry pairs an action number with its routine and four help texts: title, parameters,
// effect and errors. The error texts must match the codes and ids the routines use; for example,
// 457 lists 1.1612 to 1.1615 from kProperties.
constexpr ActionRoutineEntry kCaenActions[] = {
    {452, CaenOpenReaderAction,
     {u"Connect to the CAEN reader",
      u"not used (number) · port kind (number, as the reader library takes it) · address (text: empty "
      u"with port kind 0 or 1 the built-in reader's COM port)",
      u"opens the reader",
      u"-910 \"<the reader's text>\" 1.1603"}},
    {453, CaenCloseReaderAction,
     {u"Disconnect the CAEN reader",
      u"(none)",
      u"closes the reader",
      u"-911 \"<the reader's text>\" 1.1604"}},
    {454, CaenInventoryAction,
     {u"Run an inventory with the CAEN reader",
      u"reference for the ids · reference for the types · reference for the count (all as written) · "
      u"separator (text: <n> codes decoded, empty a carriage return) · filter (flag) · mask (text: "
      u"hexadecimal) · mask position (number) · mask length in bits (number)",
      u"the number of tags, their ids and their types, each list joined by the separator",
      u"-912 \"Reader not initialized!\" 1.1605; -903 \"<the reader's text>\" 1.1606"}},
    {455, CaenReadTagAction,
     {u"Read a tag with the CAEN reader",
      u"bank (number) · tag id (text: hexadecimal, empty the first tag found) · address (number) · "
      u"length (number) · reference for the data (as written) · character codes (flag: 1 writes bytes "
      u"below 32, \" and < as <n>) · access password (number, stored enciphered, empty none)",
      u"the data read into the reference",
      u"-912 \"Reader not initialized!\" 1.1607; -903 \"<the reader's text>\" 1.1608"}},
    {456, CaenWriteTagAction,
     {u"Write a tag with the CAEN reader",
      u"bank (number) · tag id (text: hexadecimal, empty the first tag found) · address (number) · data "
      u"(text) · character codes (flag: 1 turns <n> into the character n) · access password (number, "
      u"stored enciphered, empty none)",
      u"the data into the tag",
      u"-912 \"Reader not initialized!\" 1.1609; -904 \"<the reader's text>\" 1.1610"}},
    {457, CaenGetPropertyAction,
     {u"Read a CAEN reader property",
      u"property (number: 1 RF regulation, 2 power, 3 LBT/FH mode, 4 C1G2 Q value) · reference for the "
      u"value (as written)",
      u"the property's value into the reference",
      u"-912 \"Reader not initialized!\" 1.1611; -905 \"Invalid property ID specifyed\" 1.1616; -905 "
      u"\"<the reader's text>\" 1.1612 (regulation), 1.1613 (power), 1.1614 (LBT/FH mode), 1.1615 (Q)"}},
    {458, CaenSetPropertyAction,
     {u"Set a CAEN reader property",
      u"property (number: 1 RF regulation, 2 power, 3 LBT/FH mode, 4 C1G2 Q value) · value (number)",
      u"the reader's property",
      u"-905 \"Invalid property ID specifyed\" 1.1621 (checked first); -912 \"Reader not initialized!\" "
      u"1.1622; -905 \"<the reader's text>\" 1.1617 (regulation), 1.1618 (power), 1.1619 (LBT/FH mode), "
      u"1.1620 (Q)"}},
    {459, CaenSetPasswordsAction,
     {u"Set the CAEN reader's tag passwords",
      u"tag id (text) · access password (number, stored enciphered, empty none) · new access password · "
      u"new kill password (both numbers, stored enciphered, empty keeps the password)",
      u"the tag's new access and kill passwords",
      u"-912 \"Reader not initialized!\" 1.1623; -904 \"<the reader's text>\" 1.1624"}},
    {460, CaenLockTagAction,
     {u"Lock a tag with the CAEN reader",
      u"tag id (text) · access password (number, stored enciphered, empty none) · area (number: -2 "
      u"access password, -1 kill password, 0 both passwords, 1 EPC memory, 2 TID memory, 3 user memory) "
      u"· lock action (number: 1 unlock, 2 lock, other leaves it) · permalock action (number: 1 not "
      u"permanent, 2 permanent, other leaves it)",
      u"the lock state of the tag's area",
      u"-912 \"Reader not initialized!\" 1.1625; -904 \"<the reader's text>\" 1.1626"}},
    {461, CaenKillTagAction,
     {u"Kill a tag with the CAEN reader",
      u"tag id (text) · kill password (number, stored enciphered, empty none)",
      u"kills the tag: it answers no reader again",
      u"-912 \"Reader not initialized!\" 1.1627; -904 \"<the reader's text>\" 1.1628"}},
};

}  // namespace

// Registers all ten entries, 452 to 461, as one action family.
void RegisterCaenActions() { RegisterActionFamily(kCaenActions); }

}  // namespace wc
