// The mail sender; see smtp_client.h.
#include "comms/mail/smtp_client.h"

#include <chrono>

#include "foundation/base64.h"
#include "foundation/numbers.h"

namespace wc::mail {

namespace {

constexpr std::size_t kLineLimit = 1024;
constexpr int kReplyLineLimit = 1000;
constexpr std::size_t kChunk = 1024;
constexpr int kConnectRounds = 30;

int ReplyCode(const std::string& line) {
    int code = 0;
    for (std::size_t i = 0; i < 3 && i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9') break;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

bool HoldsLineBreak(const Text& text) { return text.FindOneOf(u"\r\n") >= 0; }

// What a challenge of AUTH LOGIN asks for: "Username:" and "Password:", and
// the other spellings servers use ("User Name", "Password" with a zero byte
// at the end), told apart by how they begin; null for anything else.
const Text* PromptFor(const std::string& prompt, const Text& userName, const Text& password) {
    std::string lower;
    for (char c : prompt) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    if (lower.rfind("user", 0) == 0) return &userName;
    if (lower.rfind("pass", 0) == 0) return &password;
    return nullptr;
}

}  // namespace

SmtpClient::~SmtpClient() { Close(); }

void SmtpClient::SetReplyTimeoutSeconds(int seconds) {
    timeoutSeconds_ = seconds > 0 ? seconds : 1;
    connection_.SetSendLimitMs(timeoutSeconds_ * 1000);
    connection_.SetHandshakeLimitMs(timeoutSeconds_ * 1000);
}

bool SmtpClient::ReadLine(std::string& line) {
    return connection_.ReadLine(inbox_, line, timeoutSeconds_ * 1000, kLineLimit);
}

void SmtpClient::DrainInput() {
    inbox_.clear();
    connection_.DropPendingInput();
}

bool SmtpClient::SendBytes(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        std::size_t n = std::min(kChunk, bytes.size() - sent);
        if (!connection_.Send(bytes.data() + sent, static_cast<int>(n))) return false;
        sent += n;
        if (bytes.size() > kChunk && !OnSendProgress(sent, bytes.size())) return false;
    }
    return true;
}

int SmtpClient::ExchangeCommand(const Text* command) {
    lastReply_.Empty();
    if (!connection_.IsOpen()) return kNoReply;
    if (command) {
        DrainInput();
        if (!SendBytes(NarrowAnsi(*command))) return kNoReply;
    }
    std::string first;
    if (!ReadLine(first)) {
        lastReply_ = WidenAnsi(first);
        return kNoReply;
    }
    lastReply_ = WidenAnsi(first);
    // The continuation lines ("250-...") up to the last ("250 ...").
    std::string line = first;
    for (int lines = 1; line.size() >= 4 && line[3] == '-'; ++lines) {
        if (lines >= kReplyLineLimit || !ReadLine(line)) return kNoReply;
    }
    int code = ReplyCode(first);
    OnReply(command, code, lastReply_);
    return code;
}

Text SmtpClient::BuildErrorText(int code) {
    if (code == kNoReply) connected_ = false;
    OnError(code, lastReply_);
    return u"<" + IntToText(code) + u"> " + lastReply_;
}

Text SmtpClient::FailAndClose(const Text& text) {
    Close();
    return text;
}

Text SmtpClient::Connect(const Text& host, bool useTls, bool sendStartTls) {
    Close();
    std::uint32_t address = 0;
    if (!net::ResolveIpv4(host, address)) return u"Error resolving " + host;
    bool secure = useTls || sendStartTls;
    if (!connection_.Connect(host, port, false, kConnectRounds * 1000, false, secure)) {
        Text failure = connection_.GetLastErrorText();
        Close();
        return failure;
    }
    if (!useTls || sendStartTls) {
        int code = ExchangeCommand(nullptr);
        if (code != 220) return FailAndClose(u"Error receiving initial response string!\r\n" + BuildErrorText(code));
        Text failure = Hello(!sendStartTls);
        if (!failure.IsEmpty()) return FailAndClose(u"Error receiving response string to HELLO!\r\n" + failure);
    }
    if (sendStartTls) {
        Text command(u"STARTTLS\r\n");
        if (ExchangeCommand(&command) != 220) return FailAndClose(u"Error initializing TLS!\r\n");
        // Nothing the server sent in clear may count as an answer inside TLS.
        inbox_.clear();
    }
    if (secure) {
        if (!connection_.PerformHandshake()) return FailAndClose(connection_.GetLastErrorText());
        if (!sendStartTls) {
            int code = ExchangeCommand(nullptr);
            if (code != 220) return FailAndClose(u"Error receiving initial response string!\r\n" + BuildErrorText(code));
        }
        Text failure = Hello(true);
        if (!failure.IsEmpty()) return FailAndClose(u"Error receiving response string to HELLO!\r\n" + failure);
    }
    connected_ = true;
    return Text();
}

Text SmtpClient::Hello(bool authenticate) {
    Text ehlo(u"EHLO LOCALHOST\r\n");
    esmtp_ = ExchangeCommand(&ehlo) == 250;
    if (!esmtp_) {
        Text helo(u"HELO LOCALHOST\r\n");
        int code = ExchangeCommand(&helo);
        if (code != 250) return BuildErrorText(code);
    }
    connected_ = true;
    if (esmtp_ && authenticate) AuthLogin();
    return Text();
}

int SmtpClient::AuthLogin() {
    // A hook that keeps asking to start again is given a bound as well.
    for (int round = 0; round < kLoginRetries && !userName.IsEmpty(); ++round) {
        Text auth(u"AUTH LOGIN\r\n");
        int code = ExchangeCommand(&auth);
        if (code != 334) {
            OnNegativeReply(code, lastReply_);
            return code;
        }
        bool again = false;
        for (int prompts = 0; code == 334; ++prompts) {
            if (prompts >= 4) {
                BuildErrorText(code);
                return code;
            }
            std::string challenge = NarrowAnsi(lastReply_.Mid(4));
            Base64Codec decoder;
            decoder.Decode(challenge.data(), static_cast<std::uint32_t>(challenge.size()), true);
            std::string prompt(reinterpret_cast<const char*>(decoder.DecodedData()), decoder.DecodedLength());
            const Text* answer = PromptFor(prompt, userName, password);
            if (!answer) {
                // Cancelled, so that the next command is not taken for an answer.
                Text cancel(u"*\r\n");
                ExchangeCommand(&cancel);
                BuildErrorText(334);
                return 334;
            }
            std::string plain = NarrowAnsi(*answer);
            Base64Codec encoder;
            encoder.Encode(plain.data(), static_cast<std::uint32_t>(plain.size()));
            Text line = Text::FromLatin1(std::string(encoder.EncodedData(), encoder.EncodedLength())) + u"\r\n";
            code = ExchangeCommand(&line);
            if (code == 535) {
                int hook = OnNegativeReply(535, lastReply_);
                if (hook == 0) {
                    BuildErrorText(535);
                    return 535;
                }
                code = hook;
            }
            if (code == 235) return 0;
            if (code == 1) {
                again = true;
                break;
            }
            if (code != 334) {
                BuildErrorText(code);
                return code;
            }
        }
        if (!again) break;
    }
    return 0;
}

Text SmtpClient::MailFrom(const Text& address) {
    if (HoldsLineBreak(address)) return u"Invalid sender address!";
    Text command = u"MAIL FROM: <" + address + u">\r\n";
    int code = ExchangeCommand(&command);
    for (int logins = 0; code == 530 && logins < kLoginRetries; ++logins) {
        AuthLogin();
        code = ExchangeCommand(&command);
    }
    return code == 250 ? Text() : BuildErrorText(code);
}

int SmtpClient::RcptTo(const Text& address) {
    if (HoldsLineBreak(address)) {
        lastReply_ = u"Invalid recipient address!";
        OnNegativeReply(501, lastReply_);
        return 501;
    }
    Text command = u"RCPT TO: <" + address + u">\r\n";
    int code = ExchangeCommand(&command);
    if (code == 250 || code == 251) return 0;
    OnNegativeReply(code, lastReply_);
    return code;
}

Text SmtpClient::SendData(MimeMessage& message) {
    Text text;
    Text failure = message.BuildMimeText(text);
    if (!failure.IsEmpty()) {
        Text rset(u"RSET\r\n");
        ExchangeCommand(&rset);
        return failure;
    }
    text += u"\r\n.\r\n";
    Text data(u"DATA\r\n");
    int code = ExchangeCommand(&data);
    if (code != 354) return BuildErrorText(code);
    code = ExchangeCommand(&text);
    return code == 250 ? Text() : BuildErrorText(code);
}

Text SmtpClient::SendMessage(MimeMessage& message) {
    if (message.From.Address.IsEmpty()) return u"No sender address found!";
    if (message.To.empty() && message.Cc.empty()) return u"No recipients found!";
    Text failure = MailFrom(message.From.Address);
    if (!failure.IsEmpty()) return failure;
    int accepted = 0;
    int lastCode = 0;
    for (const auto* list : {&message.To, &message.Cc, &message.Bcc}) {
        for (const MailAddress& recipient : *list) {
            lastCode = RcptTo(recipient.Address);
            if (lastCode == 0) ++accepted;
            if (lastCode == kNoReply) return BuildErrorText(kNoReply);
        }
    }
    if (accepted == 0) return BuildErrorText(lastCode);
    return SendData(message);
}

int SmtpClient::Quit() {
    if (!connected_) return 0;
    Text quit(u"QUIT\r\n");
    int code = ExchangeCommand(&quit);
    if (code != 221) BuildErrorText(code);
    connected_ = false;
    return code == 221 ? 0 : code;
}

void SmtpClient::Close() {
    if (connection_.IsOpen()) {
        if (connected_) Quit();
        connection_.Close(0);
    }
    connected_ = false;
    inbox_.clear();
}

}  // namespace wc::mail
