// The questions a SyncServerLink puts to the communication server and the
// requests it has the server make for the terminal: PING and GET SERVER
// INFO ("30", answered by "31"), the relayed HTTP request ("51") and the
// relayed raw request ("53" and "54"), both answered by "52", the "14"
// pieces and "17". Each is one connection that ends with the end of
// communication and the hang-up.
#include <algorithm>

#include "comms/server_link_key.h"
#include "comms/sync_server_link.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"

namespace wc::link {

namespace {

// Separates the fields of every payload built or read here, and splits a "NOTOK" refusal's number
// from its text.
constexpr char16_t kSeparator = u'\x08';
// Relayed responses arrive in pieces; the buffer grows with them rather than
// trusting the announced total for one allocation.
constexpr std::size_t kInitialResponseReserve = 1 << 20;

}  // namespace

int SyncServerLink::RelayFailure(int textIndex, int result) {
    ShowStatus(2, StatusText(textIndex), true);
    HangUp();
    return result;
}

// Drops the five characters of "NOTOK", then ends the communication and hangs up before parsing,
// so the link is closed whatever the text holds. Example: "NOTOK12", separator, "Busy" gives 12
// with LastError() "Busy". Without a separator the whole rest is read as the number and
// LastError() is emptied.
int SyncServerLink::ServerRefusal(const Text& answer) {
    lastError_ = answer.Mid(5);
    EndCommunication();
    HangUp();
    int separator = lastError_.Find(kSeparator);
    int number = TextToInt(separator < 0 ? lastError_ : lastError_.Left(separator));
    lastError_ = separator < 0 ? Text() : lastError_.Mid(separator + 1);
    return number;
}

int SyncServerLink::Ping(bool* replied) {
    *replied = false;
    int identified = Identify();
    // Only an unknown link type passes through, as 1. Every other identification failure is
    // reported as 0 with *replied still false, so *replied alone tells whether the server
    // answered.
    if (identified == 1) return 1;
    if (identified != 0) return 0;
    ResetIdleTimer();
    if (!SendRequest("30", u"PING") || !channel_.ReadAnswer()) {
        HangUp();
        return 0;
    }
    *replied = channel_.AnswerIs(u"31") && channel_.AnswerPayload() == "PING REPLY";
    EndCommunication();
    HangUp();
    return 0;
}

int SyncServerLink::GetServerInfo(ServerInfo& info) {
    if (int identified = Identify()) return identified;
    ResetIdleTimer();
    if (!SendRequest("30", u"GET SERVER INFO")) {
        HangUp();
        return 21;
    }
    // Codes 21 to 24 belong to this method: send failed, no answer, wrong answer code, too few
    // fields.
    if (!channel_.ReadAnswer()) return RelayFailure(40, 22);
    if (!channel_.AnswerIs(u"31")) return RelayFailure(42, 23);
    std::string_view bytes = channel_.AnswerPayload();
    Text payload = AnsiToText(bytes.data(), static_cast<int>(bytes.size()), false);
    // The communication is ended and the link dropped before the payload is parsed, so a malformed
    // payload (24) never leaves the line open.
    int ended = EndCommunication();
    HangUp();
    if (ended != 0) return ended;
    int first = payload.Find(kSeparator);
    int second = first < 0 ? -1 : payload.Find(kSeparator, first + 1);
    int third = second < 0 ? -1 : payload.Find(kSeparator, second + 1);
    // At least three separators are required and a fourth is optional. Example: "A", sep, "42",
    // sep, "B", sep, "C" gives field1 "A", field2 42, field3 "B" and field4 "C". With a fourth
    // separator, field4 stops before it.
    if (third < 0) return 24;
    int fourth = payload.Find(kSeparator, third + 1);
    info.field1 = payload.Left(first);
    info.field2 = TextToInt(payload.Mid(first + 1, second - first - 1));
    info.field3 = payload.Mid(second + 1, third - second - 1);
    info.field4 = fourth < 0 ? payload.Mid(third + 1) : payload.Mid(third + 1, fourth - third - 1);
    return 0;
}

int SyncServerLink::RelayHttpRequest(const RelayedHttpRequest& request, RelayedHttpResponse& response) {
    if (int identified = Identify()) return identified;
    ResetIdleTimer();
    // Eleven fields in a fixed order: host, path, port, user, enciphered password, method,
    // headers, body, body encoding, the secure flag as "1" or "0", and the timeout.
    const Text s(1, kSeparator);
    Text payload = request.host + s + request.objectPath + s + IntText(request.port) + s + request.user + s +
                   EncipherText(request.password, ServerLinkKey()) + s + request.method + s + request.headers + s +
                   request.body + s + IntText(request.bodyEncoding) + s + (request.secure ? u"1" : u"0") + s +
                   IntText(request.timeoutMs);
    if (!channel_.SendServerRequest("51", payload, 1)) {
        HangUp();
        return 21;
    }
    if (!channel_.ReadAnswer()) return RelayFailure(40, 22);
    if (!channel_.AnswerIs(u"52")) return RelayFailure(42, 23);
    Text answer = channel_.AnswerUtf8Text();
    // A refusal ends the session through ServerRefusal, which returns the server's own number
    // instead of one of 21 to 23.
    if (answer.StartsWith(u"NOTOK")) return ServerRefusal(answer);
    ShowStatus(2, StatusText(44), false);
    // The announced byte total follows the first two characters of the "52" text; it drives the
    // progress bar and the final length check.
    long long total = TextToInt(answer.Mid(2));
    response.body.Empty();
    if (!channel_.ReadAnswer()) return RelayFailure(40, 22);
    ShowProgress(true);
    long long received = 0;
    std::string body;
    // Each "14" frame is one raw piece of the body. The loop stops at the first other code, which
    // must be the closing "17".
    while (channel_.AnswerIs(u"14")) {
        body += channel_.AnswerPayload();
        received += static_cast<long long>(channel_.AnswerPayload().size());
        PlaceProgress(received, total);
        if (!channel_.ReadAnswer()) {
            ShowProgress(false);
            return RelayFailure(40, 22);
        }
    }
    ShowProgress(false);
    if (!channel_.AnswerIs(u"17")) return RelayFailure(42, 23);
    // Pieces may split a character: the body is decoded once it is whole.
    response.body = Text::FromUtf8(body);
    Text status = channel_.AnswerUtf8Text();
    // An empty "17" text is taken as status 200 with no status text and no headers.
    if (status.IsEmpty()) {
        response.status = 200;
        response.statusText.Empty();
        response.headers.Empty();
    } else {
        response.status = TextToInt(GetFieldByChar(status, 0, kSeparator));
        response.statusText = GetFieldByChar(status, 1, kSeparator);
        response.headers = GetFieldByChar(status, 2, kSeparator);
    }
    ShowStatus(2, StatusText(41), false);
    // The byte count is checked only after the closing frame; a count that differs from the
    // announced total fails with 22.
    if (received != total) return RelayFailure(40, 22);
    int ended = EndCommunication();
    HangUp();
    return ended;
}

int SyncServerLink::RelayRawRequest(const Text& endpoint, std::string_view requestBytes,
                                    const Text& certificatePath, const Text& certificatePassword,
                                    std::string& response, bool identify) {
    // Cleared first so every failure return leaves response empty; the bytes are moved in only
    // after all checks pass.
    response.clear();
    // With identify false the caller has already identified on this link, and the idle timer is
    // left alone.
    if (identify) {
        if (int identified = Identify()) return identified;
        ResetIdleTimer();
    }
    // The certificate password travels enciphered like every other password
    // the server receives.
    Text payload = endpoint + Text(1, kSeparator) + certificatePath + Text(1, kSeparator) +
                   EncipherText(certificatePassword, ServerLinkKey());
    if (!channel_.SendServerRequest("53", payload, 1)) {
        HangUp();
        return 21;
    }
    // The request bytes follow the "53" header as a separate "54" frame. From here on the failure
    // codes run one higher than the HTTP relay's, up to 28.
    if (!channel_.WriteFrame("54", requestBytes, settings_.tries)) {
        HangUp();
        return 22;
    }
    if (!channel_.ReadAnswer()) return RelayFailure(40, 23);
    if (!channel_.AnswerIs(u"52")) return RelayFailure(42, 24);
    Text answer = channel_.AnswerUtf8Text();
    if (answer.StartsWith(u"NOTOK")) return ServerRefusal(answer);
    ShowStatus(2, StatusText(44), false);
    // A negative total counts as 0, so the unsigned casts below cannot wrap.
    long long total = std::max(TextToInt(answer.Mid(2)), 0);  // never below what was kept
    std::string data;
    // The reservation is capped at kInitialResponseReserve; a larger total grows the buffer as
    // pieces arrive.
    data.reserve(static_cast<std::size_t>(std::min<long long>(total, kInitialResponseReserve)));
    if (!channel_.ReadAnswer()) return RelayFailure(40, 25);
    ShowProgress(true);
    long long received = 0;
    while (channel_.AnswerIs(u"14")) {
        std::string_view piece = channel_.AnswerPayload();
        received += static_cast<long long>(piece.size());
        // Never more than the announced total: the excess is counted, not kept.
        std::size_t room = static_cast<std::size_t>(total) - data.size();
        data.append(piece.substr(0, std::min(room, piece.size())));
        PlaceProgress(received, total);
        if (!channel_.ReadAnswer()) {
            ShowProgress(false);
            return RelayFailure(40, 26);
        }
    }
    ShowProgress(false);
    if (!channel_.AnswerIs(u"17")) return RelayFailure(42, 27);
    ShowStatus(2, StatusText(41), false);
    if (received != total) return RelayFailure(40, 28);
    // Moved only after the length check, so the caller never sees a partial response.
    response = std::move(data);
    int ended = EndCommunication();
    HangUp();
    return ended;
}

}  // namespace wc::link
