// OnlineServerLink: the server link of the running project's online
// services (remote databases, remote printing, remote programs). Each
// operation stores its connection parameters, identifies, sends its
// requests and as a rule hangs up again; links of the remote-database pool
// stay connected between requests, kept alive by the keep-alive thread.
//
// One lock serialises the owner's requests and the keep-alive's "96"
// frames. Failures leave their text in GetLastError(); operations return
// the result codes of the identification (5 to 14) and their own.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "comms/keep_alive.h"
#include "comms/link_channel.h"
#include "platform/text.h"

namespace wc::link {

// What an operation stores in the link before it connects.
struct OnlineLinkSettings {
    int linkType = 0;
    int port = 0;
    Text server;
    Text phone;
    int timeout = 0;
    int tries = 0;
    int waitTime = 0;
    Text password;
    bool encrypted = false;
    SerialSettings serial;  // values, not codes
    Text flow;
    Text productCode;
    int terminalNumber = 0;
    Text clientText;
    Text deviceIdentifier;
};

// The values of the ODBC connection request: how the server reaches the
// database on its side. Kind 2 names a server and port, any other kind a
// data source.
struct OdbcParameters {
    int kind = 0;
    Text dataSourceName;    // the data source (kind 1)
    Text databaseName;
    Text user;
    Text password;          // plain; enciphered on the wire
    int valueOlp = 0;
    Text server;            // the server (kind 2)
    int port = 0;
    Text connectionString;  // plain; enciphered on the wire
    bool leftTrim = false;
    bool rightTrim = false;
};

// The most rows a remote result may announce: the row array is allocated
// at the announced count before the rows arrive, so a count from the wire
// must not decide alone how much memory the client takes.
inline constexpr int kMaxRemoteRows = 2'000'000;

// The injection guard on a remote SQL text: false when a ';' stands outside
// a quoted literal, that is when the text holds more than one statement.
bool InjectionGuardPasses(const Text& sql);

// The connection test of a synchronisation profile: the date and time
// request on a link of its own; "" when the server answered, else the
// message for the failure. The server's answer goes to `answer`.
Text TestServerConnection(const OnlineLinkSettings& link, Text& answer);

// The identifier an online link sends for its services: the device's,
// padded with '0' on the left or cut to its last 14 characters.
Text LinkIdentifierOf(const Text& deviceIdentifier);

class OnlineServerLink {
public:
    OnlineServerLink() = default;
    // Stops the keep-alive first: the thread must not outlive the link.
    virtual ~OnlineServerLink();
    OnlineServerLink(const OnlineServerLink&) = delete;
    OnlineServerLink& operator=(const OnlineServerLink&) = delete;

    // Stores the parameters, empties the last error, resets both sequence
    // characters and the port read time-out.
    void StoreParameters(const OnlineLinkSettings& settings);

    // --- identification ---
    int IdentifyCom();
    int IdentifyGsm();
    // Connection, send, no-answer and wrong-code failures are repeated
    // retries times, 250 ms apart; a refusal is final.
    int IdentifySocket(int retries, bool bluetooth);
    // The form for the link type (1 for a type outside 1 to 4).
    int Identify();
    void HangUpLink();

    // --- requests ---
    bool SendServerRequest(std::string_view code, const Text& payload, int mode);
    bool ReadAnswer();
    LinkChannel& Channel() { return channel_; }

    // --- keep-alive ---
    int StartKeepAlive();
    // True when the thread ended within 4000 waits of T x 1000 / 3000 ms.
    bool StopKeepAlive();
    bool KeepAliveRunning() const { return keepAlive_.Running(); }

    // --- remote database ---
    // Stores the parameters, identifies, opens the ODBC connection, marks
    // the link connected and starts the keep-alive. 0, 1 for an unknown link
    // type, the identification's code or the ODBC request's (51 to 55);
    // *error (may be null) receives the last error text on failure.
    int OpenServerDatabase(const OnlineLinkSettings& settings, const OdbcParameters& odbc, Text* error);
    // Ends the session when connected, then opens again with what is stored.
    int ReopenServerDatabase(Text* error);
    // Request "19", answer "12": 0, 51 not sent, 52 no answer, 53 wrong
    // code, 54 refused (the server's text kept), 55 any other answer.
    int RequestOdbcConnection();
    // Request "13" and its answers: 0 with the rows held by the link; 1 the
    // database refused (its text kept); 2 the injection guard refused; -1 to
    // -6 link failures.
    int ExecuteRemoteSql(const Text& sql);
    // Requests "16" and "90" and the hang-up; 0 also when not connected.
    int EndOnlineSession();
    // The slot comparison of the pool: the link and ODBC values that name a
    // server-side database (trim flags, encryption, terminal and client text
    // do not count).
    bool HasSameParameters(const OnlineLinkSettings& settings, const OdbcParameters& odbc) const;

    // --- programs and services on the server host ---
    // Each is one session: connect, identify, one request, its answer, "90"
    // and the hang-up. 0; 1 unknown link type; the identification's code;
    // -1 not sent; -2 no answer; -3 wrong answer code; -4 the server
    // reported a failure (its text in `out`).
    int RunApplication(const OnlineLinkSettings& link, bool resultWanted, int number, const Text& program,
                       Text& out);
    int TerminateApplication(const OnlineLinkSettings& link, const Text& program, Text& out);
    int ListRunningApplications(const OnlineLinkSettings& link, const Text& request, Text& out);
    int RunShellCommand(const OnlineLinkSettings& link, const Text& text1, const Text& text2, const Text& text3,
                        const Text& text4, Text& out);
    // The connection test: no identification. 0; 1 unknown link type; 2 not
    // connected; 3 no GSM call; 4 not sent; 5 no answer; 6 wrong code.
    int RequestServerDateTime(const OnlineLinkSettings& link, Text& out);

    // --- result of a remote query ---
    // The header's columns and each row's values are separated by 0x05.
    void SetResult(const Text& columnHeader, std::vector<Text> rows);
    bool MoveFirst();
    bool MoveNext();
    bool IsEof() const { return endOfRows_; }
    int GetRowCount() const { return rowCount_; }
    bool IsConnected() const { return channel_.connected; }
    // The rows with their ownership; none when there is no result.
    std::unique_ptr<std::vector<Text>> TakeResultRows();
    int GetFieldCount() const;
    Text GetFieldValue(int column) const;
    Text GetLastError() const { return channel_.lastError; }

    bool injectionGuard = false;

private:
    bool OpenComPort();
    int IdentifyOnOpenTransport();
    // Connects, identifies as `productCode`, sends the request and reads
    // its answer: 0 with the answer's text, or the failure result.
    int ServiceExchange(const OnlineLinkSettings& link, const Text& productCode, std::string_view code,
                        const Text& payload, std::u16string_view answerCode, Text& answer);
    int EndService();
    int ServiceRefused(const Text& text, Text& out);
    // Reads the answers "14" up to "17" into the announced rows.
    int ReadResultRows(int announced);

    OnlineLinkSettings settings_;
    OdbcParameters odbc_;
    LinkChannel channel_{LinkFlavour::Online};
    KeepAlive keepAlive_;
    Text columnHeader_;
    std::unique_ptr<std::vector<Text>> rows_;
    int rowCount_ = 0;
    int currentRow_ = -1;
    bool endOfRows_ = false;
};

}  // namespace wc::link
