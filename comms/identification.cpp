// Request "01", the password proof and the session keys; see
// identification.h.
#include "comms/identification.h"

#include "comms/link_frame.h"
#include "foundation/file_cipher.h"
#include "platform/random.h"

namespace wc::link {

Text PasswordProof(const Text& password) {
    Text digits;
    for (int i = 0; i < 6; ++i) {
        int digit = RandomDraw() % 10;
        digits += static_cast<char16_t>(u'0' + (digit == 0 ? 9 : digit));
    }
    Text proof = digits;
    for (int i = 0; i < password.GetLength(); ++i) {
        long long product = static_cast<long long>(digits[i % 6]) * password[i];
        proof += IntText(product);
    }
    return proof;
}

Text PlainIdentification(const IdentificationFields& fields) {
    const char16_t separator = kFieldSeparator;
    Text text;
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
    std::string body = plain.Mid(3).ToTruncatedBytes();
    std::string enciphered;
    if (!EncryptBufferWithPass(body.data(), body.size(), password, enciphered)) return false;
    payload = std::string{kFieldSeparator, '3', kFieldSeparator} + enciphered;
    return true;
}

IdentificationAnswer JudgeIdentificationAnswer(const Text& answer) {
    IdentificationAnswer judged;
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

}  // namespace wc::link
