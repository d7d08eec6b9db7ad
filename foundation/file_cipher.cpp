// The file cipher container. Files are streamed chunk by chunk, so memory use
// stays bounded by the chunk size whatever the file size.
//
// Reading checks the padding of the last chunk before anything is written:
// a wrong pass text or damaged data shows there. A plaintext whose length
// modulo 5120 lies between 5104 and 5119 is stored with a padded last chunk of
// exactly 5120 bytes; the header's pad length together with that padding
// tells it from a whole unpadded chunk, so every length reads back whole.
#include "foundation/file_cipher.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/aes_cipher.h"
#include "foundation/code_pages.h"
#include "foundation/digests.h"
#include "platform/device_fs.h"

namespace wc {

// Values 0 to 127, none the code of a letter; every peer that reads or
// writes these containers uses the same ones.
const ContainerSignature kServerLinkSignature = {17, 3,  52, 9,  41, 28,  123, 6,  35, 60,
                                                 14, 92, 47, 1,  33, 58, 126, 21, 44};

namespace {

constexpr std::array<int, 4> kFixedValues = {11, 37, 59, 125};
// Per digest byte: true writes its two hex digits in upper case.
constexpr std::array<bool, 16> kKeyCasePattern = {true,  false, false, true, false, true,
                                                  true,  false, true,  false, false, false,
                                                  true,  true,  false, true};
constexpr std::size_t kPassTextLimit = 32;
constexpr int kChunk = FileCipherContainer::kChunkSize;

// A stored value of the text form: the decimal value of its leading digits,
// kept to its low 8 bits.
std::uint8_t DigitsValue(const char* digits) {
    int value = 0;
    for (int i = 0; i < 3 && digits[i] >= '0' && digits[i] <= '9'; ++i)
        value = value * 10 + (digits[i] - '0');
    return static_cast<std::uint8_t>(value & 0xFF);
}

bool IsLetterCode(int value) { return IsAlphaUnit(static_cast<char16_t>(value & 0xFF)); }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenFile(const Text& path, const char* mode) {
    return FilePtr(std::fopen(ToHostPath(path).c_str(), mode));
}

std::int64_t FileSizeOf(const Text& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(ToHostPath(path), ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

// Stored bytes of a container, raw or as decimal digits, from a file or a
// buffer. Offsets count stored bytes (three characters each in text form).
class FileCipherContainer::Source {
public:
    Source(std::FILE* file, bool textForm) : file_(file), textForm_(textForm) {}
    Source(const void* data, std::size_t length, bool textForm)
        : data_(static_cast<const char*>(data)), length_(length), textForm_(textForm) {}

    // Reads count stored bytes at offset; false when they are not all there.
    bool ReadAt(std::int64_t offset, std::size_t count, std::uint8_t* out) {
        const std::size_t width = textForm_ ? 3 : 1;
        const std::size_t characters = count * width;
        const char* chars;
        if (file_) {
            scratch_.resize(characters);
            if (std::fseek(file_, static_cast<long>(offset * width), SEEK_SET) != 0 ||
                std::fread(scratch_.data(), 1, characters, file_) != characters)
                return false;
            chars = scratch_.data();
        } else {
            auto start = static_cast<std::size_t>(offset) * width;
            if (start > length_ || length_ - start < characters) return false;
            chars = data_ + start;
        }
        if (!textForm_) std::copy(chars, chars + count, out);
        else
            for (std::size_t i = 0; i < count; ++i) out[i] = DigitsValue(chars + 3 * i);
        return true;
    }

private:
    std::FILE* file_ = nullptr;
    const char* data_ = nullptr;
    std::size_t length_ = 0;
    bool textForm_;
    std::vector<char> scratch_;
};

// Where stored bytes go: a file or a string, raw or as decimal digits.
class FileCipherContainer::Sink {
public:
    Sink(std::FILE* file, bool textForm) : file_(file), textForm_(textForm) {}
    Sink(std::string& out, bool textForm) : out_(&out), textForm_(textForm) {}

    bool Write(const std::uint8_t* bytes, std::size_t count) {
        const char* chars = reinterpret_cast<const char*>(bytes);
        std::size_t characters = count;
        if (textForm_) {
            digits_.resize(count * 3 + 1);
            for (std::size_t i = 0; i < count; ++i)
                std::snprintf(&digits_[3 * i], 4, "%03u", static_cast<unsigned>(bytes[i]));
            chars = digits_.data();
            characters = count * 3;
        }
        if (out_) {
            out_->append(chars, characters);
            return true;
        }
        return std::fwrite(chars, 1, characters, file_) == characters;
    }

private:
    std::FILE* file_ = nullptr;
    std::string* out_ = nullptr;
    bool textForm_;
    std::vector<char> digits_;
};

FileCipherContainer::~FileCipherContainer() {
    OPENSSL_cleanse(passText_.data(), passText_.size());
}

void FileCipherContainer::SetPassText(std::string_view passText) {
    passText = passText.substr(0, std::min(passText.find('\0'), kPassTextLimit));
    OPENSSL_cleanse(passText_.data(), passText_.size());
    passText_.assign(passText);
}

std::array<std::uint8_t, 32> FileCipherContainer::KeyText() const {
    Md5Digest md5;
    md5.Update(passText_.data(), passText_.size());
    md5.Final();
    std::array<std::uint8_t, 32> key{};
    for (int i = 0; i < 16; ++i) {
        const char* digits = kKeyCasePattern[i] ? "0123456789ABCDEF" : "0123456789abcdef";
        key[2 * i] = static_cast<std::uint8_t>(digits[md5.Digest()[i] >> 4]);
        key[2 * i + 1] = static_cast<std::uint8_t>(digits[md5.Digest()[i] & 0x0F]);
    }
    return key;
}

void FileCipherContainer::WriteHeader(Sink& sink, const ContainerSignature& signature,
                                      int pad) const {
    std::uint8_t header[kHeaderValues];
    for (int i = 0; i < 19; ++i) header[i] = static_cast<std::uint8_t>(signature[i]);
    header[19] = static_cast<std::uint8_t>(pad / 10);
    header[20] = static_cast<std::uint8_t>(pad % 10);
    for (int i = 0; i < 4; ++i) header[21 + i] = static_cast<std::uint8_t>(kFixedValues[i]);
    sink.Write(header, kHeaderValues);
}

int FileCipherContainer::ReadHeader(Source& source, const ContainerSignature& expected) {
    // A source shorter than the header reads as zeros and fails the checks.
    std::uint8_t header[kHeaderValues] = {};
    for (int i = 0; i < kHeaderValues; ++i) {
        if (!source.ReadAt(i, 1, &header[i])) break;
        if (IsLetterCode(header[i])) return CipherHeaderMalformed;
    }
    for (int i = 0; i < 4; ++i)
        if (header[21 + i] != kFixedValues[i]) return CipherHeaderMalformed;
    for (int i = 0; i < 19; ++i)
        if (header[i] != (expected[i] & 0xFF)) return CipherSignatureMismatch;
    padTens_ = header[19];
    padUnits_ = header[20];
    return CipherHeaderAccepted;
}

int FileCipherContainer::Encrypt(Source& source, std::int64_t size, Sink& sink,
                                 const ContainerSignature& signature) {
    const int pad = static_cast<int>(16 - size % 16);
    padTens_ = pad / 10;
    padUnits_ = pad % 10;
    WriteHeader(sink, signature, pad);
    AesCipher aes;
    auto key = KeyText();
    int init = aes.Init(AesCbc, AesEncrypt, key.data(), AesKey256, nullptr);
    OPENSSL_cleanse(key.data(), key.size());
    if (init != AesOk) return CipherStepFailed;
    std::vector<std::uint8_t> chunk(kChunk), stored(kChunk + 16);
    for (std::int64_t offset = 0; offset < size; offset += kChunk) {
        int length = static_cast<int>(std::min<std::int64_t>(kChunk, size - offset));
        if (!source.ReadAt(offset, length, chunk.data())) return CipherInputNotOpened;
        int written = aes.PadEncrypt(chunk.data(), length, stored.data());
        if (written < 0) return CipherStepFailed;
        // A full chunk is stored without its pad block.
        if (!sink.Write(stored.data(), length == kChunk ? kChunk : written))
            return CipherOutputNotCreated;
    }
    OPENSSL_cleanse(chunk.data(), chunk.size());
    return CipherDone;
}

int FileCipherContainer::PrepareDecrypt(Source& source, std::int64_t dataSize, AesCipher& aes,
                                        int& keepLast) const {
    // dataSize counts the stored bytes behind the header, a multiple of 16 in
    // any sound container.
    if (dataSize < 0 || dataSize % 16 != 0) return CipherStepFailed;
    auto key = KeyText();
    int init = aes.Init(AesCbc, AesDecrypt, key.data(), AesKey256, nullptr);
    OPENSSL_cleanse(key.data(), key.size());
    if (init != AesOk) return CipherStepFailed;
    keepLast = 0;
    if (dataSize == 0) return CipherDone;

    const std::int64_t lastStart = (dataSize - 1) / kChunk * kChunk;
    const int lastLength = static_cast<int>(dataSize - lastStart);
    const int pad = padTens_ * 10 + padUnits_;

    // The last block of the last chunk, chained from the block before it in
    // the same chunk (or from the zero IV).
    std::uint8_t tail[32] = {};
    const int tailBlocks = lastLength >= 32 ? 2 : 1;
    if (!source.ReadAt(kHeaderValues + lastStart + lastLength - 16 * tailBlocks,
                       16 * tailBlocks, tail))
        return CipherInputNotOpened;
    std::uint8_t plain[32];
    if (aes.BlockDecrypt(tail, 128 * tailBlocks, plain) < 0) return CipherStepFailed;
    const std::uint8_t* lastBlock = plain + 16 * (tailBlocks - 1);
    bool padded = pad >= 1 && pad <= 16 && lastBlock[15] == pad;
    for (int i = 16 - pad; padded && i < 16; ++i) padded = lastBlock[i] == pad;
    OPENSSL_cleanse(plain, sizeof plain);

    if (lastLength < kChunk || pad != 16) {
        // Only a padded last chunk can have this shape.
        if (!padded) return CipherStepFailed;
        keepLast = lastLength - pad;
    } else {
        // A whole chunk, or a plaintext of 5104 bytes mod 5120 padded to one.
        keepLast = padded ? lastLength - 16 : lastLength;
    }
    return CipherDone;
}

int FileCipherContainer::StreamDecrypt(Source& source, std::int64_t dataSize,
                                       const AesCipher& aes, int keepLast, Sink& sink) const {
    const std::int64_t lastStart = dataSize > 0 ? (dataSize - 1) / kChunk * kChunk : 0;
    std::vector<std::uint8_t> stored(kChunk), chunk(kChunk);
    int result = CipherDone;
    for (std::int64_t offset = 0; offset < dataSize && result == CipherDone; offset += kChunk) {
        int length = static_cast<int>(std::min<std::int64_t>(kChunk, dataSize - offset));
        if (!source.ReadAt(kHeaderValues + offset, length, stored.data()))
            result = CipherInputNotOpened;
        else if (aes.BlockDecrypt(stored.data(), length * 8, chunk.data()) < 0)
            result = CipherStepFailed;
        else if (!sink.Write(chunk.data(), offset == lastStart ? keepLast : length))
            result = CipherOutputNotCreated;
    }
    OPENSSL_cleanse(chunk.data(), chunk.size());
    return result;
}

int FileCipherContainer::EncryptFile(const Text& inputPath, const Text& outputPath,
                                     std::string_view passText,
                                     const ContainerSignature& signature, bool textForm) {
    SetPassText(passText);
    const std::int64_t size = FileSizeOf(inputPath);
    FilePtr output = OpenFile(outputPath, "wb");
    if (!output) return CipherOutputNotCreated;
    FilePtr input = OpenFile(inputPath, "rb");
    if (!input) {
        // The output was created first and keeps the header alone.
        Sink header(output.get(), textForm);
        const int pad = static_cast<int>(16 - size % 16);
        WriteHeader(header, signature, pad);
        return CipherInputNotOpened;
    }
    Source source(input.get(), false);
    Sink sink(output.get(), textForm);
    int result = Encrypt(source, size, sink, signature);
    if (std::fflush(output.get()) != 0 && result == CipherDone) result = CipherOutputNotCreated;
    return result;
}

int FileCipherContainer::DecryptFile(const Text& inputPath, const Text& outputPath,
                                     std::string_view passText,
                                     const ContainerSignature& signature, bool textForm) {
    SetPassText(passText);
    std::int64_t size = FileSizeOf(inputPath);
    if (textForm) size /= 3;
    FilePtr input = OpenFile(inputPath, "rb");
    if (!input) return CipherInputNotOpened;
    Source source(input.get(), textForm);
    int header = ReadHeader(source, signature);
    if (header != CipherHeaderAccepted) return header;

    // The last chunk's padding is checked before the output is created, so
    // a wrong pass text leaves nothing behind.
    const std::int64_t dataSize = size - kHeaderValues;
    AesCipher aes;
    int keepLast = 0;
    int prepared = PrepareDecrypt(source, dataSize, aes, keepLast);
    if (prepared != CipherDone) return prepared;
    FilePtr output = OpenFile(outputPath, "wb");
    if (!output) return CipherOutputNotCreated;
    Sink sink(output.get(), false);
    int result = StreamDecrypt(source, dataSize, aes, keepLast, sink);
    if (std::fflush(output.get()) != 0 && result == CipherDone) result = CipherOutputNotCreated;
    return result;
}

int FileCipherContainer::EncryptBuffer(const void* data, std::size_t length,
                                       std::string_view passText,
                                       const ContainerSignature& signature, bool textForm,
                                       std::string& out) {
    SetPassText(passText);
    std::string result;
    const std::size_t stored = kHeaderValues + (length / 16 + 1) * 16;
    result.reserve(textForm ? 3 * stored : stored);
    Source source(data, length, false);
    Sink sink(result, textForm);
    int code = Encrypt(source, static_cast<std::int64_t>(length), sink, signature);
    if (code == CipherDone) out = std::move(result);
    return code;
}

int FileCipherContainer::DecryptToBuffer(std::string_view passText,
                                         const ContainerSignature& signature, const void* data,
                                         std::size_t length, bool textForm, std::string& out) {
    SetPassText(passText);
    Source source(data, length, textForm);
    int header = ReadHeader(source, signature);
    if (header != CipherHeaderAccepted) return header;
    std::int64_t size = static_cast<std::int64_t>(textForm ? length / 3 : length);
    std::string result;
    result.reserve(static_cast<std::size_t>(std::max<std::int64_t>(size - kHeaderValues, 0)));
    Sink sink(result, false);
    AesCipher aes;
    int keepLast = 0;
    int code = PrepareDecrypt(source, size - kHeaderValues, aes, keepLast);
    if (code == CipherDone) code = StreamDecrypt(source, size - kHeaderValues, aes, keepLast, sink);
    if (code == CipherDone) out = std::move(result);
    else OPENSSL_cleanse(result.data(), result.size());
    return code;
}

namespace {

std::string PassBytes(const Text& passText) {
    std::string utf8 = ToUtf8(passText);
    if (utf8.size() > kPassTextLimit) utf8.resize(kPassTextLimit);
    return utf8;
}

}  // namespace

bool EncryptBufferWithPass(const void* data, std::size_t length, const Text& passText,
                           std::string& out) {
    FileCipherContainer container;
    return container.EncryptBuffer(data, length, PassBytes(passText), kServerLinkSignature,
                                   false, out) == CipherDone;
}

bool DecryptBufferWithPass(const void* data, std::size_t length, const Text& passText,
                           std::string& out) {
    FileCipherContainer container;
    return container.DecryptToBuffer(PassBytes(passText), kServerLinkSignature, data, length,
                                     false, out) == CipherDone;
}

}  // namespace wc
