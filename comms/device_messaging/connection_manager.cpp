// Activating, asking after and deactivating the data connections of a
// project, with the failure texts of the Connection Manager's statuses.
#include "comms/device_messaging/connection_manager.h"

#include "shell/application_state.h"

namespace wc {

namespace {

// Passed to Connect as the longest wait, 30 seconds in milliseconds.
constexpr int kConnectWaitMs = 30000;

// The error id of a status a failed activation reports; any other status
// (also "connected" after a failed request) is "1.577".
struct StatusId {
    unsigned status;
    const char16_t* id;
};
// StatusFailure scans this table in order. A status missing from it gets id 1.577 and no status
// text.
constexpr StatusId kStatusIds[] = {
    {0x00, u"1.564"}, {0x20, u"1.565"}, {0x25, u"1.566"}, {0x41, u"1.567"}, {0x26, u"1.568"},
    {0x42, u"1.569"}, {0x24, u"1.570"}, {0x21, u"1.571"}, {0x22, u"1.572"}, {0x23, u"1.573"},
    {0x40, u"1.574"}, {0x81, u"1.575"}, {0x80, u"1.576"},
};

// When the request failed yet the status still reads connected, the status text would mislead, so
// only the generic message with id 1.577 is returned.
MessagingFailure StatusFailure(const Text& name, unsigned status, bool requestFailed) {
    Text message = u"Error connecting to: " + name;
    if (!(requestFailed && status == kNetworkStatusConnected)) {
        for (const StatusId& row : kStatusIds) {
            if (row.status == status) return {-1, message + ConnectionStatusText(status), row.id};
        }
    }
    return {-1, message, u"1.577"};
}

// Any held handle is released first, so state holds at most one connection. Modes 3 and 4 use
// fixed networks, and every other mode searches destinations by description, ignoring case.
MessagingOutcome ConnectDestination(ConnectionManagerState& state, const ConnectionRequest& request) {
    NetworkConnections& service = GetNetworkConnections();
    state.Release();
    Text network;
    if (request.mode == 3) {
        network = kDestinationNetworkInternet;
    } else if (request.mode == 4) {
        network = kDestinationNetworkWork;
    } else {
        Text seen;
        for (const NetworkDestination& destination : service.Destinations()) {
            if (destination.description.EqualsNoCase(request.name)) {
                network = destination.network;
                break;
            }
            // Collects the descriptions passed before a match, newline-separated with no leading
            // newline, for the not-found message.
            seen = seen.IsEmpty() ? destination.description : seen + u"\n" + destination.description;
        }
        if (network.IsEmpty()) {
            return MessagingFailure{-1, u"Connection not found: " + request.name + u"\nConnections found:\n" + seen,
                                    u"1.563"};
        }
    }
    unsigned status = kNetworkStatusUnknown;
    NetworkHandle handle = 0;
    // After a failed call, any handle it still returned is released and zeroed, so state never
    // keeps a handle from a failed request. A call that succeeded with a status other than
    // connected keeps its handle.
    bool called = service.Connect(network, kConnectWaitMs, &handle, &status);
    if (!called) {
        if (handle != 0) service.Release(handle, true);
        handle = 0;
    }
    state.handle = handle;
    // Success needs both a completed call and the connected status; anything else becomes a
    // failure from the status.
    if (called && status == kNetworkStatusConnected) return std::nullopt;
    return StatusFailure(request.name, status, !called);
}

}  // namespace

// Zeroing after release means a second call finds 0 and does nothing.
void ConnectionManagerState::Release() {
    if (handle != 0) GetNetworkConnections().Release(handle, true);
    handle = 0;
}

ConnectionManagerState& ConnectionManagerOf(ApplicationState& app) {
    return app.UpperParts.Get<ConnectionManagerState>();
}

// A named lookup compares entry names exactly, including case, and answers from the first entry
// with that name.
bool IsConnectionUp(ConnectionManagerState& state, const Text& name) {
    NetworkConnections& service = GetNetworkConnections();
    if (name.IsEmpty()) return state.handle != 0 && service.ConnectionStatus(state.handle) == kNetworkStatusConnected;
    for (const DialConnection& connection : service.ActiveDialConnections()) {
        if (connection.entryName == name) return connection.state == DialState::Connected;
    }
    return false;
}

// Mode 5 becomes 3 on a copy, so the caller's request is untouched. A name is required except for
// modes 3, 4 and 5. The dial's handle is not stored; later calls find the entry again by its name.
MessagingOutcome ActivateConnection(ConnectionManagerState& state, const ConnectionRequest& given) {
    ConnectionRequest request = given;
    if (request.mode == 5) request.mode = 3;
    bool standard = request.mode == 3 || request.mode == 4;
    if (!standard && request.name.IsEmpty()) return MessagingFailure{-6, u"No connection name specified!", u"1.559"};
    if (standard || request.mode == 1) return ConnectDestination(state, request);
    if (IsConnectionUp(state, request.name)) return MessagingFailure{-12, u"Connection already active!", u"1.560"};
    DialParameters parameters;
    parameters.entryName = request.name;
    parameters.phoneNumber = request.phoneNumber;
    parameters.userName = request.userName;
    parameters.password = request.password;
    NetworkHandle handle = 0;
    if (!GetNetworkConnections().Dial(parameters, &handle))
        return MessagingFailure{-1, u"Error activating connection: " + request.name + u"!", u"1.561"};
    return std::nullopt;
}

// Mode 1 succeeds without a name. Otherwise an empty active list fails with -13, and a name
// matching no active entry fails with id 1.585. Only the first entry with that exact name is hung
// up.
MessagingOutcome DeactivateConnection(ConnectionManagerState& state, const Text& name, int mode) {
    if (mode == 1) {
        state.Release();
        return std::nullopt;
    }
    if (name.IsEmpty()) return MessagingFailure{-6, u"No connection name specified!", u"1.580"};
    std::vector<DialConnection> active = GetNetworkConnections().ActiveDialConnections();
    if (active.empty()) {
        return MessagingFailure{-13, u"Error listing active connections, connection not found or not active!",
                                u"1.581"};
    }
    for (const DialConnection& connection : active) {
        if (connection.entryName != name) continue;
        if (!GetNetworkConnections().HangUp(connection.handle))
            return MessagingFailure{-1, u"Error deactivating connection or connection not active!", u"1.584"};
        return std::nullopt;
    }
    return MessagingFailure{-1, u"Error listing connections!", u"1.585"};
}

}  // namespace wc
