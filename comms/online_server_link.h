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

#include <array>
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
    // Either way the thread has ended on return: a send it was making when
    // that time ran out is waited for (it has its own time limit).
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

    // --- remote printing on the server's printer (remote_device_context.cpp) ---
    // Connects and identifies with the settings' product code and device
    // identifier and leaves the link open for the device-context requests:
    // 0; 1 unknown link type; the identification's code, with the last error
    // text in `error`. No keep-alive runs between the requests.
    int PrintThroughServer(const OnlineLinkSettings& settings, Text& error);
    // Request "62" with "0", then "90", a pause of 500 ms and the hang-up:
    // 0; -1 or -2 when the first or the second request could not be sent.
    int EndRemotePrinting();
    // One request "62" each (the sub-operation and its fields, 0x08 between
    // them), answered by "63". 0, or the sub-operation's codes: not sent and
    // no answer (both hang up), a wrong answer code, the server's refusal
    // (its text in `error`).
    int HdcConnect(const Text& documentName, Text& error);
    int HdcFinishDocument(Text& error);
    int HdcGetDeviceCaps(std::array<int, 4>& caps, Text& error);
    int HdcNewPage(Text& error);
    int HdcSetFont(double height, bool bold, bool italic, bool underline, const Text& face, Text& error);
    // The colour as nine digits (red, green, blue), sent as given.
    int HdcSetFontSpec(const Text& color, Text& error);
    int HdcFrameRect(int left, int top, int right, int bottom, Text& error);
    int HdcEllipse(int left, int top, int right, int bottom, Text& error);
    int HdcDrawLine(int x1, int y1, int x2, int y2, int penWidth, Text& error);
    int HdcGetTextHeight(const Text& text, unsigned format, int& height, Text& error);
    int HdcDrawText(const Text& text, int left, int top, int right, int bottom, unsigned format, Text& error);
    // The measure the print engine takes as the width of a single line.
    int HdcGetTextHeightEx(const Text& text, unsigned format, int& value, Text& error);
    // The request, then the image file itself; a refused upload is repeated
    // up to the link's tries. 0; 101 not sent; 102 the upload failed; 103
    // refused every time; 104 no answer; 105 wrong answer code; 106 refused
    // by the server.
    int HdcDrawImage(const Text& path, int x, int y, int width, int height, Text& error);
    // The file compressed beside itself (".LZM") and sent in blocks of 1000
    // bytes, answered by "06": 0 accepted; -1 refused; 201 not opened; 204 a
    // block not sent; 205 the count not sent; 206 no confirmation; 207 the
    // server's error; 208 another answer; 211 not compressed. The .LZM file
    // never stays behind.
    int SendImageFile(const Text& path, Text& error);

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
    // The closing request (code and payload), then "90", a pause of 500 ms
    // and the hang-up: 0; -1 or -2 when a request could not be sent.
    int CloseSession(std::string_view code, const Text& payload);
    int ServiceRefused(const Text& text, Text& out);
    // One device-context exchange; the answer's fields (split at 0x08) go
    // to `fields` on success.
    int DeviceContextRequest(int subOperation, const Text& requestFields, std::vector<Text>* fields, Text& error);
    int DeviceContextAnswer(int subOperation, std::vector<Text>* fields, Text& error);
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
