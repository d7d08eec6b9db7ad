// The remote-database pool over online links; see link_database_pool.h.
#include "comms/link_database_pool.h"

#include "foundation/terminal_identifier.h"
#include "platform/clock.h"

namespace wc::link {

namespace {

constexpr int kIdentifierRequests = 99;
constexpr std::uint32_t kIdentifierWaitMs = 100;

// The device is asked up to kIdentifierRequests times, sleeping kIdentifierWaitMs between tries
// but not after the last. If every answer is missing or empty, the result is empty text: at worst
// 98 sleeps of 100 ms.
Text AskDeviceIdentifier() {
    for (int request = 1;; ++request) {
        std::optional<Text> identifier = GetDeviceIdentifier(u"3.0.0");
        if (identifier && !identifier->IsEmpty()) return *identifier;
        if (request == kIdentifierRequests) return Text();
        GetClock().Sleep(kIdentifierWaitMs);
    }
}

// Every pool link is TCP whatever the parameters hold. The tries come from linkParameterN, the
// wait from linkParameterW and the flow text from the reserved field.
OnlineLinkSettings LinkSettingsOf(const RemoteDatabaseParameters& p) {
    OnlineLinkSettings s;
    s.linkType = kLinkTcp;
    s.port = p.linkPort;
    s.server = p.linkServer;
    s.timeout = p.linkTimeout;
    s.tries = p.linkParameterN;
    s.waitTime = p.linkParameterW;
    s.password = p.linkPassword;
    s.encrypted = p.linkEncryption;
    s.flow = p.reserved;
    s.productCode = u"9263";
    s.terminalNumber = p.terminalNumber;
    s.clientText = p.clientVersion;
    return s;
}

OdbcParameters OdbcOf(const RemoteDatabaseParameters& p) {
    OdbcParameters o;
    o.kind = p.profileType;
    o.dataSourceName = p.dataSourceName;
    o.databaseName = p.databaseName;
    o.user = p.user;
    o.password = p.password;
    o.valueOlp = p.valueOlp;
    o.server = p.server;
    o.port = p.port;
    o.connectionString = p.connectionString;
    o.leftTrim = p.flagLtm;
    // The trim flags come from flagLtm and flagRtm.
    o.rightTrim = p.flagRtm;
    return o;
}

}  // namespace

LinkDatabasePool::LinkDatabasePool() = default;

LinkDatabasePool::LinkDatabasePool(const Text& deviceIdentifier) : deviceIdentifier_(deviceIdentifier) {
    // Running an empty call_once uses up the flag. LinkDeviceIdentifier therefore never asks the
    // device and keeps the identifier given here.
    std::call_once(identifierAsked_, [] {});
}

LinkDatabasePool::~LinkDatabasePool() = default;

Text LinkDatabasePool::LinkDeviceIdentifier() const {
    // The first caller asks the device while any concurrent callers block. Later calls reuse the
    // stored value, even when it is empty.
    std::call_once(identifierAsked_, [this] { deviceIdentifier_ = AskDeviceIdentifier(); });
    return LinkIdentifierOf(deviceIdentifier_);
}

OnlineServerLink* LinkDatabasePool::LinkAt(int slot) const {
    // This takes no lock itself. IsBusy and HoldsLink call it, or check the index, under lock_.
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return links_[static_cast<std::size_t>(slot)].get();
}

bool LinkDatabasePool::IsBusy(int slot) const {
    std::lock_guard<std::mutex> hold(lock_);
    return slot >= 0 && slot < kSlotCount && busy_[static_cast<std::size_t>(slot)];
}

bool LinkDatabasePool::HoldsLink(int slot) const {
    std::lock_guard<std::mutex> hold(lock_);
    return LinkAt(slot) != nullptr;
}

// Busy slots are skipped. A connected link with equal parameters is taken at once for reuse.
// Otherwise the first disconnected slot with equal parameters wins, then the first empty or
// disconnected other slot, then the first connected other slot. Example: slot 0 connected with
// other parameters, 1 empty, 2 disconnected with equal parameters gives 2.
int LinkDatabasePool::TakeSlot(const OnlineLinkSettings& settings, const OdbcParameters& odbc, bool* reuse) {
    std::lock_guard<std::mutex> hold(lock_);
    int stale = -1;
    int free = -1;
    int evict = -1;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        std::size_t i = static_cast<std::size_t>(slot);
        if (busy_[i]) continue;
        OnlineServerLink* link = links_[i].get();
        if (!link) {
            if (free < 0) free = slot;
        } else if (link->HasSameParameters(settings, odbc)) {
            if (link->IsConnected()) {
                busy_[i] = true;
                *reuse = true;
                return slot;
            }
            if (stale < 0) stale = slot;
        } else if (!link->IsConnected()) {
            if (free < 0) free = slot;
        } else if (evict < 0) {
            evict = slot;
        }
    }
    int chosen = stale >= 0 ? stale : free >= 0 ? free : evict;
    if (chosen < 0) return -1;
    std::size_t i = static_cast<std::size_t>(chosen);
    // Only an evicted link has its session ended. A stale or disconnected link is deleted as it
    // is.
    if (chosen == evict && links_[i]) links_[i]->EndOnlineSession();
    busy_[i] = true;
    // The chosen slot is left empty but busy, so OpenDatabase can fill it after the lock is
    // released.
    links_[i].reset();
    *reuse = false;
    return chosen;
}

int LinkDatabasePool::OpenDatabase(int* handle, const RemoteDatabaseParameters& parameters, Text* error) {
    OnlineLinkSettings settings = LinkSettingsOf(parameters);
    OdbcParameters odbc = OdbcOf(parameters);
    bool reuse = false;
    int slot = TakeSlot(settings, odbc, &reuse);
    // Every slot is busy.
    if (slot < 0) return kNoFreeSlot;
    std::size_t i = static_cast<std::size_t>(slot);
    // A reused link needs no exchange with the server. The handle is set and 0 is returned.
    if (reuse) {
        if (handle) *handle = slot;
        return 0;
    }
    // The slot is taken: no other caller touches it while the link connects.
    links_[i] = std::make_unique<OnlineServerLink>();
    OnlineServerLink& link = *links_[i];
    link.injectionGuard = parameters.sqlInjectionFlag;
    for (Text* text : {&settings.server, &settings.flow, &settings.clientText, &settings.password,
                       &odbc.dataSourceName, &odbc.server, &odbc.databaseName, &odbc.user, &odbc.password,
                       &odbc.connectionString}) {
        // Trailing spaces are trimmed from the texts that are sent when opening.
        text->TrimRight();
    }
    settings.deviceIdentifier = LinkDeviceIdentifier();
    Text failure;
    // 0 means the database is open. Any other value is passed back to the caller unchanged.
    int opened = link.OpenServerDatabase(settings, odbc, &failure);
    if (opened == 0) {
        if (handle) *handle = slot;
        return 0;
    }
    if (error) *error = failure;
    if (handle) *handle = -1;
    // The failed link is moved out under the lock. It is destroyed only at return, after the lock
    // has been released.
    std::unique_ptr<OnlineServerLink> failed;
    {
        std::lock_guard<std::mutex> hold(lock_);
        busy_[i] = false;
        failed = std::move(links_[i]);
    }
    return opened;
}

int LinkDatabasePool::ExecuteSql(int slot, const Text& sql) {
    if (slot < 0 || slot >= kSlotCount) return kSlotOutOfRange;
    OnlineServerLink* link = LinkAt(slot);
    if (!link) return kSlotEmpty;
    // A disconnected link is reopened first. A nonzero reopen result is returned in place of
    // running the SQL.
    if (!link->IsConnected()) {
        if (int reopened = link->ReopenServerDatabase(nullptr)) return reopened;
    }
    return link->ExecuteRemoteSql(sql);
}

void LinkDatabasePool::GetLastError(int slot, Text* error) {
    if (OnlineServerLink* link = LinkAt(slot); link && error) *error = link->GetLastError();
}

void LinkDatabasePool::ReleaseSlot(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    std::lock_guard<std::mutex> hold(lock_);
    // Releasing only clears the busy mark. The link stays connected for TakeSlot to reuse.
    busy_[static_cast<std::size_t>(slot)] = false;
}

void LinkDatabasePool::CloseAll() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        std::size_t i = static_cast<std::size_t>(slot);
        if (!links_[i]) continue;
        // The session is ended outside the lock. Because the guard is declared after ended, the
        // guard is destroyed first, so the link is deleted after the lock is released.
        links_[i]->EndOnlineSession();
        std::unique_ptr<OnlineServerLink> ended;
        std::lock_guard<std::mutex> hold(lock_);
        busy_[i] = false;
        ended = std::move(links_[i]);
    }
}

int LinkDatabasePool::GetRowCount(int slot) {
    // A bad index gives kSlotOutOfRange, and an empty slot gives kSlotEmpty.
    if (slot < 0 || slot >= kSlotCount) return kSlotOutOfRange;
    OnlineServerLink* link = LinkAt(slot);
    return link ? link->GetRowCount() : kSlotEmpty;
}

int LinkDatabasePool::GetFieldCount(int slot) {
    if (slot < 0 || slot >= kSlotCount) return kSlotOutOfRange;
    OnlineServerLink* link = LinkAt(slot);
    return link ? link->GetFieldCount() : kSlotEmpty;
}

bool LinkDatabasePool::MoveFirst(int slot) {
    OnlineServerLink* link = LinkAt(slot);
    return link && link->MoveFirst();
}

bool LinkDatabasePool::MoveNext(int slot) {
    OnlineServerLink* link = LinkAt(slot);
    return link && link->MoveNext();
}

bool LinkDatabasePool::IsEof(int slot) {
    OnlineServerLink* link = LinkAt(slot);
    // A bad or empty slot reports false here too, as MoveFirst and MoveNext do.
    return link && link->IsEof();
}

void LinkDatabasePool::GetFieldValue(int slot, int column, Text* value) {
    if (OnlineServerLink* link = LinkAt(slot); link && value) *value = link->GetFieldValue(column);
}

std::vector<Text> LinkDatabasePool::TakeResultRows(int slot) {
    OnlineServerLink* link = LinkAt(slot);
    if (!link) return {};
    std::unique_ptr<std::vector<Text>> rows = link->TakeResultRows();
    // The rows are moved out of the link. A null result gives an empty list.
    return rows ? std::move(*rows) : std::vector<Text>();
}

}  // namespace wc::link
