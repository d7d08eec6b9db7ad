// The mail sender: one connection to an SMTP server (plain, implicit TLS,
// or plain upgraded with STARTTLS), greeted with EHLO (HELO as fall-back),
// a login with AUTH LOGIN when a user name is set, and a message sent as
// MAIL FROM, one RCPT TO per recipient and DATA with its MIME text.
//
// Operations that can fail return a text: "" on success, else the failure
// (a fixed text or "<code> " and the server's line). The low-level steps
// return the server's three-digit reply code, or -1 when no reply came.
//
// What the client holds to, beyond the commands themselves:
//  - a reply of several lines is read whole, each line within the reply
//    time-out, so no continuation line is left to be taken for the next
//    reply;
//  - a requested STARTTLS always leads to a handshake, or the connect
//    fails; no credential is sent before it, and whatever the server sent
//    before the handshake is dropped;
//  - the server's certificate is checked (chain and host name) unless the
//    trust settings turn the check off; a failed handshake closes the
//    connection;
//  - a server that keeps answering 530 to MAIL FROM is given a bounded
//    number of logins; each wait for room to send has the reply limit;
//  - an address with CR or LF in it is refused before anything is sent.
#pragma once

#include <cstdint>
#include <string>

#include "comms/mail/mime_message.h"
#include "comms/net/socket_connection.h"
#include "platform/text.h"

namespace wc::mail {

class SmtpClient {
public:
    static constexpr int kNoReply = -1;
    // How many times MAIL FROM logs in again after a 530 before it fails.
    static constexpr int kLoginRetries = 3;

    SmtpClient() = default;
    virtual ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    Text Connect(const Text& host, bool useTls, bool sendStartTls);
    Text SendMessage(MimeMessage& message);
    void Close();

    int ExchangeCommand(const Text* command);
    Text BuildErrorText(int code);
    int Quit();
    Text Hello(bool authenticate);
    int AuthLogin();
    Text MailFrom(const Text& address);
    int RcptTo(const Text& address);
    Text SendData(MimeMessage& message);

    // The settings the connect action writes before it connects.
    Text userName;
    Text password;
    std::uint16_t port = 25;

    bool IsConnected() const { return connected_; }
    bool IsEsmtp() const { return esmtp_; }
    const Text& LastReply() const { return lastReply_; }
    void SetTlsTrust(const net::TlsTrust& trust) { connection_.SetTlsTrust(trust); }
    // Seconds allowed for each reply line and the TLS handshake (30 unless set).
    void SetReplyTimeoutSeconds(int seconds);

protected:
    // Extension points; the defaults do nothing special.
    virtual int OnNegativeReply(int /*code*/, const Text& /*reply*/) { return 0; }
    virtual void OnError(int /*code*/, const Text& /*reply*/) {}
    virtual void OnReply(const Text* /*command*/, int /*code*/, const Text& /*reply*/) {}
    virtual bool OnSendProgress(std::size_t /*sent*/, std::size_t /*total*/) { return true; }

private:
    // One line (without its line end) within the reply time-out; false when
    // none arrived whole (line then holds what did).
    bool ReadLine(std::string& line);
    void DrainInput();
    bool SendBytes(const std::string& bytes);
    Text FailAndClose(const Text& text);

    net::SocketConnection connection_;
    std::string inbox_;
    Text lastReply_;
    int timeoutSeconds_ = 30;
    bool connected_ = false;
    bool esmtp_ = false;
};

}  // namespace wc::mail
