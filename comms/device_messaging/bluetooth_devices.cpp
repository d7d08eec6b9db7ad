// The Bluetooth search, the authenticated check and the pairing connection,
// over the stack's lookup (platform/bluetooth_discovery.h) and the RFCOMM
// socket factory the server link uses (platform/bluetooth_socket.h).
#include "comms/device_messaging/bluetooth_devices.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "platform/bluetooth_discovery.h"
#include "platform/bluetooth_socket.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Works on a copy and removes every occurrence of each listed character, so "(00:11)" with "()"
// gives "00:11"; the caller's text is unchanged.
Text WithoutCharacters(Text text, std::u16string_view characters) {
    for (char16_t c : characters) text.Remove(c);
    return text;
}

// Code -1 with the stack's result in the message, so a lookup that returned 0 but no lookup object
// reads "(0)".
MessagingFailure LookupFailure(int result, const char16_t* id) {
    return {-1, u"Error starting device discovery(" + IntToText(result) + u")!", id};
}

}  // namespace

BluetoothSearchState& BluetoothSearchOf(ApplicationState& app) { return app.UpperParts.Get<BluetoothSearchState>(); }

// The stop flag is read before each Next, so a stop set inside the found callback ends the search
// before the next record. Records with other than exactly one address are skipped. A stopped or
// exhausted search both return no failure.
MessagingOutcome SearchBluetoothDevices(BluetoothSearchState& state, const BluetoothDeviceFound& found) {
    state.stop = false;
    std::unique_ptr<BluetoothLookup> lookup;
    int result = GetBluetoothDiscovery().Begin(true, lookup);
    if (result != 0 || !lookup) return LookupFailure(result, u"1.2181");
    BluetoothDeviceRecord record;
    while (!state.stop && lookup->Next(record)) {
        if (record.addressCount != 1) continue;
        Text address = WithoutCharacters(BluetoothAddressText(record.address), u"()");
        found(address, record.hasName ? record.name : Text(), record.authenticated);
    }
    return std::nullopt;
}

// Unlike the search, this loop never reads the stop flag and runs until a match or the end of the
// records. Both sides are stripped of ":" and "-", and the record's text also of "(" and ")",
// before a case-insensitive compare, so "00-11-AA" matches "(00:11:aa)".
MessagingOutcome IsBluetoothDeviceAuthenticated(BluetoothSearchState& state, const Text& address,
                                                bool& authenticated) {
    state.stop = false;
    authenticated = false;
    Text wanted = WithoutCharacters(address, u":-");
    std::unique_ptr<BluetoothLookup> lookup;
    int result = GetBluetoothDiscovery().Begin(false, lookup);
    if (result != 0 || !lookup) return LookupFailure(result, u"1.2187");
    BluetoothDeviceRecord record;
    while (lookup->Next(record)) {
        if (record.addressCount != 1) continue;
        if (!WithoutCharacters(BluetoothAddressText(record.address), u"():-").EqualsNoCase(wanted)) continue;
        authenticated = record.authenticated;
        break;
    }
    return std::nullopt;
}

MessagingOutcome AuthenticateBluetoothDevice(const Text& address) {
    // The stripped address is read as hex, so "00:11:22:33:44:55" becomes the number
    // 0x001122334455.
    std::uint64_t device = HexTextToInt64(WithoutCharacters(address, u":-"));
    BluetoothConnectStep step = BluetoothConnectStep::Socket;
    int fd = GetBluetoothSocketFactory().ConnectAuthenticated(device, step);
    // The factory reports the stage it reached in step. errno is copied at once, before any other
    // call can change it.
    if (fd < 0) {
        int error = errno;
        switch (step) {
            case BluetoothConnectStep::Socket:
                return MessagingFailure{-702, u"Error creating the socket: " + IntToText(error) + u"!", u"1.2184"};
            case BluetoothConnectStep::Authentication:
                return MessagingFailure{-704, u"Error configuring the socket for authentication!", u"1.2185"};
            case BluetoothConnectStep::Connection:
                return MessagingFailure{-703, u"Error connecting the socket: " + IntToText(error) + u"!", u"1.2186"};
        }
    }
    ::shutdown(fd, SHUT_WR);
    ::shutdown(fd, SHUT_RD);
    ::close(fd);
    return std::nullopt;
}

}  // namespace wc
