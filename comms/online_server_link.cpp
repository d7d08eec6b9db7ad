// OnlineServerLink: parameters, the identification forms, the keep-alive
// and the access to a remote query's result; see online_server_link.h.
#include "comms/online_server_link.h"

#include <algorithm>

#include "comms/identification.h"
#include "foundation/text_fields.h"
#include "platform/clock.h"

namespace wc::link {

namespace {

constexpr std::uint32_t kSocketRetryMs = 250;
constexpr std::uint32_t kEndOfSessionWaitMs = 500;

// These are indexed by result - 5, so only results 5 to 7 take this text; 8 carries the server's
// reason instead.
constexpr const char16_t* kIdentificationFailures[] = {
    u"Unable to send identification!",                       // 5
    u"Didn't receive answer to identification request!",     // 6
    u"Invalid answer received to identification request!",   // 7
};

}  // namespace

// The keep-alive closures capture this and use channel_, so the stop waits without a limit before
// any member is destroyed.
OnlineServerLink::~OnlineServerLink() { keepAlive_.Stop(Clock::kForever); }

void OnlineServerLink::StoreParameters(const OnlineLinkSettings& settings) {
    settings_ = settings;
    LinkParameters& p = channel_.Parameters();
    p.linkType = settings.linkType;
    p.port = settings.port;
    p.server = settings.server;
    p.phone = settings.phone;
    p.timeout = settings.timeout;
    p.tries = settings.tries;
    p.waitTime = settings.waitTime;
    p.serial = settings.serial;
    p.flow = settings.flow;
    // encrypted is also set again from the settings before each socket attempt in IdentifySocket.
    channel_.encrypted = settings.encrypted;
    channel_.lastError.Empty();
    channel_.ResetSequences();
}

int OnlineServerLink::Identify() {
    switch (settings_.linkType) {
        case kLinkCom: return IdentifyCom();
        case kLinkGsm: return IdentifyGsm();
        case kLinkTcp: return IdentifySocket(settings_.tries, false);
        case kLinkBluetooth: return IdentifySocket(settings_.tries, true);
        default: return 1;
    }
}

int OnlineServerLink::IdentifyOnOpenTransport() {
    IdentificationFields fields{settings_.productCode, settings_.terminalNumber, settings_.deviceIdentifier,
                                settings_.clientText,  settings_.password,       settings_.timeout,
                                settings_.tries,       Text()};
    Text reason;
    int result = ExchangeIdentification(channel_, fields, reason);
    // A failed identification closes the transport here, so callers return its code without
    // hanging up themselves.
    if (result == 0) return 0;
    channel_.CloseTransport();
    channel_.lastError = result == 8 ? u"Identification process failed!\r\n" + reason
                                     : Text(kIdentificationFailures[result - 5]);
    return result;
}

// The port is opened and the wait time slept, whether it opened or not.
bool OnlineServerLink::OpenComPort() {
    bool opened = channel_.OpenLinkComPort();
    // A negative wait time is clamped to 0, so waitTime -5 sleeps 0 ms.
    GetClock().Sleep(static_cast<std::uint32_t>(std::max(settings_.waitTime, 0)));
    if (!opened) channel_.CloseTransport();
    return opened;
}

int OnlineServerLink::IdentifyCom() {
    if (!OpenComPort()) return 9;
    return IdentifyOnOpenTransport();
}

int OnlineServerLink::IdentifyGsm() {
    if (!OpenComPort()) return 9;
    if (int dial = channel_.DialGsmModem()) return dial;
    return IdentifyOnOpenTransport();
}

int OnlineServerLink::IdentifySocket(int retries, bool bluetooth) {
    // retries counts down after each failed attempt, so retries 2 allows three attempts, and 0 or
    // less allows one.
    for (;; --retries) {
        channel_.encrypted = settings_.encrypted;
        if (!channel_.ConnectLinkSocket(bluetooth)) {
            if (retries <= 0) return 14;
            GetClock().Sleep(kSocketRetryMs);
            continue;
        }
        // The error text left by the connect is restored after a failed identification that can
        // still be retried.
        Text kept = channel_.lastError;
        int result = IdentifyOnOpenTransport();
        // Result 8 is the server's refusal and is never retried.
        if (result == 0 || result == 8 || retries <= 0) return result;
        // The text is set only when no attempt is left.
        channel_.lastError = kept;
        GetClock().Sleep(kSocketRetryMs);
    }
}

void OnlineServerLink::HangUpLink() { channel_.HangUp(); }

int OnlineServerLink::CloseSession(std::string_view code, const Text& payload) {
    // Neither request waits for an answer. The 500 ms pause before the hang-up follows a sent
    // "90".
    if (!SendServerRequest(code, payload, 1)) {
        HangUpLink();
        return -1;
    }
    if (!SendServerRequest("90", Text(), 1)) {
        HangUpLink();
        return -2;
    }
    GetClock().Sleep(kEndOfSessionWaitMs);
    HangUpLink();
    return 0;
}

bool OnlineServerLink::SendServerRequest(std::string_view code, const Text& payload, int mode) {
    return channel_.SendServerRequest(code, payload, mode);
}

bool OnlineServerLink::ReadAnswer() { return channel_.ReadAnswer(); }

int OnlineServerLink::StartKeepAlive() {
    // The first closure sends "96" frames and the second hangs the channel up. Start's outcome is
    // ignored and 1 is always returned.
    keepAlive_.Start(
        KeepAliveSchedule::Online(settings_.timeout),
        [this] { return channel_.SendServerRequest("96", Text(), 1); }, [this] { channel_.HangUp(); });
    return 1;
}

bool OnlineServerLink::StopKeepAlive() {
    std::uint32_t t = static_cast<std::uint32_t>(std::max(settings_.timeout, 0));
    // The limit comes from integer arithmetic: a timeout of 30 gives 30000 / 3000 = 10, times 4000
    // = 40000 ms. A timeout of 2 gives 2000 / 3000 = 0, so no wait.
    if (keepAlive_.Stop(4000u * (t * 1000u / 3000u))) return true;
    // The thread is in the middle of a send, which has a time limit of its
    // own. The caller hangs up or writes next: it waits for that send's end,
    // so the link is never used by two threads at once.
    keepAlive_.Stop(Clock::kForever);
    return false;
}

// The row count is fixed here. currentRow_ starts at -1, so GetFieldValue returns empty until
// MoveFirst.
void OnlineServerLink::SetResult(const Text& columnHeader, std::vector<Text> rows) {
    columnHeader_ = columnHeader;
    rowCount_ = static_cast<int>(rows.size());
    rows_ = std::make_unique<std::vector<Text>>(std::move(rows));
    currentRow_ = -1;
    endOfRows_ = false;
}

bool OnlineServerLink::MoveFirst() {
    if (rowCount_ > 0) {
        currentRow_ = 0;
        endOfRows_ = false;
        return true;
    }
    currentRow_ = -1;
    endOfRows_ = true;
    return false;
}

bool OnlineServerLink::MoveNext() {
    if (rowCount_ > 0 && currentRow_ < rowCount_ - 1) {
        ++currentRow_;
        endOfRows_ = false;
        return true;
    }
    // Past the last row, the current row stays on the last one while IsEof turns true.
    endOfRows_ = true;
    if (rowCount_ <= 0) currentRow_ = -1;
    return false;
}

// Afterwards rows_ is null and every GetFieldValue is empty, yet rowCount_ is unchanged and
// MoveFirst still succeeds.
std::unique_ptr<std::vector<Text>> OnlineServerLink::TakeResultRows() { return std::move(rows_); }

int OnlineServerLink::GetFieldCount() const {
    if (columnHeader_.IsEmpty()) return 0;
    return CountChar(columnHeader_, u'\x05') + 1;
}

Text OnlineServerLink::GetFieldValue(int column) const {
    if (!rows_ || currentRow_ < 0 || currentRow_ >= static_cast<int>(rows_->size())) return Text();
    const Text& row = (*rows_)[currentRow_];
    int start = 0;
    // For the row "a" 0x05 "b" 0x05 "c" and column 1, start becomes 2 and end 3, giving "b". A
    // column past the last field gives empty, and a negative column gives the first field.
    for (int i = 0; i < column; ++i) {
        start = row.Find(u'\x05', start);
        if (start < 0) return Text();
        ++start;
    }
    int end = row.Find(u'\x05', start);
    return end < 0 ? row.Mid(start) : row.Mid(start, end - start);
}

}  // namespace wc::link
