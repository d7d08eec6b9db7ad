// The chunked text-file reader. No allocation per character: characters come
// from the chunk buffers, and a file costs one read per chunk plus one short
// read when a UTF-8 chunk ends inside a character.
#include "foundation/text_file_reader.h"

#include <algorithm>

#include "foundation/code_pages.h"
#include "platform/device_fs.h"

namespace wc {
namespace {

// Bytes of the UTF-8 character a lead byte starts: 2 to 4, or 0 for a byte
// that leads nothing (ASCII, a continuation byte, or an invalid byte).
int Utf8SequenceLength(std::uint8_t lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

TextFileReader::TextFileReader(int chunkSize) : chunkSize_(std::max(chunkSize, 1)) {
    // Room for a completed last UTF-8 character behind a full chunk.
    byteBuffer_.resize(static_cast<std::size_t>(chunkSize_) + 4);
    wideBuffer_.resize(static_cast<std::size_t>(chunkSize_) + 4);
}

TextFileReader::~TextFileReader() { Close(); }

bool TextFileReader::OpenHostPath(const Text& devicePath, bool detect) {
    Close();
    encoding_ = TextFileAnsi;
    hasBom_ = false;
    file_ = std::fopen(ToHostPath(devicePath).c_str(), "rb");
    if (!file_) return false;
    if (detect) {
        std::uint8_t mark[3] = {};
        std::size_t got = std::fread(mark, 1, 2, file_);
        if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
            encoding_ = TextFileUtf16Le;
            hasBom_ = true;
        } else {
            std::rewind(file_);
            got = std::fread(mark, 1, 3, file_);
            if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
                encoding_ = TextFileUtf8;
                hasBom_ = true;
            } else {
                std::rewind(file_);
            }
        }
    }
    // A reader opened again starts afresh rather than serving the rest of
    // the previous file's chunk.
    position_ = -1;
    chunkLength_ = -1;
    endReached_ = false;
    isOpen_ = true;
    return true;
}

bool TextFileReader::Open(const Text& path) { return OpenHostPath(path, true); }

bool TextFileReader::OpenAnsi(const Text& path) {
    return OpenHostPath(Text::FromLatin1(NarrowCopy(path)), false);
}

bool TextFileReader::Close() {
    if (!isOpen_) return false;
    std::fclose(file_);
    file_ = nullptr;
    isOpen_ = false;
    return true;
}

bool TextFileReader::IsEof() const { return isOpen_ && endReached_; }

int TextFileReader::ReadUtf8Chunk() {
    std::size_t got = std::fread(byteBuffer_.data(), 1, chunkSize_, file_);
    if (got < static_cast<std::size_t>(chunkSize_)) {
        endReached_ = true;
        if (!std::feof(file_)) return 0;  // a read error ends the reading
    } else if (byteBuffer_[got - 1] & 0x80) {
        // Walk back over continuation bytes to the lead byte of the last
        // character and read the bytes it still lacks. A chunk that ends in
        // bytes that lead nothing is converted as it is: its bad bytes become
        // U+FFFD like bad bytes anywhere else, and reading goes on.
        std::size_t lead = got - 1;
        while (lead > 0 && IsContinuation(byteBuffer_[lead])) --lead;
        int length = Utf8SequenceLength(byteBuffer_[lead]);
        std::size_t have = got - lead;
        if (length > 0 && have < static_cast<std::size_t>(length)) {
            std::size_t missing = length - have;
            std::size_t more = std::fread(byteBuffer_.data() + got, 1, missing, file_);
            if (more < missing) endReached_ = true;
            got += more;
        }
    }
    Text decoded = FromUtf8(reinterpret_cast<const char*>(byteBuffer_.data()), static_cast<int>(got));
    std::size_t units = std::min<std::size_t>(decoded.size(), wideBuffer_.size());
    std::copy_n(decoded.c_str(), units, wideBuffer_.data());
    return static_cast<int>(units);
}

int TextFileReader::FillBuffer() {
    switch (encoding_) {
        case TextFileUtf16Le: {
            std::size_t bytes = static_cast<std::size_t>(chunkSize_) * 2;
            std::vector<std::uint8_t>& raw = byteBuffer_;
            if (raw.size() < bytes) raw.resize(bytes);
            std::size_t got = std::fread(raw.data(), 1, bytes, file_);
            if (got < bytes) endReached_ = true;
            for (std::size_t i = 0; i + 1 < got; i += 2)
                wideBuffer_[i / 2] = static_cast<char16_t>(raw[i] | (raw[i + 1] << 8));
            return static_cast<int>(got / 2);
        }
        case TextFileUtf8: return ReadUtf8Chunk();
        case TextFileAnsi: {
            std::size_t got = std::fread(byteBuffer_.data(), 1, chunkSize_, file_);
            if (got < static_cast<std::size_t>(chunkSize_)) endReached_ = true;
            return static_cast<int>(got);
        }
    }
    return 0;
}

bool TextFileReader::NextPosition() {
    if (!isOpen_ || chunkLength_ == 0) return false;
    if (position_ == -1 || position_ >= chunkLength_) {
        int count = FillBuffer();
        if (count == 0) {
            chunkLength_ = 0;
            return false;
        }
        chunkLength_ = count;
        position_ = 0;
    }
    return true;
}

bool TextFileReader::ReadWideChar(char16_t& out) {
    if (!NextPosition()) return false;
    char16_t c = hasBom_ ? wideBuffer_[position_] : static_cast<char16_t>(byteBuffer_[position_]);
    if (descramble_ && !key_.IsEmpty()) {
        c = static_cast<char16_t>(c - key_[keyPosition_]);
        keyPosition_ = (keyPosition_ + 1) % key_.GetLength();
    }
    out = c;
    ++position_;
    return true;
}

bool TextFileReader::ReadByteChar(std::uint8_t& out) {
    if (!NextPosition()) return false;
    std::uint8_t c = byteBuffer_[position_];
    if (descramble_ && !key_.IsEmpty()) {
        c = static_cast<std::uint8_t>(c - (key_[keyPosition_] & 0xFF));
        keyPosition_ = (keyPosition_ + 1) % key_.GetLength();
    }
    out = c;
    ++position_;
    return true;
}

int TextFileReader::ReadChars(int count, Text& out) {
    out.Empty();
    int read = 0;
    std::uint8_t byte;
    while (read < count && ReadByteChar(byte)) {
        out += static_cast<char16_t>(byte);
        ++read;
    }
    return read;
}

}  // namespace wc
