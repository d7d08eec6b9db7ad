// SyncServerLink: the server link of one synchronisation session or one
// server command word. It is built with its whole configuration by the
// synchronisation front end, connects and identifies, runs its session
// (sending the \ToPC files, receiving the server's files into \ToPDA, file
// commands, online requests, file lists), reports on the two status lines
// and the progress bar of the dialog that owns it, and hangs up.
//
// Result codes: 0 success; 1 a link type outside 1 to 4; 5 to 14 the
// identification; the session's own codes as each operation lists them.
// The reason of a failure stays in LastError().
//
// Files are device paths ("\ToPC\X.WDF"). Names that come from the server
// are reduced to plain file names inside their folder before anything is
// written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "comms/keep_alive.h"
#include "comms/link_channel.h"
#include "data/data_state.h"
#include "platform/text.h"

namespace wc {
class ApplicationState;
class GrowingFileCompression;
}

namespace wc::link {

// The status lines of the dialog that owns the link; each change is shown
// at once.
class SyncStatusView {
public:
    virtual ~SyncStatusView() = default;
    virtual void SetStatusLine(int controlId, const Text& text) = 0;
    // Whether the user asked to stop (Escape): asked while the link waits
    // for the server, so an exchange ends within a fraction of a second.
    virtual bool CancelRequested() { return false; }
};

// The progress bar of the owner dialog.
class SyncProgressView {
public:
    virtual ~SyncProgressView() = default;
    virtual void SetRange(int low, int high) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void Show(bool visible) = 0;
};

// The constructor's values, in the order the front ends hand them over.
struct SyncLinkSettings {
    int linkType = 0;
    int port = 0;
    Text server;
    Text phone;
    int timeout = 0;
    int tries = 0;
    int waitTime = 0;
    int baudCode = 0;
    Text parity;
    int dataBitsCode = 0;
    int stopBitsCode = 0;
    Text flow;
    Text receiveFolder;
    Text sendFolder;
    Text productCode;
    int terminalNumber = 0;
    Text clientText;
    Text deviceIdentifier;
    int statusLine1Id = 0;
    int statusLine2Id = 0;
    bool showMessages = false;
    Text password;
    bool encrypted = false;
    Text extraText;
    // The most compressed bytes one received file may have; a larger one is
    // refused like a damaged one and the session goes on.
    std::uint64_t receivedFileLimit = kDefaultReceivedSizeLimit;
    // The compression of a file of the send folder made while it was
    // written (the run's data file): a send of that file places it instead
    // of compressing the file again, when the file is still what it was.
    GrowingFileCompression* preparedCompression = nullptr;
};

// What the server relays as an HTTP or HTTPS request (request "51").
struct RelayedHttpRequest {
    Text host;
    Text objectPath;
    int port = 0;
    Text user;
    Text password;      // plain; enciphered on the wire
    Text method;
    Text headers;
    Text body;
    int bodyEncoding = 1;  // 0 ANSI, 1 UTF-8, 2 UTF-7, 3 UTF-16, 4 low byte
    bool secure = false;
    int timeoutMs = 0;
};

struct RelayedHttpResponse {
    Text body;
    Text headers;
    int status = 0;
    Text statusText;
};

// The four fields of GET SERVER INFO, as the server writes them.
struct ServerInfo {
    Text field1;
    int field2 = 0;
    Text field3;  // items separated by CR
    Text field4;  // items separated by CR
};

// The seventeen value slots of the online read and write requests, in the
// order the operations take them.
inline constexpr int kOnlineSlotCodes[] = {1, 2, 11, 12, 13, 14, 15, 21, 22, 23, 24, 25, 31, 32, 33, 34, 35};
inline constexpr int kOnlineSlotCount = 17;

struct OnlineValue {
    bool send = false;
    Text value;
};

class SyncServerLink {
public:
    // The application state supplies the sync texts; the views may be null.
    SyncServerLink(const ApplicationState* app, const SyncLinkSettings& settings,
                   SyncProgressView* progress, SyncStatusView* owner);
    virtual ~SyncServerLink();
    SyncServerLink(const SyncServerLink&) = delete;
    SyncServerLink& operator=(const SyncServerLink&) = delete;

    // --- reporting ---
    Text StatusText(int index) const;
    void ShowStatus(int line, const Text& text, bool keep);
    Text WithCause(const Text& text) const;
    void SetProgress(int position);
    const Text& LastError() const { return lastError_; }
    const Text& ServerMessage() const { return serverMessage_; }

    // --- small file helpers ---
    bool AppendTextFile(const Text& path, const Text& text);
    bool CreateEmptyFile(const Text& path);
    Text ReadTextFile(const Text& path);
    // The first entry matching the pattern that is not a folder, or "".
    Text FindFirstFileName(const Text& pattern);

    // --- connection ---
    int IdentifyCom();
    int IdentifyGsm();
    int IdentifySocket(bool bluetooth);
    // The form for the link type; 1 for a type outside 1 to 4.
    int Identify();
    void HangUp();
    bool SendRequest(std::string_view code, const Text& payload);
    void StartKeepAlive();
    void StopKeepAlive();

    // --- sessions ---
    int ProcessFunctionFiles(const Text& subfolder, const Text& target);
    int SendFileBlocks(std::string_view headerCode, const Text& textA, const Text& localName,
                       const Text& folder, int repeats, const Text& headerName, int number,
                       const Text& textT);
    int SendFileCompressed(const Text& path, const Text& targetName, int fileKind, bool deleteSource);
    int SendFileForPrinting(const Text& textT, const Text& path, int number);
    int EndCommunication();
    void SendErrorNotice(const Text& reason);

    int Synchronise(int modeNumber);
    int SendOutgoingFiles(int modeNumber);
    int ReceiveFiles();
    int ReceiveFileBlocks(const Text& functionLetter, const Text& fileName, int announcedSize,
                          const Text& targetFolder);

    int RunOnlineRequest(const Text& text1, const Text& text2, const Text& text3, const Text& text4,
                         const Text& answerPath);
    int ListFiles(const Text& pathText, bool flag, Text& list, int& count);
    int SendFile(const Text& path, const Text& targetName, int fileKind, bool deleteSource);
    int GetFile(const Text& serverName, const Text& localTarget, int fileKind, bool flag);
    int PrintPdf(const Text& printText, const Text& path, int printNumber);

    // --- server queries and relays ---
    // 0 (or 1 for an unknown link type); *replied only when the server
    // answered "PING REPLY".
    int Ping(bool* replied);
    int GetServerInfo(ServerInfo& info);
    int RelayHttpRequest(const RelayedHttpRequest& request, RelayedHttpResponse& response);
    // The response bytes arrive in `response` (exactly the announced total
    // or nothing). Without identify the caller has identified already.
    int RelayRawRequest(const Text& endpoint, std::string_view requestBytes, const Text& certificatePath,
                        const Text& certificatePassword, std::string& response, bool identify);

    // --- online requests ("60", answered by "61") ---
    int ConnectAndIdentify();
    // -1 refused (the server's text in LastError()).
    int OnlineListRequest(const Text& requestText, Text& list, int& count);
    int OnlineReadValues(const Text& requestText, const Text& argument, Text (&values)[kOnlineSlotCount]);
    int OnlineWriteValues(const Text& requestText, const Text& argument,
                          const OnlineValue (&values)[kOnlineSlotCount]);
    int OnlineCheck(const Text& requestText, const Text& argument, const Text& valueType, const Text& value,
                    bool& accepted);

    // The channel underneath, for the session parts and for tests.
    LinkChannel& Channel() { return channel_; }

private:
    int OpenComPort(int connectingText);
    int IdentifyOnOpenTransport();
    // Ends a command session: status line 2 emptied, the text on line 1 as
    // an error, the link hung up; gives the result back.
    int EndSessionWith(const Text& text, int result);
    int ReplyFileRefused(const Text& reason);
    int CompressForSending(const Text& path, Text& fileName, Text& sourceFolder);
    void ShowProgress(bool visible);
    void PlaceProgress(long long done, long long total);
    Text TempSendFolder() const;
    // The relays' failure: the text on line 2 as an error, hang-up.
    int RelayFailure(int textIndex, int result);
    // A "NOTOK<number>\x08<text>" answer: its number, the text kept.
    int ServerRefusal(const Text& answer);
    // Identify, send "60", read "61" and hand its text to `handle`, which
    // gives true for a refusal; then the end of communication.
    template <typename Handle>
    int OnlineQuestion(const Text& payload, Handle handle);

    const ApplicationState* app_;
    SyncLinkSettings settings_;
    SyncProgressView* progress_;
    SyncStatusView* owner_;
    LinkChannel channel_{LinkFlavour::Sync};
    KeepAlive keepAlive_;
    Text lastError_;
    Text serverMessage_;
};

// The function letter of a file kind: 1 "R", 2 "A", anything else "C".
Text FunctionLetterOfKind(int fileKind);
// "A" for TRF_B_A.TXT and names ending in WDF (trimmed, upper case), else "R".
Text FunctionLetterOfOutgoing(const Text& fileName);
// A name from the server as a plain file name inside its folder, or "" when
// it is not one: separators, "..", absolute paths, drive and device names
// are refused.
Text ReceivedFileName(const Text& serverName);
// True when a received file, by its plain name (without ".LZM"), can be
// placed: a plain name that is neither a working folder of the receive
// folder ("Temp", "TempR") nor a function-file name ("*.FUN"), which the
// placement would take for its own.
bool IsPlaceableReceivedName(const Text& plainName);

// The readers of the answer ("61", its text after the code) to a data
// request, as the list and the read request take it: true when the server
// refused ("NOTOK"), with its reason. The list is the answer's second field
// (records separated by U+0002); the values are records of a slot code and
// a value (separated by U+0003), up to the first empty record, and fields
// the answer does not carry keep their values.
bool ReadListAnswer(const Text& answer, Text& list, int& count, Text& reason);
bool ReadValuesAnswer(const Text& answer, Text (&values)[kOnlineSlotCount], Text& reason);

}  // namespace wc::link
