// Fuzzes the SMTP client's reading of a server's replies: the greeting,
// EHLO and HELO, the AUTH LOGIN challenges, MAIL FROM with its 530 logins,
// RCPT TO per recipient, DATA, QUIT, replies of several lines, replies cut
// short and replies that never end, through a real loopback connection
// (fuzz/mail_server_peer.h says how the input becomes the server's answers).
// The first byte picks plain, implicit TLS or STARTTLS: a handshake with the
// fuzzer's bytes must fail cleanly. Each reply and each handshake waits at
// most a second.
#include <cstddef>
#include <cstdint>

#include "comms/mail/smtp_client.h"
#include "fuzz/mail_server_peer.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MailServerPeer server;
    // Made before any server waits: the CA takes seconds to make.
    static const net::TlsTrust trust = fuzz::MailTrust();
    if (size == 0) return 0;
    const fuzz::MailSession session = fuzz::MailSessionOf(data, size);
    server.Begin(session.answers);
    {
        mail::SmtpClient smtp;
        smtp.port = server.port();
        smtp.userName = u"ann";
        smtp.password = u"secret";
        smtp.SetReplyTimeoutSeconds(1);
        smtp.SetTlsTrust(trust);
        // A message of its own for each send, as the send action makes one.
        auto send = [&smtp] {
            mail::MimeMessage message;
            message.From = mail::MailAddress(u"ann@example.com", u"Ann");
            message.To = {mail::MailAddress(u"bob@example.com"), mail::MailAddress(u"cid@example.com")};
            message.Cc = {mail::MailAddress(u"dan@example.com")};
            message.Bcc = {mail::MailAddress(u"eve@example.com")};
            message.Subject = u"Fuzz";
            message.AddTextPart(mail::MimeTextPart(u"one\r\n.two\r\n", u"text/plain", u"UTF-8",
                                                   mail::kEncodingAutomatic));
            smtp.SendMessage(message);
        };
        if (smtp.Connect(u"127.0.0.1", session.useTls, session.startTls).IsEmpty()) {
            send();
            if (smtp.IsConnected()) send();
        }
        smtp.Close();
    }
    server.End();
    return 0;
}
