// The NUR reader's binding, connection, select filter, tag access and module
// settings; the inventories and the stream are in nur_inventory.cpp. See
// nur_reader.h.
#include "devices/rfid/nur_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "foundation/system_services.h"
#include "platform/ui/ui_thread.h"

namespace wc {

namespace {

// Binds the vendor reader library by entry-point name, keeps one library handle per reader, and
// turns each tag or setup operation into a checked call of a bound entry point. LoadLibrary must
// run before Connect, and every tag and setup operation first passes Check, which needs the
// handle, a live connection and no running stream. A library failure becomes a negative code, and
// the library's own message is kept as the error text. The library's callback reaches the reader
// through one process-wide pointer and a load counter, so stream notifications posted before a
// Close or a new load are dropped on the user-interface thread. The names are bound by position,
// so they must stay in the order of the EntryPoint enumeration.
constexpr const char* kEntryPoints[] = {
    "NurApiCreate", "NurApiFree", "NurApiConnectIntegratedReader", "NurApiConnectSerialPort",
    "NurApiConnectSocket", "NurApiSetUsbAutoConnect", "NurApiDisconnect", "NurApiIsConnected", "NurApiInventory",
    "NurApiInventoryEx", "NurApiStartInventoryStream", "NurApiStopInventoryStream", "NurApiStartInventoryEx",
    "NurApiStopInventoryEx", "NurApiReadTag32", "NurApiReadSingulatedTag32", "NurApiWriteTag32",
    "NurApiWriteSingulatedTag32", "NurApiWriteEPC", "NurApiSetAccessPassword", "NurApiSetKillPassword",
    "NurApiSetLock", "NurApiKillTag", "NurApiGetModuleSetup", "NurApiSetModuleSetup", "NurApiGetErrorMessage",
    "NurApiClearTags", "NurApiFetchTags", "NurApiGetTagData", "NurApiGetTagDataEx",
    "NurApiSetNotificationCallback", "NurApiInventorySelect32", "NurApiStartInventorySelectStream",
    "NurApiSetExtCarrier", "NurApiCustomExchange32", "NurApiAddDWBitsToBuffer", "NurApiAddEBV32",
    "NurApiInventoryRead", "NurApiInventoryReadCtl",
};

// Used only by connection type 3; the port number comes from the caller.
constexpr int kSerialBaudRate = 115200;
// Sets flag bits 0 through 24, so the setup read and write in Connect cover words 0 to 24 of the
// 30.
constexpr std::uint32_t kWholeSetup = 0x01FFFFFF;
// Applied only when SelectOf is asked to cut: a longer mask keeps its first 61 bytes (488 bits).
constexpr std::size_t kMaxAccessMaskBytes = 61;
// The capacity handed to NurApiGetErrorMessage; a longer reported length is clamped to it.
constexpr int kErrorMessageUnits = 1024;
// Receives the custom exchange's answer; nothing reads it after the call.
constexpr int kReceiveBufferBytes = 1024;

// The reader the library's callback reaches; null while none is open.
std::atomic<NurRfidReader*> notifiedReader{nullptr};

// The setup word and flag bit of each of the six settings, in the order of
// GetModuleSetup.
constexpr int kSetupWords[6] = {NUR_SETUP_REGION, NUR_SETUP_LINKFREQ, NUR_SETUP_TXLEVEL,
                                NUR_SETUP_TXMOD,  NUR_SETUP_RXDEC,    NUR_SETUP_SELECTEDANT};

}  // namespace

// The library's notification callback, on the library's thread: a hop's
// value is kept at once, stream data goes to the user-interface thread in
// its order.
void NurNotificationBridge(NUR_HANDLE, std::uint32_t, int type, const void* data, int dataLength) {
    // Null once Close has run, so a late callback finds no reader and returns.
    NurRfidReader* reader = notifiedReader.load();
    // Both words are copied below, so a notification of fewer than 8 bytes is ignored.
    if (!reader || !data || dataLength < 8) return;
    std::uint32_t words[2];
    // Copying avoids assuming the library's data is aligned for 32-bit reads.
    std::memcpy(words, data, sizeof words);
    if (type == NUR_NOTIFICATION_HOPEVENT) {
        // Kept atomically on the library's thread; ReadTag hands the latest value to its caller.
        reader->lastHop_ = words[1];
        return;
    }
    if (type != NUR_NOTIFICATION_INVENTORYSTREAM && type != NUR_NOTIFICATION_INVENTORYEX) return;
    // The load count at posting time. If Close or LoadLibrary bumps it from 3 to 4 before the task
    // runs, the task sees 4 and drops the notification.
    std::uint64_t load = reader->load_.load();
    ui::PostToUiThread([reader, load, type, first = words[0], second = words[1]] {
        if (notifiedReader.load() != reader || reader->load_.load() != load) return;
        const std::uint32_t kept[2] = {first, second};
        reader->OnNotification(type, kept, 2);
    });
}

NurRfidReader::NurRfidReader() = default;

// Close stops a running stream, disconnects and frees the handle, so a destroyed reader leaves no
// handle or callback target behind.
NurRfidReader::~NurRfidReader() { Close(); }

// Returns empty text when the message entry point is not bound or the library reports a length of
// zero or less.
Text NurRfidReader::ErrorText(int libraryResult) const {
    auto message = Fn<decltype(&NurApiGetErrorMessage)>(kGetErrorMessage);
    if (!message) return Text();
    std::vector<char16_t> buffer(kErrorMessageUnits, u'\0');
    int length = message(libraryResult, buffer.data(), kErrorMessageUnits);
    if (length <= 0) return Text();
    return Text(buffer.data(), static_cast<std::size_t>(std::min(length, kErrorMessageUnits)));
}

// The checks run in a fixed order: an unloaded library or a missing handle gives -909, a running
// stream -915 (only when refused), and a lost connection -912 with the library's message.
int NurRfidReader::Check(bool refuseWhileStreaming) {
    if (!library_.Loaded() || handle_ == 0) return Fail(-909, Text(u"API not initialized!"));
    if (refuseWhileStreaming && running_) return Fail(-915, Text(u"Inventory is running!\r\nStop inventory first."));
    int result = Fn<decltype(&NurApiIsConnected)>(kIsConnected)(handle_);
    if (result != 0) return LibraryFailure(-912, result, u"Not connected to reader!\r\n");
    return 0;
}

// Frees the handle only while the library is still loaded, then always clears the handle and
// unloads.
void NurRfidReader::FreeAndUnload() {
    if (handle_ != 0 && library_.Loaded()) Fn<decltype(&NurApiFree)>(kFree)(handle_);
    handle_ = 0;
    library_.Unload();
}

// The counter is bumped before anything else, so any notification still queued from an earlier
// load is dropped. Loading again frees the previous handle first.
int NurRfidReader::LoadLibrary(ApplicationState* app) {
    app_ = app;
    ++load_;
    if (library_.Loaded()) FreeAndUnload();
    // -801 with the loader's reason, or -804 naming the missing entry point.
    if (int loaded = library_.Load(Text(u"NURAPI.dll"), kEntryPoints, Text(u"Error Loading DLL!\r\n"), errorText_)) {
        return loaded;
    }
    handle_ = Fn<decltype(&NurApiCreate)>(kCreate)();
    if (handle_ == 0) {
        // The handle is zero, so there is nothing to free before unloading.
        library_.Unload();
        return Fail(-908, Text(u"Error loading Initializing NUR API!"));
    }
    lastHop_ = 0;
    // Set before the callback is registered, so the very first notification already finds this
    // reader.
    notifiedReader = this;
    int result = Fn<decltype(&NurApiSetNotificationCallback)>(kSetNotificationCallback)(handle_, NurNotificationBridge);
    if (result != 0) {
        // The message is built before FreeAndUnload, because ErrorText needs the library still
        // loaded.
        Text error = Text(u"Error setting notification callback!\r\n") + ErrorText(result);
        FreeAndUnload();
        return Fail(-905, error);
    }
    running_ = false;
    return 0;
}

// Type 1 switches USB auto-connect on, 2 opens a socket to the address and port, 3 opens the
// serial port numbered `port`, and any other value uses the built-in module. The address is used
// only by type 2.
int NurRfidReader::Connect(int connectionType, const Text& address, int port) {
    if (!library_.Loaded() || handle_ == 0) return Fail(-909, Text(u"API not initialized!"));
    int result = 0;
    std::u16string wide(address.view());
    switch (connectionType) {
        case 1: result = Fn<decltype(&NurApiSetUsbAutoConnect)>(kSetUsbAutoConnect)(handle_, 1); break;
        case 2: result = Fn<decltype(&NurApiConnectSocket)>(kConnectSocket)(handle_, wide.c_str(), port); break;
        case 3:
            result = Fn<decltype(&NurApiConnectSerialPort)>(kConnectSerial)(handle_, port, kSerialBaudRate);
            break;
        default: result = Fn<decltype(&NurApiConnectIntegratedReader)>(kConnectIntegrated)(handle_); break;
    }
    if (result != 0) return LibraryFailure(-910, result);
    // With operation flag 0 the module reports frequency hops.
    NUR_MODULESETUP setup{};
    // A read-modify-write of the whole setup, so that only bit 0 of the operation-flags word
    // changes and every other word is written back as it was read.
    Fn<decltype(&NurApiGetModuleSetup)>(kGetModuleSetup)(handle_, kWholeSetup, &setup, sizeof setup);
    setup.words[NUR_SETUP_OPFLAGS] |= 1;
    Fn<decltype(&NurApiSetModuleSetup)>(kSetModuleSetup)(handle_, kWholeSetup, &setup, sizeof setup);
    return 0;
}

// Answers 0 whenever the library is loaded; the connection state itself comes back through
// `connected`.
int NurRfidReader::IsConnected(bool& connected) {
    if (!library_.Loaded() || handle_ == 0) return Fail(-909, Text(u"API not initialized!"));
    connected = Fn<decltype(&NurApiIsConnected)>(kIsConnected)(handle_) == 0;
    return 0;
}

// A running stream is stopped first, even when the later checks fail. After disconnecting, USB
// auto-connect is switched off again, since Connect type 1 had switched it on.
int NurRfidReader::Disconnect() {
    if (running_) StopInventoryStream();
    if (!library_.Loaded() || handle_ == 0) return Fail(-909, Text(u"API not initialized!"));
    int result = Fn<decltype(&NurApiDisconnect)>(kDisconnect)(handle_);
    if (result != 0) return LibraryFailure(-911, result);
    Fn<decltype(&NurApiSetUsbAutoConnect)>(kSetUsbAutoConnect)(handle_, 0);
    return 0;
}

// Disconnect's code is ignored, so Close also tidies up a reader that never loaded. The
// compare-exchange clears the callback target only if it still points here, so closing this reader
// cannot detach another reader loaded later.
int NurRfidReader::Close() {
    Disconnect();
    FreeAndUnload();
    ++load_;
    NurRfidReader* self = this;
    notifiedReader.compare_exchange_strong(self, nullptr);
    running_ = false;
    return 0;
}

// Decodes the hexadecimal mask into bytes. For bank -1 the filter becomes bank 1 at bit address
// 32, covering every mask bit: a 4-byte mask matches 32 bits.
NurRfidReader::SelectArguments NurRfidReader::SelectOf(const Select& select, bool cutMask) {
    SelectArguments out;
    out.mask = NarrowCopy(HexToText(select.mask, false));
    if (cutMask && out.mask.size() > kMaxAccessMaskBytes) out.mask.resize(kMaxAccessMaskBytes);
    int maskBits = static_cast<int>(out.mask.size()) * 8;
    if (select.bank == -1) {
        out.bank = 1;
        out.address = 32;
        out.bits = maskBits;
    } else {
        out.bank = static_cast<std::uint8_t>(select.bank);
        out.address = static_cast<std::uint32_t>(select.address);
        out.bits = MaskBitCount(select.bitLength, out.mask.size(), maskBits);
    }
    return out;
}

// When a custom exchange is asked for, the carrier is switched on before it and switched off again
// on every path that follows: after an exchange failure, after a read failure and after a
// successful read.
int NurRfidReader::ReadTag(int bank, int address, int byteCount, Text& data, const Text& password,
                           const Select& select, const CustomExchange& custom, std::uint32_t* lastHop) {
    if (int failed = Check(true)) return failed;
    data.Empty();
    // A zero or negative count answers success with empty data and makes no library call, though
    // Check has already run.
    if (byteCount <= 0) return 0;
    if (byteCount > kMaxTagDataBytes) return Fail(-903, OutOfRangeText(u"Byte count", byteCount, kMaxTagDataBytes));
    std::uint32_t number = PasswordNumber(password);
    // The password is sent as secured only when its text is nonempty.
    int secured = password.IsEmpty() ? 0 : 1;
    auto carrier = Fn<decltype(&NurApiSetExtCarrier)>(kSetExtCarrier);
    if (custom.on) {
        NUR_CUSTEXCHANGE_PARAMS parameters{};
        // The library sends txLength bits of bitBuffer: never more than it holds.
        parameters.txLength = static_cast<std::uint16_t>(
            std::clamp(custom.transmitBits, 0, static_cast<int>(sizeof parameters.bitBuffer * 8)));
        parameters.rxTimeout = 20;
        parameters.options[0] = 1;
        parameters.options[3] = 1;
        // Copies at most 128 bytes of the command; a shorter command leaves the rest of bitBuffer
        // zeroed.
        std::string command = NarrowCopy(custom.command);
        std::memcpy(parameters.bitBuffer, command.data(), std::min(command.size(), sizeof parameters.bitBuffer));
        // A failure here returns before the exchange, so there is no carrier to switch off.
        if (int result = carrier(handle_, 1); result != 0) return LibraryFailure(-915, result);
        std::vector<std::uint8_t> received(kReceiveBufferBytes);
        std::uint32_t receivedLength = kReceiveBufferBytes;
        int result = Fn<decltype(&NurApiCustomExchange32)>(kCustomExchange)(handle_, number, secured, &parameters,
                                                                             received.data(), &receivedLength);
        if (result != 0) {
            Text error = ErrorText(result);
            carrier(handle_, 0);
            return Fail(-915, error);
        }
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(byteCount));
    // The byte address is halved to a word address, so an odd address rounds down: byte 5 reads
    // from word 2, which starts at byte 4.
    auto wordAddress = static_cast<std::uint32_t>(address / 2);
    int result = 0;
    if (select.on) {
        SelectArguments s = SelectOf(select, true);
        result = Fn<decltype(&NurApiReadSingulatedTag32)>(kReadSingulated)(
            handle_, number, secured, s.bank, s.address, s.bits, s.Mask(), static_cast<std::uint8_t>(bank),
            wordAddress, byteCount, buffer.data());
    } else {
        result = Fn<decltype(&NurApiReadTag32)>(kReadTag)(handle_, number, secured, static_cast<std::uint8_t>(bank),
                                                           wordAddress, byteCount, buffer.data());
    }
    if (result != 0) {
        Text error = ErrorText(result);
        if (custom.on) carrier(handle_, 0);
        return Fail(-903, error);
    }
    // The most recent hop the callback has stored, read after the read finished.
    if (lastHop) *lastHop = lastHop_.load();
    // Each byte becomes one character through the ANSI code page.
    data = AnsiToText(reinterpret_cast<const char*>(buffer.data()), byteCount, false);
    if (custom.on) {
        // If switching the carrier off fails, the call returns -915 even though `data` already
        // holds what was read.
        if (int off = carrier(handle_, 0); off != 0) return LibraryFailure(-915, off);
    }
    return 0;
}

// With a select filter, bank -1 rewrites the EPC through NurApiWriteEPC and ignores the address.
// The byte count is the length of the narrowed data.
int NurRfidReader::WriteTag(int bank, int address, const Text& data, const Text& password, const Select& select) {
    if (int failed = Check(true)) return failed;
    std::string bytes = NarrowCopy(data);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
    int length = static_cast<int>(bytes.size());
    std::uint32_t number = PasswordNumber(password);
    int secured = password.IsEmpty() ? 0 : 1;
    auto wordAddress = static_cast<std::uint32_t>(address / 2);
    int result = 0;
    if (select.on) {
        SelectArguments s = SelectOf(select, true);
        if (bank == -1) {
            result = Fn<decltype(&NurApiWriteEPC)>(kWriteEpc)(handle_, number, secured, s.bank, s.address, s.bits,
                                                              s.Mask(), raw, static_cast<std::uint32_t>(length));
        } else {
            result = Fn<decltype(&NurApiWriteSingulatedTag32)>(kWriteSingulated)(
                handle_, number, secured, s.bank, s.address, s.bits, s.Mask(), static_cast<std::uint8_t>(bank),
                wordAddress, length, raw);
        }
    } else {
        result = Fn<decltype(&NurApiWriteTag32)>(kWriteTag)(handle_, number, secured, static_cast<std::uint8_t>(bank),
                                                             wordAddress, length, raw);
    }
    return result != 0 ? LibraryFailure(-904, result) : 0;
}

int NurRfidReader::SetPasswords(const Text& password, const Text& newAccessPassword, const Text& newKillPassword,
                                const Select& select) {
    if (int failed = Check(true)) return failed;
    // Without a filter, the select arguments are all zero except the bank, and the mask pointer is
    // null.
    SelectArguments s = select.on ? SelectOf(select, true) : SelectArguments{};
    if (!select.on) s.bank = static_cast<std::uint8_t>(select.bank);
    const std::uint8_t* mask = select.on ? s.Mask() : nullptr;
    std::uint32_t number = PasswordNumber(password);
    int secured = password.IsEmpty() ? 0 : 1;
    // Holds a reference to the caller's text; the temporary initializer list lives until the loop
    // ends.
    struct Step {
        const Text& newPassword;
        EntryPoint entry;
    };
    // The access password is set before the kill password, and the loop stops at the first
    // failure, so a failed kill step can follow an access password that was already changed. An
    // empty new password skips its step. Both entry points share one prototype, so a single
    // function type serves both.
    for (const Step& step : {Step{newAccessPassword, kSetAccessPassword}, Step{newKillPassword, kSetKillPassword}}) {
        if (step.newPassword.IsEmpty()) continue;
        int result = Fn<decltype(&NurApiSetAccessPassword)>(step.entry)(
            handle_, number, secured, s.bank, s.address, s.bits, mask, PasswordNumber(step.newPassword));
        if (result != 0) return LibraryFailure(-904, result);
    }
    return 0;
}

int NurRfidReader::LockTag(const Text& password, int memoryCode, int lockAction, const Select& select) {
    if (int failed = Check(true)) return failed;
    std::uint32_t memoryMask = 0;
    // Each memory code maps to one mask bit: 1→4, 2→2, 3→1, -2→8, -1→16. Any other code fails
    // before the library is called.
    switch (memoryCode) {
        case 1: memoryMask = 4; break;
        case 2: memoryMask = 2; break;
        case 3: memoryMask = 1; break;
        case -2: memoryMask = 8; break;
        case -1: memoryMask = 16; break;
        default: return Fail(-912, Text(u"Invalid memory bank!"));
    }
    SelectArguments s = select.on ? SelectOf(select, true) : SelectArguments{};
    if (!select.on) s.bank = static_cast<std::uint8_t>(select.bank);
    int result = Fn<decltype(&NurApiSetLock)>(kSetLock)(handle_, PasswordNumber(password), s.bank, s.address, s.bits,
                                                        select.on ? s.Mask() : nullptr, memoryMask,
                                                        static_cast<std::uint32_t>(lockAction));
    return result != 0 ? LibraryFailure(-904, result) : 0;
}

// Sends only the kill password, with no secured flag.
int NurRfidReader::KillTag(const Text& killPassword, const Select& select) {
    if (int failed = Check(true)) return failed;
    SelectArguments s = select.on ? SelectOf(select, true) : SelectArguments{};
    if (!select.on) s.bank = static_cast<std::uint8_t>(select.bank);
    int result = Fn<decltype(&NurApiKillTag)>(kKillTag)(handle_, PasswordNumber(killPassword), s.bank, s.address,
                                                        s.bits, select.on ? s.Mask() : nullptr);
    return result != 0 ? LibraryFailure(-904, result) : 0;
}

// Asks only for the words whose pointers are given. With only region and antenna, the flags are
// bits 4 and 11, that is 0x810. On failure no output is written.
int NurRfidReader::GetModuleSetup(int* const settings[6]) {
    if (int failed = Check(true)) return failed;
    std::uint32_t flags = 0;
    for (int i = 0; i < 6; ++i) {
        if (settings[i]) flags |= 1u << kSetupWords[i];
    }
    NUR_MODULESETUP setup{};
    int result = Fn<decltype(&NurApiGetModuleSetup)>(kGetModuleSetup)(handle_, flags, &setup, sizeof setup);
    if (result != 0) return LibraryFailure(-905, result);
    for (int i = 0; i < 6; ++i) {
        if (settings[i]) *settings[i] = setup.words[kSetupWords[i]];
    }
    return 0;
}

// Words whose pointers are null stay zero and are left out of the flags. Setting only the region
// sends flags 0x10.
int NurRfidReader::SetModuleSetup(const int* const settings[6]) {
    if (int failed = Check(true)) return failed;
    std::uint32_t flags = 0;
    NUR_MODULESETUP setup{};
    for (int i = 0; i < 6; ++i) {
        if (!settings[i]) continue;
        flags |= 1u << kSetupWords[i];
        setup.words[kSetupWords[i]] = *settings[i];
    }
    int result = Fn<decltype(&NurApiSetModuleSetup)>(kSetModuleSetup)(handle_, flags, &setup, sizeof setup);
    return result != 0 ? LibraryFailure(-905, result) : 0;
}

}  // namespace wc
