// The part both server links share: the connection parameters, the open
// transport, the frame exchange with its sequence characters and session
// keys, and the answer of the last exchange. OnlineServerLink and
// SyncServerLink each own one and differ only where the flavour says so
// (text conversion of mode 0, failure texts, the link lock).
//
// Requests go out with SendServerRequest or WriteFrame; ReadAnswer reads
// frames until one that is neither "99" (wait) nor "96" (keep-alive) has
// arrived whole, deciphered when the link is encrypted.
#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

#include "comms/link_transport.h"
#include "platform/text.h"

namespace wc::link {

enum class LinkFlavour {
    // Mode 0 converts through the ANSI code page; transport failures leave a
    // text in the last error; the link lock serialises the users.
    Online,
    // Mode 0 takes the low byte of each character; failures are reported by
    // the caller's status texts.
    Sync,
};

struct LinkParameters {
    int linkType = 0;
    int port = 0;
    Text server;
    Text phone;
    int timeout = 0;    // seconds
    int tries = 0;      // resends per frame
    int waitTime = 0;   // milliseconds after opening a COM port
    SerialSettings serial;
    Text flow;          // "IRDA": an infrared link
};

class LinkChannel {
public:
    static constexpr std::size_t kInitialReceiveSize = 10000;

    explicit LinkChannel(LinkFlavour flavour);
    LinkChannel(const LinkChannel&) = delete;
    LinkChannel& operator=(const LinkChannel&) = delete;

    LinkParameters& Parameters() { return parameters_; }
    const LinkParameters& Parameters() const { return parameters_; }
    // Both sequence characters back to "0" and the port read time-out to
    // the link time-out: a fresh conversation.
    void ResetSequences();

    // --- transports ---
    bool OpenLinkComPort();
    bool SetPortReadTimeout(int seconds);
    bool ReadPortExact(char* buffer, std::size_t n);
    // Reads until the last bytes equal the pattern; false on time-out.
    bool WaitForText(std::string_view pattern);
    // 1-based number of the first pattern that arrived, 0 on time-out.
    int WaitForAnyText(std::initializer_list<std::string_view> patterns);
    bool WriteString(const Text& text);
    // 0 when the call is up; 10 no number, 11 not written, 12 busy or no
    // carrier, 13 no result.
    int DialGsmModem();
    bool ConnectLinkSocket(bool bluetooth);
    // Ends the connection (modem hang-up first on GSM links).
    void HangUp();
    // Closes the port or socket at once, without the modem's hang-up.
    void CloseTransport();
    bool IsOpen() const { return stream_.IsOpen(); }
    bool IsSerial() const;
    // Why the last connect or read failed, in the user's words: "connection
    // refused", "timed out", "no answer within 10 s", "the server closed the
    // connection", "cancelled"; "" when nothing failed.
    Text FailureCause() const;
    // Asked while a read waits (see LinkStream::SetCancelCheck).
    void SetCancelCheck(std::function<bool()> check) { stream_.SetCancelCheck(std::move(check)); }

    // --- frames ---
    // Converts the text (mode 1 UTF-8, mode 0 by flavour) and writes one
    // frame with the link's tries.
    bool SendServerRequest(std::string_view code, const Text& payload, int mode);
    bool WriteFrame(std::string_view code, std::string_view payload, int tries);
    bool ReadAnswer();

    const Text& AnswerCode() const { return answerCode_; }
    bool AnswerIs(std::u16string_view code) const { return answerCode_ == Text(code); }
    std::string_view AnswerPayload() const { return {receive_.data(), answerLength_}; }
    // The payload through the ANSI code page (the device's reading of it).
    Text AnswerAnsiText() const;
    Text AnswerUtf8Text() const;

    bool encrypted = false;
    Text sendKey;
    Text receiveKey;
    Text lastError;
    // An open remote session (online links). The keep-alive thread clears it
    // when it hangs a failed link up while the owner may be asking.
    std::atomic<bool> connected{false};

    char SendSequence() const { return sendSequence_; }
    char ExpectedSequence() const { return expectedSequence_; }

private:
    int ReadTimeoutMs() const;
    bool ReadBytes(char* buffer, std::size_t n);
    bool ReadUntilByte(char byte);
    int WriteSerialFrame(std::string_view code, std::string_view payload);
    bool ReadSocketFrame();
    // 1 a frame arrived and was acknowledged, 0 a resent or damaged frame
    // (read the next), -1 the read failed.
    int ReadSerialFrame();
    bool ReadLengthAndPayload(std::string& lengthField);
    bool FinishAnswer();
    std::string PayloadBytes(const Text& payload, int mode) const;

    LinkFlavour flavour_;
    LinkParameters parameters_;
    LinkStream stream_;
    Text connectCause_;
    int portReadTimeout_ = 0;
    char sendSequence_ = '0';
    char expectedSequence_ = '0';
    std::string receive_;
    std::size_t answerLength_ = 0;
    Text answerCode_;
    // Held by online links while a request is written and while a serial
    // answer frame is read.
    std::recursive_mutex lock_;
};

}  // namespace wc::link
