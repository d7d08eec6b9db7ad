// The installed network services of the synchronisation and the always-up
// stand-in used until the platform's own are installed.
#include "sync/sync_network.h"

#include <atomic>

namespace wc {

namespace {

class AlwaysUpNetwork final : public SyncNetwork {
public:
    bool Destination(int, Text&, Text&) override { return false; }
    bool ConnectSynchronously(const Text&, int, Handle& handle, unsigned& status) override {
        handle = 1;
        status = kConnectionStatusConnected;
        return true;
    }
    void ReleaseConnection(Handle, bool) override {}
    bool ActiveDialUps(std::vector<ActiveDialUp>& connections) override {
        connections.clear();
        return true;
    }
    bool Dial(const DialUpParameters&, Handle& handle) override {
        handle = 1;
        return true;
    }
    bool HangUp(Handle) override { return true; }
};

std::atomic<SyncNetwork*> installed{nullptr};

}  // namespace

SyncNetwork& GetSyncNetwork() {
    static AlwaysUpNetwork alwaysUp;
    SyncNetwork* network = installed.load();
    return network ? *network : alwaysUp;
}

void SetSyncNetwork(SyncNetwork* network) { installed.store(network); }

}  // namespace wc
