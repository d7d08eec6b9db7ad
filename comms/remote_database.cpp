// The remote-database service of an online link: the ODBC connection request
// ("19", answered by "12"), remote SQL ("13", answered by "15", the "14"
// rows and "17"), the injection guard on remote SQL and the end of a remote
// session ("16", "90"). The pool of links that data sources use is
// link_database_pool.cpp; the result access is in online_server_link.cpp.
#include <algorithm>

#include "comms/online_server_link.h"
#include "comms/server_link_key.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "foundation/text_cipher.h"

namespace wc::link {

namespace {

// Separates the fields of the ODBC connection payload.
constexpr char16_t kSeparator = u'\x08';
// The device reset its idle timer after this many answers of one result.
constexpr int kAnswersPerIdleReset = 501;

// The trim options travel as "1" or "0".
Text Flag(bool on) { return on ? Text(u"1") : Text(u"0"); }

}  // namespace

// A semicolon preceded by an even number of quotes in the remaining text lies outside any literal
// and is rejected. For "SELECT 'a;b' FROM t", the text before the semicolon has one quote, so the
// scan skips to after the next quote, leaving " FROM t", which passes. For "DELETE FROM t; DROP t"
// there are no quotes before the semicolon, so it fails. The quote count restarts after each
// closing quote.
bool InjectionGuardPasses(const Text& sql) {
    Text rest = sql;
    for (;;) {
        int semicolon = rest.Find(u';');
        if (semicolon < 0) return true;
        if (CountChar(rest.Left(semicolon), u'\'') % 2 == 0) return false;
        rest = rest.Mid(semicolon + 1);
        int quote = rest.Find(u'\'');
        if (quote < 0) return true;
        rest = rest.Mid(quote + 1);
        if (rest.IsEmpty()) return true;
    }
}

// A 1 from Identify returns without error text. Any other nonzero identification result returns
// with the channel's error. Only a successful "19" request marks the link connected and starts the
// keep-alive. The stored parameters let ReopenServerDatabase repeat this call.
int OnlineServerLink::OpenServerDatabase(const OnlineLinkSettings& settings, const OdbcParameters& odbc,
                                         Text* error) {
    columnHeader_.Empty();
    StoreParameters(settings);
    odbc_ = odbc;
    int identified = Identify();
    if (identified == 1) return 1;
    ResetIdleTimer();
    if (identified != 0) {
        if (error) *error = channel_.lastError;
        return identified;
    }
    if (int refused = RequestOdbcConnection()) {
        if (error) *error = channel_.lastError;
        return refused;
    }
    channel_.connected = true;
    StartKeepAlive();
    return 0;
}

int OnlineServerLink::ReopenServerDatabase(Text* error) {
    if (channel_.connected) EndOnlineSession();
    // Copies are passed so that the arguments do not alias settings_ and odbc_, which
    // OpenServerDatabase overwrites.
    OnlineLinkSettings settings = settings_;
    OdbcParameters odbc = odbc_;
    return OpenServerDatabase(settings, odbc, error);
}

int OnlineServerLink::RequestOdbcConnection() {
    const Text key = ServerLinkKey();
    Text payload;
    // Kind 2 sends the server, port and an enciphered connection string. Other kinds send a data
    // source name. The password is always enciphered with the link key, and the field order is
    // fixed by the request.
    if (odbc_.kind == 2) {
        payload = Text(u"2") + kSeparator + IntText(odbc_.valueOlp) + kSeparator + odbc_.server + kSeparator +
                  IntText(odbc_.port) + kSeparator + odbc_.databaseName + kSeparator + odbc_.user + kSeparator +
                  EncipherText(odbc_.password, key) + kSeparator + EncipherText(odbc_.connectionString, key) +
                  kSeparator + Flag(odbc_.leftTrim) + kSeparator + Flag(odbc_.rightTrim);
    } else {
        payload = Text(u"1") + kSeparator + odbc_.dataSourceName + kSeparator + odbc_.databaseName + kSeparator +
                  odbc_.user + kSeparator + EncipherText(odbc_.password, key) + kSeparator +
                  Flag(odbc_.leftTrim) + kSeparator + Flag(odbc_.rightTrim);
    }
    // Codes 51 and 52 hang up the link. Codes 53 and 54 leave it up. Code 55 covers an answer that
    // is neither OK nor NOTOK, and it leaves lastError unchanged.
    if (!SendServerRequest("19", payload, 1)) {
        HangUpLink();
        channel_.lastError = u"Error sending ODBC connection request!";
        return 51;
    }
    if (!ReadAnswer()) {
        HangUpLink();
        channel_.lastError = u"Error receiving ODBC connection request answer or timeout occurred!";
        return 52;
    }
    if (!channel_.AnswerIs(u"12")) {
        channel_.lastError = u"Invalid answer received to ODBC connection request!";
        return 53;
    }
    Text answer = channel_.AnswerUtf8Text();
    if (answer == u"OK") return 0;
    if (answer.StartsWith(u"NOTOK")) {
        channel_.lastError = answer.Mid(5);
        return 54;
    }
    return 55;
}

int OnlineServerLink::ExecuteRemoteSql(const Text& sql) {
    // The keep-alive is stopped so that its traffic cannot mix with the answer. If stopping fails,
    // the link is reopened and any nonzero reopen result is returned.
    if (!StopKeepAlive()) {
        HangUpLink();
        if (int reopened = ReopenServerDatabase(nullptr)) return reopened;
        StopKeepAlive();
    }
    // The result state is cleared before any early return, so a failed call shows no rows from an
    // earlier result.
    columnHeader_.Empty();
    channel_.lastError.Empty();
    rowCount_ = -1;
    currentRow_ = -1;
    endOfRows_ = true;
    if (injectionGuard && !InjectionGuardPasses(sql)) {
        channel_.lastError = u"Unauthorized SQL Injection detected!";
        return 2;
    }
    // After a failed send, the link is reopened and the request is sent once more. A second
    // failure returns -1.
    if (!SendServerRequest("13", sql, 1)) {
        HangUpLink();
        if (int reopened = ReopenServerDatabase(nullptr)) return reopened;
        StopKeepAlive();
        if (!SendServerRequest("13", sql, 1)) {
            HangUpLink();
            return -1;
        }
    }
    if (!ReadAnswer()) {
        HangUpLink();
        return -2;
    }
    if (!channel_.AnswerIs(u"15")) {
        StartKeepAlive();
        return -3;
    }
    Text answer = channel_.AnswerUtf8Text();
    if (answer.StartsWith(u"NOTOK")) {
        channel_.lastError = answer.Mid(5);
        StartKeepAlive();
        return 1;
    }
    if (!answer.StartsWith(u"OK")) {
        StartKeepAlive();
        return -4;
    }
    // The count follows "OK", so "OK25" announces 25 rows.
    int announced = TextToInt(answer.Mid(2));
    if (announced > kMaxRemoteRows) {
        // The rows that follow cannot be skipped safely: the conversation
        // starts again with the next request.
        HangUpLink();
        channel_.lastError = u"Too many rows announced by the server!";
        return -4;
    }
    return ReadResultRows(announced);
}

// The first "14" answer is the column header, and the following ones fill rows 0 to announced-1.
// Rows beyond the announced count are read and dropped, and missing ones stay empty. For announced
// 2, the answers are header, row, row, then "17".
int OnlineServerLink::ReadResultRows(int announced) {
    rowCount_ = announced;
    endOfRows_ = announced < 1;
    rows_ = std::make_unique<std::vector<Text>>(static_cast<std::size_t>(std::max(announced, 0)));
    int index = 0;
    for (int answers = 1;; ++answers) {
        if (!ReadAnswer()) {
            HangUpLink();
            return -5;
        }
        // Every 501st answer resets the idle timer, so a long result does not let it run out.
        if (answers % kAnswersPerIdleReset == 0) ResetIdleTimer();
        if (channel_.AnswerIs(u"17")) {
            MoveFirst();
            StartKeepAlive();
            return 0;
        }
        if (!channel_.AnswerIs(u"14")) {
            StartKeepAlive();
            return -6;
        }
        if (index == 0) {
            columnHeader_ = channel_.AnswerUtf8Text();
        } else if (index <= announced) {
            (*rows_)[static_cast<std::size_t>(index - 1)] = channel_.AnswerUtf8Text();
        }
        ++index;
    }
}

// Does nothing when not connected. Otherwise the keep-alive stops before "16" so it cannot
// interleave with the close.
int OnlineServerLink::EndOnlineSession() {
    if (!channel_.connected) return 0;
    StopKeepAlive();
    return CloseSession("16", Text());
}

// Only the fields that the link type uses are compared, and an unlisted link type matches on the
// common fields alone.
bool OnlineServerLink::HasSameParameters(const OnlineLinkSettings& s, const OdbcParameters& o) const {
    const OnlineLinkSettings& mine = settings_;
    if (s.linkType != mine.linkType || o.kind != odbc_.kind) return false;
    if (o.databaseName != odbc_.databaseName || o.user != odbc_.user || o.password != odbc_.password) return false;
    if (o.kind == 2) {
        if (o.valueOlp != odbc_.valueOlp || o.server != odbc_.server || o.port != odbc_.port ||
            o.connectionString != odbc_.connectionString) {
            return false;
        }
    } else if (o.dataSourceName != odbc_.dataSourceName) {
        return false;
    }
    if (s.password != mine.password || s.port != mine.port || s.flow != mine.flow) return false;
    bool timing = s.timeout == mine.timeout && s.tries == mine.tries && s.waitTime == mine.waitTime;
    bool serial = s.serial.baudRate == mine.serial.baudRate && s.serial.parity == mine.serial.parity &&
                  s.serial.dataBits == mine.serial.dataBits && s.serial.stopBits == mine.serial.stopBits;
    switch (s.linkType) {
        case kLinkTcp:
        case kLinkBluetooth: return s.server == mine.server && timing;
        case kLinkGsm: return s.phone == mine.phone && timing && serial;
        case kLinkCom: return timing && serial;
        default: return true;
    }
}

}  // namespace wc::link
