// The Baracoda Bluetooth reader's actions 281 to 292 over BaracodaDLL.dll
// (devices/rfid/baracoda_contract.h): initialise with the scan target, then
// search, pair, connect, ask for the state, acknowledge, and read and write
// tag data. The library stays loaded between actions; each looks up its
// entry point by name. Scans reach the page through the Baracoda reader's
// adapter (devices/rfid/rfid_readers.h), whose data reference is the scan
// target. Before the library goes (a new initialise, the application
// state's end) it is uninitialised, so that its thread does not outlive it.
// The pairing passkey is kept in the project enciphered like every other
// password.
#include <cstring>
#include <vector>

#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/baracoda_contract.h"
#include "devices/rfid/reader_library.h"
#include "devices/rfid/rfid_library.h"
#include "devices/rfid/rfid_readers.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "shell/application_of.h"
#include "shell/application_parts.h"

namespace wc {

namespace {

// The library's file name, loaded by action 281 through ReaderLibrary::Load; the other actions
// only look up entries in the library loaded then.
constexpr char16_t kLibraryName[] = u"BaracodaDLL.dll";
// Size of each of the two buffers action 283 hands to IGetDeviceList. Both start zero-filled, and
// BufferText stops at the first zero or at the buffer's end, so a list that fills all 2000 bytes
// is still read no further than its buffer.
constexpr std::size_t kListBytes = 2000;
// Most characters of the passkey handed to IPairDevice. Action 284 keeps the passkey's first 16 in
// a zero-initialised buffer one char longer, so a terminator follows them.
constexpr std::size_t kPasskeyCharacters = 16;

// The library loaded for the whole application, reached by every action of this family through
// State, so what action 281 loads is what actions 282 to 292 use. Being an application part, it
// goes with the application's state, and its destructor then uninitialises the library.
struct BaracodaState final : ApplicationPart {
    ReaderLibrary library;

    // Uninitialises before the member library is destroyed, so that the library's thread stops
    // while its code is still loaded.
    ~BaracodaState() override { Uninitialize(); }
    // Shared by the destructor and action 281. IUninitialize, when the library exposes it, is
    // called before Release so its thread ends while the code is still there; Release follows
    // either way.
    void Uninitialize() {
        if (auto uninitialize = library.Entry<decltype(&IUninitialize)>("IUninitialize")) uninitialize();
        library.Release();
    }
};

// The state of the application the action's page belongs to; every action of the family goes
// through it, so all of them share one library.
BaracodaState& State(ActionCallReader& action) { return ApplicationOf(action.Form()).UpperParts.Get<BaracodaState>(); }

// The callback handed to IInitialize. The library passes back the sink it was given, the Baracoda
// reader's adapter, with the scanned bytes and their count, and the adapter's DeliverScan takes
// them from there.
int DeliverScan(BaracodaScanSink* sink, const char* bytes, int count) {
    return BaracodaReader::DeliverScan(sink, bytes, count);
}

// The entry point of a loaded library, or null with the failure set.
template <class Function>
Function FindEntry(ActionCallReader& action, const char* name, const char16_t* notLoadedId,
                   const char16_t* missingId) {
    ReaderLibrary& library = State(action).library;
    // Checked before any lookup: with no library loaded the action fails with -909 and the
    // caller's first id, and no entry is looked for. The ids differ per action: 282 passes 1.935
    // and 1.936, 283 passes 1.937 and 1.938, and so on.
    if (!library.Loaded()) {
        action.Fail(-909, Text(u"Baracoda not initialized!\r\nCall BaracodaInitialize() first!"), Text(notLoadedId));
        return nullptr;
    }
    auto entry = library.Entry<Function>(name);
    // A loaded library without the named entry gives -804 with the caller's second id. Both
    // failures are reported here, so a caller only has to return when the entry is null.
    if (!entry) action.Fail(-804, Text(u"Error loading BaracodaDLL.dll functions!"), Text(missingId));
    return entry;
}

// Turns the library's result into the action's outcome: 0 succeeds, and any other value fails with
// the caller's code, message and id; the value itself is not kept. For example, action 285's
// IUnpairDevice answering 5 fails with -911 and 1.947.
void Finish(ActionCallReader& action, int result, int code, const char16_t* message, const char16_t* errorId) {
    if (result == 0) action.Succeed();
    else action.Fail(code, Text(message), Text(errorId));
}

// The text as code-page bytes for the library's char parameters. Used as Ansi(x).c_str() inside a
// call, the temporary string lives until that full expression ends, so the pointer stays valid for
// the whole library call.
std::string Ansi(const Text& text) { return TextToAnsiBuffer(text, true); }

// An option piece: 1 when it is exactly 1.
std::uint8_t NextOption(ActionCallReader& action) { return action.NextInt() == 1 ? 1 : 0; }

// A library's zero-terminated text within its buffer.
Text BufferText(const std::vector<char>& buffer) {
    // strnlen bounds the search by the buffer's size, so a buffer with no zero yields its full
    // size as the length rather than a read past it.
    std::size_t length = strnlen(buffer.data(), buffer.size());
    return AnsiToText(buffer.data(), static_cast<int>(length), true);
}

// The messages of a tag read or write by the library's result.
struct TagRefusal {
    // The library's answer this row stands for; the last row's 0 marks the row used for any answer
    // no other row has.
    int result;
    const char16_t* readMessage;
    const char16_t* readId;
    const char16_t* writeMessage;
    const char16_t* writeId;
};
// Searched in order by TagRefusalFor. The read and write columns give different texts and ids for
// the same answer: answer 2 is 1.966 on a read and 1.975 on a write. Answer 0 never reaches this
// table, since both tag actions succeed on 0 before looking here.
constexpr TagRefusal kTagRefusals[] = {
    {-1, u"Error reading tag data!\r\nDevice is not RFID type!", u"1.962",
     u"Error writing tag data!\r\nDevice is not RFID type!", u"1.971"},
    {-2, u"Error reading tag data!\r\nInvalid TAG readed!", u"1.963",
     u"Error writing tag data!\r\nInvalid TAG Type specified!", u"1.972"},
    {-3, u"Error reading tag data!\r\nInvalid address specified!", u"1.964",
     u"Error writing tag data!\r\nInvalid address specified or data too long!", u"1.973"},
    {1, u"Error reading tag data!\r\nInvalid address specified or number of bytes too long!", u"1.965",
     u"Error writing tag data!\r\n!Invalid TAG Type specified or data too long!", u"1.974"},
    {2, u"Error reading tag data!\r\nData could not be sent to reader!", u"1.966",
     u"Error writing tag data!\r\nInvalid address specified or data too long!", u"1.975"},
    {3, u"Error reading tag data!\r\nProblem in data reception from reader!", u"1.967",
     u"Error writing tag data!\r\nCommunicatino problem with reader!", u"1.976"},
    {0, u"Error reading tag data!", u"1.968", u"Error writing tag data!", u"1.977"},   // any other
};

// The library's result for an address or a byte count it cannot serve.
constexpr int kCountTooLong = 1;

// Linear search for a row with an equal answer. An answer with none, say 7 or -4, ends the loop
// and gets the last row (1.968 reading, 1.977 writing).
const TagRefusal& TagRefusalFor(int result) {
    for (const TagRefusal& refusal : kTagRefusals) {
        if (refusal.result == result) return refusal;
    }
    return kTagRefusals[std::size(kTagRefusals) - 1];
}

// 281: the whole parameter text is the scan target.
int BaracodaInitializeAction(ActionCallReader& action) {
    // The Baracoda adapter among the RFID readers, or null when there is none; its pointer is what
    // the library later hands back to DeliverScan.
    BaracodaReader* reader = FindDriver<BaracodaReader>(RfidReaders());
    // When an adapter is found, the whole parameter text becomes its data reference before the
    // load, so the reference stays set even when the loading below fails.
    if (reader) reader->references.data = action.Parameters();
    BaracodaState& state = State(action);
    // Tears down a library loaded by an earlier 281 first, so a repeated initialise starts from an
    // unloaded library and the earlier library's thread is stopped before the new load.
    state.Uninitialize();
    Text reason;
    // A missing adapter and a failed load both give -801 1.931; the load's reason text is not
    // reported.
    if (!reader || !state.library.Load(Text(kLibraryName), reason)) {
        action.Fail(-801, Text(u"Error initializing BaracodaDLL.dll!"), Text(u"1.931"));
        return 0;
    }
    auto initialize = state.library.Entry<decltype(&IInitialize)>("IInitialize");
    // Without IInitialize, the library just loaded is released again before the -804 failure.
    if (!initialize) {
        state.library.Release();
        action.Fail(-804, Text(u"Error loading BaracodaDLL.dll functions!"), Text(u"1.932"));
        return 0;
    }
    // The adapter is passed as the sink that the library hands back with each scan to DeliverScan.
    int result = initialize(0, reinterpret_cast<BaracodaScanSink*>(reader), DeliverScan);
    if (result == 0) {
        action.Succeed();
        return 0;
    }
    // Any nonzero answer unloads the library again; -1 gives -908 1.933, and every other nonzero
    // answer gives -910 1.934.
    state.library.Release();
    if (result == -1) action.Fail(-908, Text(u"Error initializing Baracoda DLL!"), Text(u"1.933"));
    else action.Fail(-910, Text(u"Bluetooth interface not ready!"), Text(u"1.934"));
    return 0;
}

// 282.
int BaracodaUninitializeAction(ActionCallReader& action) {
    // The library is released only after IUninitialize ran. When the library or the entry is
    // missing, FindEntry's failure leaves the state as it was.
    auto uninitialize = FindEntry<decltype(&IUninitialize)>(action, "IUninitialize", u"1.935", u"1.936");
    if (!uninitialize) return 0;
    uninitialize();
    State(action).library.Release();
    action.Succeed();
    return 0;
}

// 283: duration, the two list references, the count reference, a separator
// (read, not used: the lists are stored as the library gives them).
int BaracodaInquiryAction(ActionCallReader& action) {
    // Durations below 1 become 1, so 0 or -5 asks the library for 1.
    int duration = std::max(action.NextInt(), 1);
    Text list1Reference = action.NextPiece();
    Text list2Reference = action.NextPiece();
    Text countReference = action.NextPiece();
    // Read only so that the pieces are taken in order; its value goes nowhere.
    NextRfidSeparator(action);
    auto inquire = FindEntry<decltype(&IGetDeviceList)>(action, "IGetDeviceList", u"1.937", u"1.938");
    if (!inquire) return 0;
    std::vector<char> list1(kListBytes, '\0'), list2(kListBytes, '\0');
    std::int32_t count = 0;
    // A nonzero answer fails with -915, and none of the three references is written.
    if (inquire(0, list1.data(), list2.data(), &count, duration) != 0) {
        action.Fail(-915, Text(u"Unable to lauch inquiry!"), Text(u"1.939"));
        return 0;
    }
    action.Assign(list1Reference, BufferText(list1), VariableStore::kText);
    action.Assign(list2Reference, BufferText(list2), VariableStore::kText);
    // The count goes in as a number, the two lists as text up to their first zero byte.
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 284: device address, passkey (enciphered; its first 16 characters go).
int BaracodaPairAction(ActionCallReader& action) {
    Text address = action.NextText();
    Text passkeyPiece = action.NextPiece();
    // An empty piece is passed on as it is. Any other piece is deciphered with the stored password
    // key, and the result is evaluated as an expression.
    Text passkey = passkeyPiece.IsEmpty() ? passkeyPiece
                                          : action.EvaluateText(DecipherText(passkeyPiece, StoredPasswordKey()));
    auto pair = FindEntry<decltype(&IPairDevice)>(action, "IPairDevice", u"1.942", u"1.943");
    if (!pair) return 0;
    char narrowPasskey[kPasskeyCharacters + 1] = {};
    // Only the first 16 text units go: a 20-character passkey loses its last 4, and a shorter one
    // is followed by zeros in the buffer.
    NarrowCopyInto(passkey.Left(static_cast<int>(kPasskeyCharacters)), narrowPasskey);
    Finish(action, pair(0, Ansi(address).c_str(), narrowPasskey), -910, u"Error pairing device!", u"1.944");
    return 0;
}

// 285: device address.
int BaracodaUnpairAction(ActionCallReader& action) {
    Text address = action.NextText();
    auto unpair = FindEntry<decltype(&IUnpairDevice)>(action, "IUnpairDevice", u"1.945", u"1.946");
    if (unpair) Finish(action, unpair(0, Ansi(address).c_str()), -911, u"Error unpairing device!", u"1.947");
    return 0;
}

// 286: device address, target ("1" paired).
int BaracodaIsPairedAction(ActionCallReader& action) {
    Text address = action.NextText();
    Text target = action.NextPiece();
    auto isPaired = FindEntry<decltype(&IIsDevicePaired)>(action, "IIsDevicePaired", u"1.940", u"1.941");
    if (!isPaired) return 0;
    // IIsDevicePaired answering 0 means paired and stores 1. Any other answer stores 0 and the
    // action still succeeds, so a refusal by the library reads as not paired.
    action.Assign(target, Text(isPaired(0, Ansi(address).c_str()) == 0 ? u"1" : u"0"), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 287: device address, two options.
int BaracodaConnectAction(ActionCallReader& action) {
    Text address = action.NextText();
    // Each option is 1 only when its piece is exactly 1; 2 or -1 give 0.
    std::uint8_t option1 = NextOption(action);
    std::uint8_t option2 = NextOption(action);
    auto connect = FindEntry<decltype(&IConnectDevice)>(action, "IConnectDevice", u"1.950", u"1.951");
    if (!connect) return 0;
    // The address is checked only after the entry was found, so with no library loaded the answer
    // is -909 even for an empty address.
    if (address.IsEmpty()) {
        action.Fail(-6, Text(u"No address specified!"), Text(u"1.952"));
        return 0;
    }
    Finish(action, connect(0, Ansi(address).c_str(), option1, option2), -910, u"Error connecting device!", u"1.953");
    return 0;
}

// 288.
int BaracodaDisconnectAction(ActionCallReader& action) {
    auto disconnect = FindEntry<decltype(&IDisconnectDevice)>(action, "IDisconnectDevice", u"1.954", u"1.955");
    if (disconnect) Finish(action, disconnect(), -911, u"Error unpairing device!", u"1.956");
    return 0;
}

// 289: target ("1" connected).
int BaracodaIsConnectedAction(ActionCallReader& action) {
    Text target = action.NextPiece();
    auto isConnected = FindEntry<decltype(&IIsDeviceConnected)>(action, "IIsDeviceConnected", u"1.948", u"1.949");
    if (!isConnected) return 0;
    // 0 from IIsDeviceConnected stores 1 and anything else stores 0; the action succeeds either
    // way.
    action.Assign(target, Text(isConnected() == 0 ? u"1" : u"0"), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 290: option.
int BaracodaSendAcknowledgementAction(ActionCallReader& action) {
    std::uint8_t option = NextOption(action);
    auto acknowledge = FindEntry<decltype(&ISendAcknowledgement)>(action, "ISendAcknowledgement", u"1.957", u"1.958");
    if (acknowledge) Finish(action, acknowledge(0, option), -915, u"Error sending acknowledgment!", u"1.959");
    return 0;
}

// 291: start address, byte count, mode (1: character codes), tag type and
// data references. No more bytes are taken than were asked for.
int BaracodaReadTagDataAction(ActionCallReader& action) {
    int start = action.NextInt();
    // A negative count is read as 0, which still calls the library but can deliver no data.
    int wanted = std::max(action.NextInt(), 0);
    // Any mode but exactly 1 stores the bytes as code-page text.
    bool codes = action.NextInt() == 1;
    Text typeReference = action.NextPiece();
    Text dataReference = action.NextPiece();
    auto read = FindEntry<decltype(&IReadTagData)>(action, "IReadTagData", u"1.960", u"1.961");
    if (!read) return 0;
    // More than a tag holds is refused as the reader refuses a count too long.
    if (wanted > kMaxTagDataBytes) {
        const TagRefusal& refusal = TagRefusalFor(kCountTooLong);
        action.Fail(-915, Text(refusal.readMessage), Text(refusal.readId));
        return 0;
    }
    // One zero byte beyond the count, so the buffer is never empty, even when 0 bytes are wanted.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(wanted) + 1, 0);
    std::int32_t type = 0;
    // In and out: the library gets the wanted count and writes back how many bytes it delivered.
    std::int32_t count = wanted;
    int result = read(0, &type, data.data(), start, &count);
    if (result != 0) {
        const TagRefusal& refusal = TagRefusalFor(result);
        action.Fail(-915, Text(refusal.readMessage), Text(refusal.readId));
        return 0;
    }
    // The delivered count is kept between 0 and the wanted count: asked for 8, a report of 12
    // gives 8 and a report of -3 gives 0.
    int delivered = std::clamp(count, 0, wanted);
    // The library counts tag types from 1, and the stored type is one less, so a library type 1 is
    // stored as 0; the type is stored whether or not data came.
    action.Assign(typeReference, IntToText(type - 1), VariableStore::kNumeric);
    // With nothing delivered, the data reference keeps its earlier value.
    if (delivered > 0) {
        const char* bytes = reinterpret_cast<const char*>(data.data());
        // Mode 1 writes the bytes as character codes, with bytes 0 to 31, the double quote and <
        // written as <n>; otherwise the bytes go through the code page.
        Text text = codes ? EncodeBytesAsCharCodes(bytes, delivered) : AnsiToText(bytes, delivered, false);
        action.Assign(dataReference, text, VariableStore::kText);
    }
    action.Succeed();
    return 0;
}

// 292: tag type, start address, data, mode (1: character codes).
int BaracodaWriteTagDataAction(ActionCallReader& action) {
    int type = action.NextInt();
    int start = action.NextInt();
    Text data = action.NextText();
    // Mode 1 turns each <n> of the data into the character n before conversion, so the written
    // bytes can include control characters.
    if (action.NextInt() == 1) data = DecodeCharCodes(data);
    auto write = FindEntry<decltype(&IWriteTagData)>(action, "IWriteTagData", u"1.969", u"1.970");
    if (!write) return 0;
    // The library counts tag types from 1; widened, so the highest int does
    // not overflow (it wraps to the lowest, a type no tag has).
    const int libraryType = static_cast<int>(static_cast<long long>(type) + 1);
    // The length is that of the bytes handed over: a character the code page
    // lacks, or a surrogate pair, may not give one byte per text unit.
    const std::string bytes = Ansi(data);
    // A nonzero answer is mapped through the write column of the refusals.
    int result = write(0, libraryType, bytes.c_str(), start, static_cast<int>(bytes.size()));
    if (result != 0) {
        const TagRefusal& refusal = TagRefusalFor(result);
        action.Fail(-915, Text(refusal.writeMessage), Text(refusal.writeId));
        return 0;
    }
    action.Succeed();
    return 0;
}

// Each row pairs an action number with its routine and the designer's texts: title, parameter
// pieces, effect and failures. The failure texts repeat the codes, messages and ids the routines
// give, so a change to a routine's failures belongs in both places.
constexpr ActionRoutineEntry kBaracodaActions[] = {
    {281, BaracodaInitializeAction,
     {u"Initialise the Baracoda reader",
      u"reference for the scans (as written): the whole parameter",
      u"keeps the reference, releases a library loaded before and loads and initialises the library; "
      u"each barcode scanned from then on goes into the reference and raises the page's "
      u"OnBaracodaScanned event",
      u"-801 \"Error initializing BaracodaDLL.dll!\" 1.931; -804 \"Error loading BaracodaDLL.dll "
      u"functions!\" 1.932; -908 \"Error initializing Baracoda DLL!\" 1.933; -910 \"Bluetooth interface "
      u"not ready!\" 1.934"}},
    {282, BaracodaUninitializeAction,
     {u"Release the Baracoda reader",
      u"(none)",
      u"uninitialises and unloads the library",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.935; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.936"}},
    {283, BaracodaInquiryAction,
     {u"Search for Baracoda devices",
      u"duration (number: below 1 is 1) · reference for the first list · reference for the second list "
      u"· reference for the count (all as written) · separator (text: read, not used)",
      u"the two device lists as the library gives them and the number of devices found",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.937; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.938; -915 \"Unable to lauch inquiry!\" 1.939"}},
    {284, BaracodaPairAction,
     {u"Pair with a Baracoda device",
      u"device address (text) · passkey (text, stored enciphered; its first 16 characters are used)",
      u"pairs the device",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.942; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.943; -910 \"Error pairing device!\" 1.944"}},
    {285, BaracodaUnpairAction,
     {u"Unpair a Baracoda device",
      u"device address (text)",
      u"unpairs the device",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.945; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.946; -911 \"Error unpairing device!\" 1.947"}},
    {286, BaracodaIsPairedAction,
     {u"Test whether a Baracoda device is paired",
      u"device address (text) · reference for the answer (as written)",
      u"1 when the device is paired, else 0, into the reference",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.940; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.941"}},
    {287, BaracodaConnectAction,
     {u"Connect to a Baracoda device",
      u"device address (text) · option 1 (flag) · option 2 (flag)",
      u"connects the device",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.950; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.951; -6 \"No address specified!\" 1.952; -910 \"Error "
      u"connecting device!\" 1.953"}},
    {288, BaracodaDisconnectAction,
     {u"Disconnect the Baracoda device",
      u"(none)",
      u"disconnects the device",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.954; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.955; -911 \"Error unpairing device!\" 1.956"}},
    {289, BaracodaIsConnectedAction,
     {u"Test whether the Baracoda device is connected",
      u"reference for the answer (as written)",
      u"1 when a device is connected, else 0, into the reference",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.948; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.949"}},
    {290, BaracodaSendAcknowledgementAction,
     {u"Send an acknowledgement to the Baracoda device",
      u"option (flag)",
      u"sends the acknowledgement",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.957; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.958; -915 \"Error sending acknowledgment!\" 1.959"}},
    {291, BaracodaReadTagDataAction,
     {u"Read tag data with the Baracoda reader",
      u"start address (number) · byte count (number) · character codes (flag: 1 writes bytes 0 to 31, "
      u"\" and < as <n>) · reference for the tag type · reference for the data (both as written)",
      u"the tag type and, when the reader delivered bytes, the data (at most the byte count)",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.960; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.961; -915 \"Error reading tag data!\\r\\nDevice is not "
      u"RFID type!\" 1.962 (the library answers -1); -915 \"Error reading tag data!\\r\\nInvalid TAG "
      u"readed!\" 1.963 (the library answers -2); -915 \"Error reading tag data!\\r\\nInvalid address "
      u"specified!\" 1.964 (the library answers -3); -915 \"Error reading tag data!\\r\\nInvalid "
      u"address specified or number of bytes too long!\" 1.965 (the library answers 1); -915 \"Error "
      u"reading tag data!\\r\\nData could not be sent to reader!\" 1.966 (the library answers 2); -915 "
      u"\"Error reading tag data!\\r\\nProblem in data reception from reader!\" 1.967 (the library "
      u"answers 3); -915 \"Error reading tag data!\" 1.968 (any other answer)"}},
    {292, BaracodaWriteTagDataAction,
     {u"Write tag data with the Baracoda reader",
      u"tag type (number) · start address (number) · data (text) · character codes (flag: 1 turns <n> "
      u"into the character n)",
      u"the data into the tag",
      u"-909 \"Baracoda not initialized!\\r\\nCall BaracodaInitialize() first!\" 1.969; -804 \"Error "
      u"loading BaracodaDLL.dll functions!\" 1.970; -915 \"Error writing tag data!\\r\\nDevice is not "
      u"RFID type!\" 1.971 (the library answers -1); -915 \"Error writing tag data!\\r\\nInvalid TAG "
      u"Type specified!\" 1.972 (the library answers -2); -915 \"Error writing tag data!\\r\\nInvalid "
      u"address specified or data too long!\" 1.973 (the library answers -3); -915 \"Error writing tag "
      u"data!\\r\\n!Invalid TAG Type specified or data too long!\" 1.974 (the library answers 1); -915 "
      u"\"Error writing tag data!\\r\\nInvalid address specified or data too long!\" 1.975 (the library "
      u"answers 2); -915 \"Error writing tag data!\\r\\nCommunicatino problem with reader!\" 1.976 (the "
      u"library answers 3); -915 \"Error writing tag data!\" 1.977 (any other answer)"}},
};

}  // namespace

// Called from RegisterActionFamilies; hands the whole table over in one call.
void RegisterBaracodaActions() { RegisterActionFamily(kBaracodaActions); }

}  // namespace wc
