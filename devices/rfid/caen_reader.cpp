// The CAEN reader's connection, inventory, tag access and properties; see
// caen_reader.h.
#include "devices/rfid/caen_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "platform/clock.h"

namespace wc {

namespace {

// Drives the CAEN RFID module through the vendor library, whose 21 entry points are resolved by
// name in this order, so that the EntryPoint enum's indexes pick the right function. Connect loads
// the library, opens the RFID manager device, switches its connection on and hands the address or
// COM port to the library's init call; Disconnect undoes these steps in reverse. Inventory keeps
// the library's tag array in tags_ and tagCount_. Read, write, password, lock and kill calls pick
// their tag from that array through ChooseTag, which may run a fresh inventory. Every failure
// becomes a text built from a fixed line and CaenRfidResultText.
constexpr const char* kEntryPoints[] = {
    "CAENRFID_Init", "CAENRFID_End", "CAENRFID_InventoryTag", "CAENRFID_FilteredInventoryTag",
    "CAENRFID_Read_C1G2", "CAENRFID_SecureRead_C1G2", "CAENRFID_Read", "CAENRFID_Write_C1G2",
    "CAENRFID_SecureWrite_C1G2", "CAENRFID_Write", "CAENRFID_GetRFRegulation", "CAENRFID_SetRFRegulation",
    "CAENRFID_GetPower", "CAENRFID_SetPower", "CAENRFID_GetLBTMode", "CAENRFID_SetLBTMode", "CAENRFID_GetQ_C1G2",
    "CAENRFID_SetQ_C1G2", "CAENRFID_Lock_C1G2", "CAENRFID_SecureLock_C1G2", "CAENRFID_KillTag_C1G2",
};

// One result code paired with the library's words for it.
struct ResultWords {
    int code;
    const char16_t* text;
};
// Looked up row by row in CaenRfidResultText; a code missing from the table gets the default
// words.
constexpr ResultWords kResultWords[] = {
    {0, u"Operation completed successfully!"},
    {-1, u"To many clients open!"},
    {-2, u"Error on selected port!"},
    {-3, u"Can't open winsock 2.2 Library!"},
    {-4, u"Can't open socket!"},
    {-5, u"Invalid Handle!"},
    {-6, u"Out of memory!"},
    {-7, u"Communication error!"},
    {-8, u"Communication timeout!"},
    {-9, u"Channel exist!"},
    {-10, u"Generic error!"},
    {-11, u"Invalid parameter!"},
    {-12, u"Reader busy!"},
    {-13, u"End of file!"},
    {102, u"Unknown error!"},
    {127, u"Invalid command!"},
    {183, u"Power out of range!"},
    {202, u"Tag not preset!"},
    {203, u"Error writing to tag!"},
    {206, u"Invalid function!"},
    {209, u"Locked!"},
    {210, u"Failed!"},
};

// The lock payload bits of each area: lock action 1 and 2, permalock action 1 and 2.
struct LockBits {
    // Area numbers as callers pass them to LockPayload; area 0 is not a row of its own and selects
    // both negative rows.
    int area;
    // Indexed 0 and 1 by lock action 1 and 2, and 2 and 3 by permalock action 1 and 2.
    std::uint32_t bits[4];
};
constexpr LockBits kLockBits[] = {
    {-2, {0x20000, 0x20080, 0x10000, 0x10040}},
    {-1, {0x80000, 0x80200, 0x40000, 0x40100}},
    {1, {0x08000, 0x08020, 0x04000, 0x04010}},
    {2, {0x02000, 0x02008, 0x01000, 0x01004}},
    {3, {0x00800, 0x00802, 0x00400, 0x00401}},
};

// Device name given to OpenRfidManagerDevice in Connect.
constexpr char16_t kManagerDevice[] = u"RFD1:";
// Source name passed to both inventory calls.
constexpr char kSource[] = "Source_0";
// Pause after the manager switches the connection on, before the port is asked for and init is
// called.
constexpr std::uint32_t kSwitchOnSettleMs = 700;
// Pause after a successful init, before Connect returns.
constexpr std::uint32_t kInitSettleMs = 300;
// Mask bit count ChooseTag passes when it filters a fresh inventory by a tag id.
constexpr int kIdFilterBits = 96;
// A read's buffer has room beyond the length asked for.
constexpr int kReadSlack = 17;

// Clamps the tag's reported length to 0..sizeof id, so no more than the id array is ever read
// before it is turned into hex.
Text TagIdText(const CAENRFIDTag& tag) {
    int length = std::clamp<int>(tag.length, 0, static_cast<int>(sizeof tag.id));
    return BytesToHex(reinterpret_cast<const char*>(tag.id), length);
}

// A 32-bit password as the four bytes a tag keeps it in, most significant first.
std::vector<std::uint8_t> PasswordBytes(std::uint32_t value) {
    // Example: 0x12345678 gives the bytes 0x12, 0x34, 0x56, 0x78.
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

}  // namespace

// For example, -8 gives "-8:Communication timeout!" and 5 gives "5:Undocumented error
// description!".
Text CaenRfidResultText(int result) {
    const char16_t* words = u"Undocumented error description!";
    for (const ResultWords& row : kResultWords) {
        if (row.code == result) words = row.text;
    }
    return IntToText(result) + u":" + words;
}

// Example: area 1 with lock action 2 and permalock action 1 gives 0x08020 | 0x04000 = 0x0C020;
// area 0 with lock action 1 gives 0x20000 | 0x80000 = 0xA0000.
std::uint32_t CaenRfidReader::LockPayload(int area, int lockAction, int permalockAction) {
    std::uint32_t payload = 0;
    for (const LockBits& row : kLockBits) {
        if (row.area != area && !(area == 0 && row.area < 0)) continue;
        // Action values other than 1 or 2 add no bits, so 0 leaves that part of the payload empty.
        if (lockAction == 1 || lockAction == 2) payload |= row.bits[lockAction - 1];
        // Permalock actions map to indexes 2 and 3, after the two lock columns.
        if (permalockAction == 1 || permalockAction == 2) payload |= row.bits[permalockAction + 1];
    }
    return payload;
}

// The inventory's tag array is released with std::free, both here and on a failed inventory.
void CaenRfidReader::FreeTags::operator()(CAENRFIDTag* tags) const { std::free(tags); }

// Disconnect ends the session and switches the manager off; the later steps also cover a reader
// whose Disconnect failed part way.
CaenRfidReader::~CaenRfidReader() {
    Disconnect();
    CloseManager();
    library_.Unload();
    ReleaseTags();
}

// Maps the loader's result to a message; any result other than success or "not loadable" names the
// entry point the library lacked.
Text CaenRfidReader::LoadLibrary() {
    Text reason;
    switch (library_.Load(Text(u"CaenRfidLib.dll"), kEntryPoints, Text(), reason)) {
        case kScannerOk: return Text();
        case kLibraryNotLoadable: return Text(u"Error loading CaenRfidLib.dll!");
        default: return u"Error loading " + Text::FromUtf8(library_.MissingEntryPoint()) + u" from CaenRfidLib.dll!";
    }
}

Text CaenRfidReader::UnloadLibrary() {
    library_.Unload();
    return Text();
}

void CaenRfidReader::ReleaseTags() {
    tags_.reset();
    tagCount_ = 0;
}

void CaenRfidReader::CloseManager() { manager_.reset(); }

// On every failure the manager device is closed and the library unloaded, so a failed Connect
// leaves IsConnected false.
Text CaenRfidReader::Connect(int portKind, const Text& address) {
    if (IsConnected()) Disconnect();
    if (Text loaded = LoadLibrary(); !loaded.IsEmpty()) return loaded;
    std::unique_ptr<RfidManagerDevice> manager = OpenRfidManagerDevice(Text(kManagerDevice));
    auto failWithSystemText = [&](const char16_t* line) {
        // The system error text is read before the manager and library are released.
        Text error = Text(line) + wc::LastErrorText(false);
        manager.reset();
        UnloadLibrary();
        return error;
    };
    if (!manager) return failWithSystemText(u"Error connecting to RFID manager!\r\n");
    if (!manager->SwitchConnectionOn()) return failWithSystemText(u"Error enabling RFID connection!\r\n");
    GetClock().Sleep(kSwitchOnSettleMs);
    Text target = address;
    // Port kinds 0 and 1 with no address use the manager's COM port; for example, port 3 gives
    // "COM3".
    if ((portKind == 0 || portKind == 1) && address.IsEmpty()) {
        std::uint32_t port = 0;
        if (!manager->ComPortNumber(port)) return failWithSystemText(u"Error retrieving RFID COM port number!\r\n");
        target = u"COM" + UIntToText(port);
    }
    std::string bytes = NarrowCopy(target);
    // Init fills handle_ and initWord_; every later library call passes handle_.
    int result = Fn<decltype(&CAENRFID_Init)>(kInit)(portKind, bytes.c_str(), &handle_, &initWord_);
    if (result != 0) {
        manager.reset();
        UnloadLibrary();
        return u"Error conneting to RFID device!\r\n" + CaenRfidResultText(result);
    }
    // manager_ is set only here, after init succeeds, and IsConnected reads only manager_.
    manager_ = std::move(manager);
    GetClock().Sleep(kInitSettleMs);
    return Text();
}

// If the library's end call fails, the error is returned and manager_ and the library stay open; a
// reader that was never connected only unloads the library.
Text CaenRfidReader::Disconnect() {
    ReleaseTags();
    if (manager_) {
        if (Fn<decltype(&CAENRFID_End)>(kEnd)(handle_) != 0) return Text(u"Error disconnecting from RFID device!");
        manager_->SwitchConnectionOff();
        CloseManager();
    }
    return UnloadLibrary();
}

Text CaenRfidReader::Inventory(Text* ids, Text* types, const Text& separator, int* count, bool filtered,
                               const Text& mask, int position, int maskBits) {
    // Drops the previous array first, so on failure no tags remain to choose from.
    ReleaseTags();
    CAENRFIDTag* array = nullptr;
    int found = 0;
    int result = 0;
    if (filtered) {
        // The mask arrives as hex text and goes to the library as raw bytes.
        std::string bytes = TextToAnsiBuffer(HexToText(mask, false), false);
        const int bits = MaskBitCount(maskBits, bytes.size(), 255);
        result = Fn<decltype(&CAENRFID_FilteredInventoryTag)>(kFilteredInventoryTag)(
            handle_, kSource, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint8_t>(bits),
            static_cast<std::uint8_t>(position), &array, &found);
    } else {
        result = Fn<decltype(&CAENRFID_InventoryTag)>(kInventoryTag)(handle_, kSource, &array, &found);
    }
    if (result != 0) {
        std::free(array);
        return u"Error reading tags\r\n" + CaenRfidResultText(result);
    }
    tags_.reset(array);
    // A null array or a negative count both give zero tags.
    tagCount_ = array ? std::max(found, 0) : 0;
    if (count) *count = tagCount_;
    if (ids) ids->Empty();
    if (types) types->Empty();
    for (int i = 0; i < tagCount_; ++i) {
        // The separator goes only between entries; for example, ids "A1B2" and "C3D4" with "\r"
        // give "A1B2\rC3D4", and types lists the type numbers in the same order.
        if (ids) *ids += (i > 0 ? separator : Text()) + TagIdText(array[i]);
        if (types) *types += (i > 0 ? separator : Text()) + IntToText(array[i].type);
    }
    return Text();
}

// Compares without regard to case against the hex ids of the last inventory only.
const CAENRFIDTag* CaenRfidReader::FindTag(const Text& tagId) const {
    for (int i = 0; tags_ && i < tagCount_; ++i) {
        if (TagIdText(tags_.get()[i]).CompareNoCase(tagId) == 0) return &tags_.get()[i];
    }
    return nullptr;
}

// The pointer returned points into tags_ and is valid only until the next inventory or
// ReleaseTags, because the fresh inventory here replaces the array.
const CAENRFIDTag* CaenRfidReader::ChooseTag(const Text& tagId, Text& error) {
    if (!tagId.IsEmpty()) {
        if (const CAENRFIDTag* tag = FindTag(tagId)) return tag;
    }
    error = tagId.IsEmpty() ? Inventory(nullptr, nullptr, Text(), nullptr, false, Text(), 0, 0)
                            : Inventory(nullptr, nullptr, Text(), nullptr, true, tagId, 0, kIdFilterBits);
    if (!error.IsEmpty()) return nullptr;
    // An empty id takes the first tag the inventory found.
    const CAENRFIDTag* tag = tagId.IsEmpty() ? (tagCount_ > 0 ? tags_.get() : nullptr) : FindTag(tagId);
    if (!tag) error = Text(u"Tag not found!");
    return tag;
}

Text CaenRfidReader::ReadTag(const Text& tagId, std::uint16_t bank, int address, int length, Text& data,
                             const Text& password) {
    // A length over the limit fails before any inventory runs.
    if (length > kMaxTagDataBytes) return u"Error reading tag\r\n" + OutOfRangeText(u"Length", length, kMaxTagDataBytes);
    Text error;
    const CAENRFIDTag* tag = ChooseTag(tagId, error);
    if (!tag) return error;
    // Only types 0 and 3 are served; type 0 uses the plain read, which takes neither bank nor
    // password.
    if (tag->type != 3 && tag->type != 0) {
        return u"Interface for reading data from tags of type " + IntToText(tag->type) + u" not available";
    }
    // A negative length reads nothing: the library is never told of more
    // bytes than the buffer has.
    const int count = std::max(length, 0);
    // Example: a length of 8 gives a 25-byte buffer, of which only the first 8 bytes become text.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(count + kReadSlack));
    int result = 0;
    if (tag->type == 0) {
        result = Fn<decltype(&CAENRFID_Read)>(kRead)(handle_, tag, address, count, buffer.data());
    } else if (password.IsEmpty()) {
        result = Fn<decltype(&CAENRFID_Read_C1G2)>(kReadC1G2)(handle_, tag, bank, address, count, buffer.data());
    } else {
        result = Fn<decltype(&CAENRFID_SecureRead_C1G2)>(kSecureReadC1G2)(handle_, tag, bank, address, count,
                                                                          PasswordNumber(password), buffer.data());
    }
    if (result != 0) return u"Error reading tag\r\n" + CaenRfidResultText(result);
    data = AnsiToText(reinterpret_cast<const char*>(buffer.data()), count, false);
    return Text();
}

Text CaenRfidReader::WriteTag(const Text& tagId, std::uint16_t bank, int address, const Text& data,
                              const Text& password) {
    Text error;
    const CAENRFIDTag* tag = ChooseTag(tagId, error);
    if (!tag) return error;
    if (tag->type != 3 && tag->type != 0) {
        return u"Interface for writing data to tags of type " + IntToText(tag->type) + u" not available";
    }
    // The length sent to the library is the converted byte count, not the number of characters.
    std::string bytes = TextToAnsiBuffer(data, false);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
    int length = static_cast<int>(bytes.size());
    int result = 0;
    if (tag->type == 0) {
        result = Fn<decltype(&CAENRFID_Write)>(kWrite)(handle_, tag, address, length, raw);
    } else if (password.IsEmpty()) {
        result = Fn<decltype(&CAENRFID_Write_C1G2)>(kWriteC1G2)(handle_, tag, bank, address, length, raw);
    } else {
        result = Fn<decltype(&CAENRFID_SecureWrite_C1G2)>(kSecureWriteC1G2)(handle_, tag, bank, address, length, raw,
                                                                            PasswordNumber(password));
    }
    if (result != 0) return u"Error writing tag\r\n" + CaenRfidResultText(result);
    return Text();
}

// Only type 3 tags are served. New passwords go to bank 0, with the access password at address 4
// and the kill password at 0, four bytes each; an empty new password is skipped.
Text CaenRfidReader::SetAccessPassword(const Text& tagId, const Text& password, const Text& newAccessPassword,
                                       const Text& newKillPassword) {
    Text error;
    const CAENRFIDTag* tag = ChooseTag(tagId, error);
    if (!tag) return error;
    if (tag->type != 3) {
        return u"Interface for seting password to tags of type " + IntToText(tag->type) + u" not available";
    }
    struct Step {
        const Text& newPassword;
        int address;
    };
    // The access password is written before the kill password, so a kill-password failure can
    // leave the new access password already on the tag.
    for (const Step& step : {Step{newAccessPassword, 4}, Step{newKillPassword, 0}}) {
        if (step.newPassword.IsEmpty()) continue;
        std::vector<std::uint8_t> bytes = PasswordBytes(PasswordNumber(step.newPassword));
        // With an empty current password the plain write is used; otherwise the secure write takes
        // the current password's number.
        int result = password.IsEmpty()
                         ? Fn<decltype(&CAENRFID_Write_C1G2)>(kWriteC1G2)(handle_, tag, 0, step.address, 4, bytes.data())
                         : Fn<decltype(&CAENRFID_SecureWrite_C1G2)>(kSecureWriteC1G2)(
                               handle_, tag, 0, step.address, 4, bytes.data(), PasswordNumber(password));
        if (result != 0) return u"Error writing access password to tag\r\n" + CaenRfidResultText(result);
    }
    return Text();
}

Text CaenRfidReader::LockTag(const Text& tagId, const Text& password, int area, int lockAction,
                             int permalockAction) {
    Text error;
    const CAENRFIDTag* tag = ChooseTag(tagId, error);
    if (!tag) return error;
    if (tag->type != 3) {
        return u"Interface for setting lock state of tags of type " + IntToText(tag->type) + u" not available";
    }
    // The payload comes from LockPayload; an area with no row gives 0, and that payload is still
    // sent.
    std::uint32_t payload = LockPayload(area, lockAction, permalockAction);
    int result = password.IsEmpty() ? Fn<decltype(&CAENRFID_Lock_C1G2)>(kLockC1G2)(handle_, tag, payload)
                                    : Fn<decltype(&CAENRFID_SecureLock_C1G2)>(kSecureLockC1G2)(
                                          handle_, tag, payload, PasswordNumber(password));
    if (result != 0) return u"Error setting lock state of tag\r\n" + CaenRfidResultText(result);
    return Text();
}

Text CaenRfidReader::KillTag(const Text& tagId, const Text& killPassword) {
    Text error;
    const CAENRFIDTag* tag = ChooseTag(tagId, error);
    if (!tag) return error;
    if (tag->type != 3) return u"Interface for killing tags of type " + IntToText(tag->type) + u" not available";
    // The kill password is the only password this call takes, given as its number.
    int result = Fn<decltype(&CAENRFID_KillTag_C1G2)>(kKillTagC1G2)(handle_, tag, PasswordNumber(killPassword));
    if (result != 0) return u"Error killing tag\r\n" + CaenRfidResultText(result);
    return Text();
}

namespace {

// One property call: empty, or the failure line and the result's words.
Text PropertyResult(int result, const char16_t* failureLine) {
    // Every getter and setter below makes one library call with handle_ and passes its result
    // here.
    return result == 0 ? Text() : Text(failureLine) + CaenRfidResultText(result);
}

}  // namespace

Text CaenRfidReader::GetRFRegulation(std::uint16_t& value) {
    return PropertyResult(Fn<decltype(&CAENRFID_GetRFRegulation)>(kGetRFRegulation)(handle_, &value),
                          u"Error reading RF regulation\r\n");
}
Text CaenRfidReader::SetRFRegulation(std::uint16_t value) {
    return PropertyResult(Fn<decltype(&CAENRFID_SetRFRegulation)>(kSetRFRegulation)(handle_, value),
                          u"Error setting RF regulation\r\n");
}
Text CaenRfidReader::GetPower(std::int32_t& value) {
    return PropertyResult(Fn<decltype(&CAENRFID_GetPower)>(kGetPower)(handle_, &value), u"Error reading power\r\n");
}
Text CaenRfidReader::SetPower(std::int32_t value) {
    return PropertyResult(Fn<decltype(&CAENRFID_SetPower)>(kSetPower)(handle_, value), u"Error setting power\r\n");
}
Text CaenRfidReader::GetLBTMode(std::uint16_t& value) {
    return PropertyResult(Fn<decltype(&CAENRFID_GetLBTMode)>(kGetLBTMode)(handle_, &value),
                          u"Error reading LBT/FH mode\r\n");
}
Text CaenRfidReader::SetLBTMode(std::uint16_t value) {
    return PropertyResult(Fn<decltype(&CAENRFID_SetLBTMode)>(kSetLBTMode)(handle_, value),
                          u"Error setting LBT/FH mode\r\n");
}
Text CaenRfidReader::GetQ(std::int32_t& value) {
    return PropertyResult(Fn<decltype(&CAENRFID_GetQ_C1G2)>(kGetQ)(handle_, &value), u"Error reading C1G2 Q value\r\n");
}
Text CaenRfidReader::SetQ(std::int32_t value) {
    return PropertyResult(Fn<decltype(&CAENRFID_SetQ_C1G2)>(kSetQ)(handle_, value), u"Error setting C1G2 Q value\r\n");
}

}  // namespace wc
