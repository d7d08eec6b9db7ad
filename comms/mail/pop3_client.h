// The mailbox reader: one connection to a POP3 server (plain, implicit TLS,
// or upgraded with STLS), a login with USER and PASS, and the operations
// the retrieval actions need: the count (STAT), a size (LIST n), unique ids
// (UIDL), a whole message (RETR) or its head with the first lines (TOP),
// deletion (DELE) and QUIT. A message is named by its number or by its
// unique id, which is turned into the number by asking the server.
//
// Every operation returns "" on success, else its failure: a fixed text or
// the server's status line as received. Beyond the commands, the client
// holds to this:
//  - a server that does not answer fails the operation ("No response from
//    the server!"); silence is never success;
//  - a multi-line answer ends at its terminating "." line (each read waits
//    at most the time-out) and its size has a limit; a retrieved message is
//    unstuffed for parsing, while its raw file keeps the server's form;
//  - a status line ended by a line feed alone keeps its last character;
//  - an argument (a user name, a password, a message number, a line count)
//    holding CR or LF is refused before anything is sent;
//  - a requested STLS always leads to a handshake, or the connect fails;
//    USER and PASS never go in clear after the upgrade was asked for, and
//    nothing the server sent before the handshake is read after it;
//  - the server's certificate is checked unless the trust settings turn the
//    check off; a failed handshake closes the connection.
#pragma once

#include <cstdint>
#include <string>

#include "comms/net/socket_connection.h"
#include "platform/text.h"

namespace wc::mail {

struct RetrievedMessage {
    Text from;
    Text date;
    Text subject;
    Text body;
    Text uniqueId;
    Text attachmentNames;
};

class Pop3Client {
public:
    // The largest multi-line answer the client takes.
    static constexpr std::size_t kDataLimit = 64u * 1024u * 1024u;

    Pop3Client() = default;
    virtual ~Pop3Client();
    Pop3Client(const Pop3Client&) = delete;
    Pop3Client& operator=(const Pop3Client&) = delete;

    Text Connect(const Text& host, bool useTls, bool sendStartTls);
    void Close();
    Text Quit();
    bool IsLoggedIn() const { return loggedIn_; }

    Text GetMessageCount(Text& count);
    Text GetMessageSize(const Text& number, Text& size);
    Text GetUniqueId(const Text& number, Text& uniqueId);
    Text ListUniqueIds(Text& list, int& count, const Text& separator);
    Text FindMessageByUniqueId(const Text& uniqueId, Text& number);
    Text DeleteMessage(const Text& number, const Text& uniqueId);
    // With wantUniqueId, message.uniqueId is filled. rawFile ("" = none)
    // receives the message as retrieved; folder ("" = none) the attachments.
    Text RetrieveMessage(const Text& number, const Text& uniqueId, bool wantUniqueId, const Text& folder,
                         const Text& rawFile, RetrievedMessage& message);
    Text RetrieveHeaders(const Text& number, const Text& uniqueId, bool wantUniqueId, const Text& lineCount,
                         RetrievedMessage& message);

    static bool IsPositiveReply(const Text& statusLine) { return statusLine.Left(3) == u"+OK"; }

    Text userName;
    Text password;
    std::uint16_t port = 110;

    void SetTlsTrust(const net::TlsTrust& trust) { connection_.SetTlsTrust(trust); }
    // Seconds allowed for each status line, each read of an answer and the
    // TLS handshake (30 unless set).
    void SetReplyTimeoutSeconds(int seconds);

protected:
    virtual bool OnSendProgress(std::size_t /*sent*/, std::size_t /*total*/) { return true; }

private:
    // One exchange: the command (none: only read), its status line and,
    // with data and a positive status, the multi-line answer. False when no
    // status line came (failure then holds the text to report).
    bool Exchange(const Text* command, Text& status, std::string* data, Text& failure);
    bool ReadLine(std::string& line);
    // The lines of a multi-line answer as sent, each ended by CR LF, up to
    // and with the "." line.
    bool ReadData(std::string& raw, Text& failure);
    Text Login(bool greetingRead);
    // "" and the status when positive; the failure otherwise.
    Text SimpleCommand(const Text& command, Text& status);
    Text ChooseNumber(const Text& number, const Text& uniqueId, Text& chosen);
    // The command's positive status line split at its first two blanks (i1,
    // i2); the failure, or the line itself without two blanks, otherwise.
    Text SplitStatusCommand(const Text& command, Text& status, int& i1, int& i2);
    // The number of the message, after LIST has confirmed it, and its unique
    // id when one is wanted.
    Text PrepareRetrieval(const Text& number, const Text& uniqueId, bool wantUniqueId, Text& chosen, Text& id);

    net::SocketConnection connection_;
    std::string inbox_;
    int timeoutSeconds_ = 30;
    bool loggedIn_ = false;
};

}  // namespace wc::mail
