// The frame half of the link channel: writing a request frame (with the
// acknowledgement and resend rule of serial links) and reading answer
// frames until a real answer has arrived. See link_channel.h.
#include <mutex>
#include <optional>

#include "comms/link_channel.h"
#include "comms/link_frame.h"
#include "foundation/code_pages.h"
#include "foundation/file_cipher.h"
#include "foundation/numbers.h"
#include "platform/clock.h"

namespace wc::link {

namespace {

// These are the two acknowledgements WriteSerialFrame waits for. Which one counts depends on
// sendSequence_.
std::string_view kAckZero{"\x16\x06\x30\x17", 4};
std::string_view kAckOne{"\x16\x06\x31\x17", 4};

// Any value other than '0' becomes '0'.
char Toggled(char sequence) { return sequence == '0' ? '1' : '0'; }

}  // namespace

std::string LinkChannel::PayloadBytes(const Text& payload, int mode) const {
    // Mode 1 is UTF-8 for both flavours. Every other mode converts by flavour.
    if (mode == 1) return ToUtf8(payload);
    if (flavour_ == LinkFlavour::Online) return TextToAnsiBuffer(payload, true);
    return payload.ToTruncatedBytes();
}

bool LinkChannel::SendServerRequest(std::string_view code, const Text& payload, int mode) {
    std::optional<std::unique_lock<std::recursive_mutex>> hold;
    // Only Online links take the lock, and they hold it for the whole write, resends included.
    if (flavour_ == LinkFlavour::Online) hold.emplace(lock_);
    bool sent = WriteFrame(code, PayloadBytes(payload, mode), parameters_.tries);
    // A failed write marks an Online link as disconnected.
    if (!sent && flavour_ == LinkFlavour::Online) connected = false;
    return sent;
}

bool LinkChannel::WriteFrame(std::string_view code, std::string_view payload, int tries) {
    std::string enciphered;
    // An empty payload is never enciphered. A failed encryption returns false before any byte is
    // written.
    if (encrypted && !payload.empty()) {
        if (!EncryptBufferWithPass(payload.data(), payload.size(), sendKey, enciphered)) return false;
        payload = enciphered;
    }
    // Socket links send the whole frame in one write, with no acknowledgement and no resend.
    if (!IsSerial()) {
        std::string frame = SocketFrame(code, payload);
        return stream_.WriteAll(frame.data(), frame.size(), ReadTimeoutMs());
    }
    // Each unacknowledged attempt costs one try. With tries 2 there are up to three attempts; with
    // 0 or less, exactly one.
    for (;; --tries) {
        int sent = WriteSerialFrame(code, payload);
        if (sent > 0) return true;
        if (sent < 0 || tries <= 0) return false;
    }
}

// One attempt: 1 acknowledged with the current sequence character, 0 not
// acknowledged (worth a resend), -1 not written whole (no resend).
int LinkChannel::WriteSerialFrame(std::string_view code, std::string_view payload) {
    // The acknowledgement is awaited with the plain link time-out, not the doubled one ReadAnswer
    // sets.
    SetPortReadTimeout(parameters_.timeout);
    std::string header = SerialHeader(code, sendSequence_, payload.size());
    std::string start = kSyn + header;
    std::string end = ChecksumField(FrameChecksum(header, payload)) + kEtb;
    int writeLimit = 1000 + parameters_.timeout * 1000;
    if (!stream_.WriteAll(start.data(), start.size(), writeLimit) ||
        (!payload.empty() && !stream_.WriteAll(payload.data(), payload.size(), writeLimit)) ||
        !stream_.WriteAll(end.data(), end.size(), writeLimit)) {
        return -1;
    }
    // A NAK, a time-out or the acknowledgement carrying the other sequence character all count as
    // not acknowledged.
    int answer = WaitForAnyText({kAckZero, kAckOne, kNakFrame});
    bool acknowledged = (answer == 1 && sendSequence_ == '0') || (answer == 2 && sendSequence_ == '1');
    if (!acknowledged) return 0;
    // Only an acknowledged frame toggles the character, so a resend carries the same one.
    sendSequence_ = Toggled(sendSequence_);
    return 1;
}

bool LinkChannel::ReadAnswer() {
    for (;;) {
        if (IsSerial()) {
            std::optional<std::unique_lock<std::recursive_mutex>> hold;
            // The lock is taken anew for each serial frame, so a writer can get in between frames.
            if (flavour_ == LinkFlavour::Online) hold.emplace(lock_);
            if (portReadTimeout_ != 2 * parameters_.timeout) SetPortReadTimeout(2 * parameters_.timeout);
            int frame = ReadSerialFrame();
            if (frame < 0) return false;
            // A repeated or damaged frame is followed by reading the next one.
            if (frame == 0) continue;
        } else if (!ReadSocketFrame()) {
            return false;
        }
        if (answerCode_ == u"99") {
            // A "99" answer pauses timeout × 100 ms before reading again: 10 s gives 1000 ms.
            GetClock().Sleep(static_cast<std::uint32_t>(parameters_.timeout) * 100u);
            continue;
        }
        if (answerCode_ == u"96") continue;
        return FinishAnswer();
    }
}

// The length field (its first byte already read into lengthField) and the
// payload; the length is checked before the buffer grows.
bool LinkChannel::ReadLengthAndPayload(std::string& lengthField) {
    // After the long-length marker, nine digits form the length alone. Otherwise the first byte is
    // the first of four digits: "0042" gives 42.
    std::size_t more = lengthField[0] == kLongLength ? 9 : 3;
    std::string digits(lengthField[0] == kLongLength ? "" : lengthField);
    std::string rest(more, '\0');
    if (!ReadBytes(rest.data(), more)) return false;
    lengthField += rest;
    digits += rest;
    int length = TextToInt(Text::FromLatin1(digits));
    // A length of zero or less yields an empty answer, which still counts as success.
    if (length < 1) {
        answerLength_ = 0;
        receive_[0] = '\0';
        return true;
    }
    // The limit is checked before the buffer grows, so an announced size never enlarges it beyond
    // kMaxAnswerPayload plus 100.
    if (static_cast<std::size_t>(length) > kMaxAnswerPayload) {
        lastError = u"The server announced an answer of " + IntText(length) + u" bytes!";
        return false;
    }
    // The extra 100 bytes leave room for the zero byte written after the payload.
    if (receive_.size() < static_cast<std::size_t>(length) + 100) receive_.resize(length + 100);
    if (!ReadBytes(receive_.data(), length)) return false;
    answerLength_ = static_cast<std::size_t>(length);
    receive_[answerLength_] = '\0';
    return true;
}

bool LinkChannel::ReadSocketFrame() {
    if (!ReadUntilByte(kSyn)) return false;
    char code[2];
    // A code or length field whose first byte is zero rejects the frame.
    if (!ReadBytes(code, 2) || code[0] == '\0') return false;
    std::string lengthField(1, '\0');
    if (!ReadBytes(lengthField.data(), 1) || lengthField[0] == '\0') return false;
    if (!ReadLengthAndPayload(lengthField)) return false;
    // Bytes between the payload and the end marker are skipped.
    if (!ReadUntilByte(kEtb)) return false;
    answerCode_ = Text::FromLatin1(std::string_view(code, 2));
    return true;
}

int LinkChannel::ReadSerialFrame() {
    // The serial head holds the two code characters and the sequence character, followed by the
    // length field and a 12-character checksum.
    if (!WaitForText(std::string_view(&kSyn, 1))) return -1;
    char head[3];
    if (!ReadBytes(head, 3)) return -1;
    std::string lengthField(1, '\0');
    if (!ReadBytes(lengthField.data(), 1)) return -1;
    if (!ReadLengthAndPayload(lengthField)) return -1;
    char checksum[13] = {};
    if (!ReadBytes(checksum, 12)) return -1;
    if (!WaitForText(std::string_view(&kEtb, 1))) return -1;
    std::string header(head, 3);
    header += lengthField;
    // The checksum covers the head, the length field exactly as read, and the payload.
    std::int32_t expected = FrameChecksum(header, AnswerPayload());
    int received = TextToInt(Text::FromLatin1(checksum));
    char sequence = head[2];
    int writeLimit = 1000 + parameters_.timeout * 1000;
    // A mismatch sends a NAK and returns 0 without advancing the expected sequence.
    if (received != expected) {
        stream_.WriteAll(kNakFrame.data(), kNakFrame.size(), writeLimit);
        return 0;
    }
    // The acknowledgement goes out even for a repeat, so the peer stops resending it.
    std::string ack = AckFrame(sequence);
    stream_.WriteAll(ack.data(), ack.size(), writeLimit);
    if (sequence != expectedSequence_) return 0;  // a repeat whose ACK was lost
    expectedSequence_ = Toggled(expectedSequence_);
    answerCode_ = Text::FromLatin1(std::string_view(head, 2));
    return 1;
}

// A payload that does not decipher is no answer: the caller would otherwise
// read cipher bytes as the server's words.
bool LinkChannel::FinishAnswer() {
    // Plain links and empty answers pass through unchanged.
    if (!encrypted || answerLength_ == 0) return true;
    std::string plain;
    if (!DecryptBufferWithPass(receive_.data(), answerLength_, receiveKey, plain)) {
        lastError = u"Unable to decipher the answer of the server!";
        answerLength_ = 0;
        receive_[0] = '\0';
        return false;
    }
    if (receive_.size() < plain.size() + 100) receive_.resize(plain.size() + 100);
    // The plain text is copied over the cipher bytes, and AnswerPayload then shows it.
    std::copy(plain.begin(), plain.end(), receive_.begin());
    answerLength_ = plain.size();
    receive_[answerLength_] = '\0';
    return true;
}

Text LinkChannel::AnswerAnsiText() const {
    // Both conversions read exactly answerLength_ bytes, not up to the zero byte.
    return AnsiToText(receive_.data(), static_cast<int>(answerLength_), true);
}

Text LinkChannel::AnswerUtf8Text() const {
    return FromUtf8(receive_.data(), static_cast<int>(answerLength_));
}

}  // namespace wc::link
