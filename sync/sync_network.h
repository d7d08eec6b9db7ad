// The network services a synchronisation brings up before it talks to the
// server over TCP/IP: the connection manager (destinations by description,
// a synchronous connection request with a status, a release that may keep
// the connection cached) and the dial-up service (dial a named entry, hang
// up, list the active connections). The synchronisation context reaches
// them through one installed object; tests install a fake.
//
// This is only the seam: which connections exist and how they come up is
// the platform's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text.h"

namespace wc {

// Connection manager status values the synchronisation looks at.
inline constexpr unsigned kConnectionStatusConnected = 0x10;
// The state of an active dial-up connection that is up.
inline constexpr unsigned kDialUpStateConnected = 0x2000;

// The connection manager's two standard destination networks.
inline constexpr char16_t kDestinationInternet[] = u"{436EF144-B4FB-4863-A041-8F905A62C572}";
inline constexpr char16_t kDestinationWork[] = u"{A1182988-0D73-439E-87AD-2A5B369F808B}";

struct DialUpParameters {
    // The room the dial parameters give each text; longer texts are refused.
    static constexpr int kEntryRoom = 20;
    static constexpr int kPhoneRoom = 128;
    static constexpr int kUserRoom = 256;
    static constexpr int kPasswordRoom = 256;

    Text entryName;
    Text phoneNumber;
    Text userName;
    Text password;

    bool Fits() const {
        return entryName.GetLength() <= kEntryRoom && phoneNumber.GetLength() <= kPhoneRoom &&
               userName.GetLength() <= kUserRoom && password.GetLength() <= kPasswordRoom;
    }
};

struct ActiveDialUp {
    Text entryName;
    unsigned state = 0;
};

class SyncNetwork {
public:
    using Handle = std::uintptr_t;

    virtual ~SyncNetwork() = default;

    // --- connection manager
    // The destination at an index (0, 1, 2 ...): its description and its
    // network; false past the last one.
    virtual bool Destination(int index, Text& description, Text& network) = 0;
    // Asks for a connection to the network and waits up to timeoutMs. False
    // when the call itself failed; the status says how far it got.
    virtual bool ConnectSynchronously(const Text& network, int timeoutMs, Handle& handle, unsigned& status) = 0;
    virtual void ReleaseConnection(Handle handle, bool keepCached) = 0;

    // --- dial-up
    // False when the listing failed.
    virtual bool ActiveDialUps(std::vector<ActiveDialUp>& connections) = 0;
    // Dials synchronously; the handle is set even when dialling failed.
    virtual bool Dial(const DialUpParameters& parameters, Handle& handle) = 0;
    // True when the hang-up call reported no error.
    virtual bool HangUp(Handle handle) = 0;
};

// The installed services; until something else is installed, a machine
// whose network is always up: every connection request is connected at
// once, dialling succeeds, no destination is named and no dial-up is active.
SyncNetwork& GetSyncNetwork();
// Installs the services (null restores the always-up one); the caller keeps
// the object alive.
void SetSyncNetwork(SyncNetwork* network);

}  // namespace wc
