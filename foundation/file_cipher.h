// The file cipher container: a 25-value header (signature, pad length, four
// fixed values) followed by the data enciphered with AES-256-CBC from a zero
// IV in independent chunks of 5120 bytes. Either part is stored as raw bytes
// or as a text of three decimal digits per byte. The server link wraps its
// request and answer bodies in it; the security actions encipher files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace wc {

class AesCipher;

using ContainerSignature = std::array<int, 19>;

// The signature the server link writes and expects.
extern const ContainerSignature kServerLinkSignature;

enum FileCipherResult : int {
    CipherDone = 0,
    CipherInputNotOpened = 1,
    CipherOutputNotCreated = 2,
    CipherHeaderAccepted = 5,
    CipherHeaderMalformed = 6,
    // A cipher step failed; also a wrong pass text or damaged data, found by
    // the padding of the last chunk.
    CipherStepFailed = 7,
    CipherNoMemory = 8,
    CipherSignatureMismatch = 9,
};

class FileCipherContainer {
public:
    static constexpr int kChunkSize = 5120;
    static constexpr int kHeaderValues = 25;

    FileCipherContainer() = default;
    virtual ~FileCipherContainer();

    // Paths are device paths. The pass text is used up to its first zero
    // byte and at most 32 bytes. Results are FileCipherResult codes.
    int EncryptFile(const Text& inputPath, const Text& outputPath, std::string_view passText,
                    const ContainerSignature& signature, bool textForm);
    int DecryptFile(const Text& inputPath, const Text& outputPath, std::string_view passText,
                    const ContainerSignature& signature, bool textForm);
    // out receives the header and the stored chunks; untouched on failure.
    int EncryptBuffer(const void* data, std::size_t length, std::string_view passText,
                      const ContainerSignature& signature, bool textForm, std::string& out);
    // out receives the plaintext (std::string keeps a zero byte after it);
    // untouched on failure.
    int DecryptToBuffer(std::string_view passText, const ContainerSignature& signature,
                        const void* data, std::size_t length, bool textForm, std::string& out);

private:
    class Source;
    class Sink;

    void SetPassText(std::string_view passText);
    // The 32 hex characters of the pass text's MD5, each byte's pair in the
    // case the pattern gives it: the AES-256 key.
    std::array<std::uint8_t, 32> KeyText() const;
    void WriteHeader(Sink& sink, const ContainerSignature& signature, int pad) const;
    // CipherHeaderAccepted, CipherHeaderMalformed or CipherSignatureMismatch.
    int ReadHeader(Source& source, const ContainerSignature& expected);
    int Encrypt(Source& source, std::int64_t size, Sink& sink,
                const ContainerSignature& signature);
    // Sets up the deciphering key and checks the last chunk's padding;
    // keepLast receives the plaintext bytes of the last chunk.
    int PrepareDecrypt(Source& source, std::int64_t dataSize, AesCipher& aes,
                       int& keepLast) const;
    int StreamDecrypt(Source& source, std::int64_t dataSize, const AesCipher& aes, int keepLast,
                      Sink& sink) const;

    std::string passText_;
    int padTens_ = 0;
    int padUnits_ = 0;
};

// The server link's wrapping: the pass text as UTF-8 cut to 32 bytes, the
// server link's signature, raw form. True when the container reported done.
bool EncryptBufferWithPass(const void* data, std::size_t length, const Text& passText,
                           std::string& out);
bool DecryptBufferWithPass(const void* data, std::size_t length, const Text& passText,
                           std::string& out);

}  // namespace wc
