// The pieces of the identification that both server links share: the
// request "01" in its plain and encrypted forms, the password proof that
// stands in for the password, and the session keys formed from the "02"
// answer. The forms that open the transport and judge the answer belong to
// each link (online_server_link.cpp, sync_identification.cpp).
#pragma once

#include <string>

#include "platform/text.h"

namespace wc::link {

struct IdentificationFields {
    Text productCode;
    int terminalNumber = 0;
    Text deviceIdentifier;
    Text clientText;
    Text password;
    int timeout = 0;
    int tries = 0;
    Text extraText;
};

// Six digits 1 to 9 drawn from the thread's random sequence, then for each
// password character the decimal product of its code and the code of proof
// digit (i mod 6). The server checks it against the password it holds; the
// password itself never travels.
Text PasswordProof(const Text& password);

// 0x08 "2" 0x08 product 0x08 terminal 0x08 device 0x08 client 0x08 proof
// 0x08 "2" 0x08 time-out 0x08 tries 0x08 extra.
Text PlainIdentification(const IdentificationFields& fields);
// 0x08 "3" 0x08 and the plain form without its first three characters,
// truncated to bytes and enciphered under the password. False when the
// cipher fails.
bool EncryptedIdentification(const Text& plain, const Text& password, std::string& payload);

// The judgement of a "02" answer text.
struct IdentificationAnswer {
    bool accepted = false;
    Text sessionText;  // after "OK"
    Text reason;       // the text without a leading "NOTOK"
};
IdentificationAnswer JudgeIdentificationAnswer(const Text& answer);

// Send key: the last 16 characters of the password and of the session
// text; receive key: the first 16 of each.
void SessionKeys(const Text& password, const Text& sessionText, Text& sendKey, Text& receiveKey);

class LinkChannel;
// Sends "01" on the open channel (enciphered under the password when the
// channel is encrypted) and judges the "02" answer: 0 accepted, with the
// session keys set on an encrypted channel; 5 not sent; 6 no answer; 7 an
// answer other than "02"; 8 refused, with the server's reason. The
// transport is left as it is.
int ExchangeIdentification(LinkChannel& channel, const IdentificationFields& fields, Text& reason);

}  // namespace wc::link
