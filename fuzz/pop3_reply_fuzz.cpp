// Fuzzes the POP3 client's reading of a server's answers: the greeting,
// USER and PASS, STAT, LIST, UIDL one and all, RETR and TOP with their
// multi-line answers (dot-unstuffing, the terminating line, the size limit,
// the message parsed with its attachments only listed), the search by unique
// id, DELE and QUIT, through a real loopback connection
// (fuzz/mail_server_peer.h says how the input becomes the server's answers).
// The first byte picks plain, implicit TLS or STLS: a handshake with the
// fuzzer's bytes must fail cleanly. Each answer and each handshake waits at
// most a second.
#include <cstddef>
#include <cstdint>

#include "comms/mail/pop3_client.h"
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
        mail::Pop3Client pop3;
        pop3.port = server.port();
        pop3.userName = u"alice";
        pop3.password = u"secret";
        pop3.SetReplyTimeoutSeconds(1);
        pop3.SetTlsTrust(trust);
        if (pop3.Connect(u"127.0.0.1", session.useTls, session.startTls).IsEmpty()) {
            Text count, list;
            int listed = 0;
            mail::RetrievedMessage message;
            pop3.GetMessageCount(count);
            pop3.ListUniqueIds(list, listed, u";");
            pop3.RetrieveMessage(u"1", Text(), true, Text(), Text(), message);
            pop3.RetrieveHeaders(u"2", Text(), false, u"5", message);
            pop3.RetrieveMessage(Text(), u"b", false, Text(), Text(), message);
            pop3.DeleteMessage(u"1", Text());
        }
        pop3.Close();
    }
    server.End();
    return 0;
}
