// Request "01", the password proof and the session keys; see
// identification.h.
#include "comms/identification.h"

#include "comms/link_channel.h"
#include "comms/link_frame.h"
#include "foundation/file_cipher.h"
#include "platform/random.h"

namespace wc::link {

// A draw of 0 becomes 9, so each digit is 1 to 9 and 9 comes up twice as often as the others.
Text PasswordProof(const Text& password) {
    Text digits;
    for (int i = 0; i < 6; ++i) {
        int digit = RandomDraw() % 10;
        digits += static_cast<char16_t>(u'0' + (digit == 0 ? 9 : digit));
    }
    Text proof = digits;
    for (int i = 0; i < password.GetLength(); ++i) {
        // The product uses the character code of the digit, not its value. With digits "123456"
        // and password "ab", the proof is "123456" + "4753" (49 x 97) + "4900" (50 x 98).
        long long product = static_cast<long long>(digits[i % 6]) * password[i];
        proof += IntText(product);
    }
    return proof;
}

Text PlainIdentification(const IdentificationFields& fields) {
    const char16_t separator = kFieldSeparator;
    Text text;
    // Each field is preceded by the separator, so the text starts with the separator and "2".
    auto field = [&](const Text& value) {
        text += separator;
        text += value;
    };
    field(u"2");
    field(fields.productCode);
    field(IntText(fields.terminalNumber));
    field(fields.deviceIdentifier);
    field(fields.clientText);
    field(PasswordProof(fields.password));
    field(u"2");
    field(IntText(fields.timeout));
    field(IntText(fields.tries));
    field(fields.extraText);
    return text;
}

bool EncryptedIdentification(const Text& plain, const Text& password, std::string& payload) {
    // Mid(3) drops the leading separator, "2" and separator; the payload puts separator, "3",
    // separator in their place.
    std::string body = plain.Mid(3).ToTruncatedBytes();
    std::string enciphered;
    if (!EncryptBufferWithPass(body.data(), body.size(), password, enciphered)) return false;
    payload = std::string{kFieldSeparator, '3', kFieldSeparator} + enciphered;
    return true;
}

IdentificationAnswer JudgeIdentificationAnswer(const Text& answer) {
    IdentificationAnswer judged;
    // Example: "OKxyz" is accepted with session text "xyz"; "NOTOKbad" is refused with reason
    // "bad"; any other text is refused as a whole.
    if (answer.StartsWith(u"OK")) {
        judged.accepted = true;
        judged.sessionText = answer.Mid(2);
    } else {
        judged.reason = answer.StartsWith(u"NOTOK") ? answer.Mid(5) : answer;
    }
    return judged;
}

void SessionKeys(const Text& password, const Text& sessionText, Text& sendKey, Text& receiveKey) {
    sendKey = password.Right(16) + sessionText.Right(16);
    receiveKey = password.Left(16) + sessionText.Left(16);
}

int ExchangeIdentification(LinkChannel& channel, const IdentificationFields& fields, Text& reason) {
    Text plain = PlainIdentification(fields);
    bool sent = false;
    if (channel.encrypted) {
        // The request itself is enciphered under the password, not under
        // session keys: it goes out as a plain frame.
        std::string payload;
        if (EncryptedIdentification(plain, fields.password, payload)) {
            // The encrypted flag is cleared only around this write, so the frame goes out plain;
            // the flag is set again whether or not the write succeeded.
            channel.encrypted = false;
            sent = channel.WriteFrame("01", payload, channel.Parameters().tries);
            channel.encrypted = true;
        }
        if (sent) {
            // Both keys hold the password until an accepted answer replaces them with the session
            // keys.
            channel.sendKey = fields.password;
            channel.receiveKey = fields.password;
        }
    } else {
        sent = channel.SendServerRequest("01", plain, 0);
    }
    if (!sent) return 5;
    if (!channel.ReadAnswer()) return 6;
    if (!channel.AnswerIs(u"02")) return 7;
    IdentificationAnswer answer = JudgeIdentificationAnswer(channel.AnswerAnsiText());
    if (!answer.accepted) {
        reason = answer.reason;
        return 8;
    }
    if (channel.encrypted) SessionKeys(fields.password, answer.sessionText, channel.sendKey, channel.receiveKey);
    return 0;
}

}  // namespace wc::link
