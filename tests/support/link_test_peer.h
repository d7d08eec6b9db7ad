// A test peer that plays the communication server on the far end of a
// server link: over a loopback TCP socket (127.0.0.1 only) or on the master
// side of a pseudo-terminal pair. It builds and checks frames with the
// client's own codec and enciphers with the client's own cipher, so the
// tests exercise the real exchange byte for byte. Every read has a bound,
// so a client that misbehaves fails a test instead of hanging it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "comms/identification.h"
#include "comms/link_frame.h"
#include "foundation/file_cipher.h"
#include "platform/text.h"
#include "loopback_socket.h"

namespace wc::test {

// A payload split at a separator (the field separator 0x08 by default).
inline std::vector<std::string> PeerFields(const std::string& payload, char separator = '\x08') {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t next = payload.find(separator, start);
        fields.push_back(payload.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos) return fields;
        start = next + 1;
    }
}

struct PeerFrame {
    bool ok = false;
    std::string code;
    std::string payload;
    char sequence = 0;
};

class LinkTestPeer {
public:
    static constexpr int kWaitMs = 5000;

    // A listening loopback socket; Accept takes the client.
    LinkTestPeer() : borrowed_(false) {
        sockaddr_in address{};
        listener_ = ListenOnLoopback(4, address);
        port_ = ntohs(address.sin_port);
    }
    // The master side of a pseudo-terminal (serial framing), or one end of
    // a socket pair (socket framing, serial false). The caller owns the fd.
    explicit LinkTestPeer(int fd, bool serial = true) : borrowed_(true), fd_(fd) { socketFraming_ = !serial; }
    ~LinkTestPeer() {
        CloseConnection();
        if (listener_ >= 0) ::close(listener_);
    }
    LinkTestPeer(const LinkTestPeer&) = delete;
    LinkTestPeer& operator=(const LinkTestPeer&) = delete;

    int Port() const { return port_; }
    bool Accept() {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, kWaitMs) <= 0) return false;
        CloseConnection();
        fd_ = ::accept(listener_, nullptr, nullptr);
        sendSequence_ = '0';
        expectedSequence_ = '0';
        return fd_ >= 0;
    }
    // Ends the connection at once, also a borrowed one (the fd stays open).
    void Shutdown() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }
    void CloseConnection() {
        if (fd_ >= 0 && !borrowed_) ::close(fd_);
        if (!borrowed_) fd_ = -1;
    }
    // Answers nothing and waits (bounded) until the client closes.
    void WaitForClose() {
        char byte;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, kWaitMs) <= 0 || ::read(fd_, &byte, 1) <= 0) return;
        }
    }

    // --- bytes ---
    bool ReadBytes(char* buffer, std::size_t n) {
        std::size_t have = 0;
        while (have < n) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, kWaitMs) <= 0) return false;
            ssize_t got = ::read(fd_, buffer + have, n - have);
            if (got <= 0) return false;
            have += static_cast<std::size_t>(got);
        }
        return true;
    }
    bool WriteBytes(std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (put <= 0) return false;
            done += static_cast<std::size_t>(put);
        }
        return true;
    }

    // --- frames ---
    // Reads one frame. On serial links a good frame is acknowledged (unless
    // acknowledge is false) and a damaged one refused with NAK and read
    // again. The payload is deciphered when the peer is encrypted.
    PeerFrame Read(bool acknowledge = true) {
        for (;;) {
            PeerFrame frame;
            char byte = 0;
            do {
                if (!ReadBytes(&byte, 1)) return frame;
            } while (byte != link::kSyn);
            char code[2];
            if (!ReadBytes(code, 2)) return frame;
            frame.code.assign(code, 2);
            if (Serial() && !ReadBytes(&frame.sequence, 1)) return frame;
            std::string lengthField(1, '\0');
            if (!ReadBytes(lengthField.data(), 1)) return frame;
            std::size_t more = lengthField[0] == link::kLongLength ? 9 : 3;
            std::string rest(more, '\0');
            if (!ReadBytes(rest.data(), more)) return frame;
            lengthField += rest;
            std::size_t length = std::strtoul(
                (lengthField[0] == link::kLongLength ? lengthField.substr(1) : lengthField).c_str(), nullptr, 10);
            frame.payload.assign(length, '\0');
            if (length && !ReadBytes(frame.payload.data(), length)) return frame;
            if (Serial()) {
                char checksum[13] = {};
                if (!ReadBytes(checksum, 12)) return frame;
                std::string header = frame.code + frame.sequence + lengthField;
                bool good = link::ChecksumField(link::FrameChecksum(header, frame.payload)) == checksum;
                if (!ReadBytes(&byte, 1) || byte != link::kEtb) return frame;
                ++framesRead_;
                if (!good) {
                    WriteBytes(link::kNakFrame);
                    continue;
                }
                if (acknowledge) WriteBytes(link::AckFrame(frame.sequence));
            } else {
                if (!ReadBytes(&byte, 1) || byte != link::kEtb) return frame;
                ++framesRead_;
            }
            if (encrypted_ && !frame.payload.empty()) {
                std::string plain;
                if (!DecryptBufferWithPass(frame.payload.data(), frame.payload.size(), receiveKey_, plain)) {
                    return frame;
                }
                frame.payload = plain;
            }
            frame.ok = true;
            return frame;
        }
    }
    // Reads frames, dropping keep-alive "96" frames.
    PeerFrame ReadRequest() {
        PeerFrame frame;
        do {
            frame = Read();
        } while (frame.ok && frame.code == "96");
        return frame;
    }

    // The raw frame bytes as the peer would write them (enciphered payload).
    std::string Encode(std::string_view code, std::string_view payload) {
        std::string body(payload);
        if (encrypted_ && !body.empty()) {
            std::string enciphered;
            EncryptBufferWithPass(body.data(), body.size(), sendKey_, enciphered);
            body = enciphered;
        }
        return borrowed_ && !socketFraming_ ? link::SerialFrame(code, sendSequence_, body) : link::SocketFrame(code, body);
    }
    // Writes a frame; on serial links waits for its ACK and toggles the
    // sequence character (true when acknowledged).
    bool Send(std::string_view code, std::string_view payload) {
        if (!WriteBytes(Encode(code, payload))) return false;
        if (!Serial()) return true;
        char ack[4];
        if (!ReadBytes(ack, 3)) return false;
        if (ack[1] != link::kAck) return false;
        if (!ReadBytes(ack + 3, 1) || ack[2] != sendSequence_) return false;
        sendSequence_ = sendSequence_ == '0' ? '1' : '0';
        return true;
    }

    // --- identification ---
    struct Identification {
        bool encrypted = false;
        std::vector<std::string> fields;  // the ten fields, from "2" on
    };
    // Reads "01", checks the password proof and answers "02": "OK" and the
    // session text, or "NOTOK" and the reason. After an accepted encrypted
    // identification the peer switches to the session keys.
    bool AnswerIdentification(const Text& password, bool accept, const Text& sessionText,
                              Identification* seen = nullptr, const std::string& refusal = "NOTOKwrong terminal") {
        PeerFrame request = Read();
        if (!request.ok || request.code != "01") return false;
        Identification id;
        std::string body = request.payload;
        if (body.size() >= 3 && body[1] == '3') {
            id.encrypted = true;
            std::string plain;
            if (!DecryptBufferWithPass(body.data() + 3, body.size() - 3, password, plain)) return false;
            body = std::string{link::kFieldSeparator, '2', link::kFieldSeparator} + plain;
        }
        std::size_t start = 1;
        for (;;) {
            std::size_t next = body.find(link::kFieldSeparator, start);
            id.fields.push_back(body.substr(start, next == std::string::npos ? std::string::npos : next - start));
            if (next == std::string::npos) break;
            start = next + 1;
        }
        if (seen) *seen = id;
        bool proofGood = id.fields.size() == 10 && ProofMatches(id.fields[5], password);
        if (id.encrypted) {
            encrypted_ = true;
            sendKey_ = password;
            receiveKey_ = password;
        }
        if (!accept || !proofGood) {
            Send("02", refusal);
            return false;
        }
        std::string answer = "OK" + sessionText.ToUtf8();
        if (!Send("02", answer)) return false;
        if (id.encrypted) {
            // The peer's keys mirror the client's: it deciphers with the
            // client's send key.
            Text clientSend, clientReceive;
            link::SessionKeys(password, sessionText, clientSend, clientReceive);
            sendKey_ = clientReceive;
            receiveKey_ = clientSend;
        }
        return true;
    }
    static bool ProofMatches(const std::string& proof, const Text& password) {
        if (proof.size() < 6) return false;
        std::string expected = proof.substr(0, 6);
        for (int i = 0; i < password.GetLength(); ++i) {
            expected += std::to_string(static_cast<long long>(proof[i % 6]) * password[i]);
        }
        return expected == proof;
    }

    // --- files ---
    // Reads a block transfer after its header has been read: "04" blocks up
    // to "05"; answers "06" with the given reply. The bytes arrive in data.
    bool ReceiveBlocks(std::string& data, int& blocks, const std::string& reply = "OK") {
        data.clear();
        blocks = 0;
        for (;;) {
            PeerFrame frame = ReadRequest();
            if (!frame.ok) return false;
            if (frame.code == "04") {
                data += frame.payload;
                ++blocks;
                continue;
            }
            if (frame.code != "05") return false;
            if (std::atoi(frame.payload.c_str()) != blocks) return false;
            return Send("06", reply);
        }
    }
    // Sends one file as "03" header, blocks and count; gives the terminal's
    // "06" reply.
    PeerFrame SendFile(char letter, const std::string& name, const std::string& compressed,
                       std::size_t blockSize = 1000, int countAdjust = 0) {
        char size[16];
        std::snprintf(size, sizeof size, "%010zu", compressed.size());
        Send("03", std::string(1, letter) + size + name);
        int blocks = 0;
        for (std::size_t at = 0; at < compressed.size(); at += blockSize) {
            Send("04", compressed.substr(at, blockSize));
            ++blocks;
        }
        Send("05", std::to_string(blocks + countAdjust));
        return ReadRequest();
    }
    // Answers an end of communication.
    bool AnswerEnd() {
        PeerFrame end = ReadRequest();
        return end.ok && end.code == "98" && Send("98", "");
    }

    int FramesRead() const { return framesRead_; }
    bool Serial() const { return borrowed_ && !socketFraming_; }
    void SetSequences(char send) { sendSequence_ = send; }

private:
    bool borrowed_;  // the fd belongs to the caller
    bool socketFraming_ = false;
    int listener_ = -1;
    int port_ = 0;
    int fd_ = -1;
    char sendSequence_ = '0';
    char expectedSequence_ = '0';
    bool encrypted_ = false;
    Text sendKey_;
    Text receiveKey_;
    int framesRead_ = 0;
};

}  // namespace wc::test
