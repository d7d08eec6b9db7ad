// The remote-database pool of the application state: up to eight online
// links, each connected to one database on the server side, handed to data
// sources by slot index (0 to 7). A link stays connected when its slot is
// released, so that the next open with the same parameters reuses it
// without any exchange; a slot is reused by parameter comparison, an empty
// or disconnected slot is preferred to evicting a connected one.
//
// Remote-database links are always TCP/IP, identify with the product code
// "9263" and the device identifier padded to 14 characters. The pool lock
// guards the slots while one is chosen, released or emptied; it is not held
// during an exchange with the server.
#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "comms/online_server_link.h"
#include "data/remote_database_pool.h"

namespace wc::link {

class LinkDatabasePool final : public RemoteDatabasePool {
public:
    // No slot can be had: all eight are taken.
    static constexpr int kNoFreeSlot = -300;

    // Asks the device for its identifier (up to 99 times, 100 ms apart) when
    // the first link needs it, so that starting the client never waits.
    LinkDatabasePool();
    // With a known identifier (tests, a caller that has it already).
    explicit LinkDatabasePool(const Text& deviceIdentifier);
    // Deletes the links without ending their sessions.
    ~LinkDatabasePool() override;

    int OpenDatabase(int* handle, const RemoteDatabaseParameters& parameters, Text* error) override;
    int ExecuteSql(int slot, const Text& sql) override;
    void GetLastError(int slot, Text* error) override;
    void ReleaseSlot(int slot) override;
    void CloseAll() override;
    int GetRowCount(int slot) override;
    int GetFieldCount(int slot) override;
    bool MoveFirst(int slot) override;
    bool MoveNext(int slot) override;
    bool IsEof(int slot) override;
    void GetFieldValue(int slot, int column, Text* value) override;
    std::vector<Text> TakeResultRows(int slot) override;

    // The identifier the links send: the device's, padded with '0' on the
    // left or cut to its last 14 characters.
    Text LinkDeviceIdentifier() const;
    bool IsBusy(int slot) const;
    bool HoldsLink(int slot) const;

private:
    // The link of a slot, or null for a bad index or an empty slot.
    OnlineServerLink* LinkAt(int slot) const;
    // Chooses and takes a slot: its index, or -1 when all are busy. *reuse
    // is set when the slot's connected link already has these parameters.
    int TakeSlot(const OnlineLinkSettings& settings, const OdbcParameters& odbc, bool* reuse);

    mutable std::mutex lock_;
    std::array<std::unique_ptr<OnlineServerLink>, kSlotCount> links_;
    std::array<bool, kSlotCount> busy_{};
    mutable std::once_flag identifierAsked_;
    mutable Text deviceIdentifier_;
};

}  // namespace wc::link
