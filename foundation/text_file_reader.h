// Reads a text file one character at a time through a fixed-size chunk
// buffer, for print templates, bitmap files, delimited imports and received
// data files. The encoding comes from a byte-order mark: FF FE is UTF-16LE,
// EF BB BF is UTF-8, anything else is read as single bytes (ANSI, each byte
// the character of the same code). A UTF-8 character that a chunk boundary
// would split is completed by a short extra read.
//
// With descrambling on, each character read has the next character of the
// key subtracted (the key's characters in turn, cyclically, across chunks
// and both read operations).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/text.h"

namespace wc {

enum TextFileEncoding : int {
    TextFileUtf16Le = 1,
    TextFileAnsi = 2,
    TextFileUtf8 = 3,
};

class TextFileReader {
public:
    // chunkSize: bytes per read (ANSI, UTF-8) or 16-bit units per read
    // (UTF-16LE); callers use 500, 1000 or 10000.
    explicit TextFileReader(int chunkSize);
    virtual ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // Set before the first read; the key is then a non-empty text.
    void SetDescramble(bool on) { descramble_ = on; }
    void SetKey(const Text& key) { key_ = key; }

    // Opens a device path and detects the encoding from a byte-order mark.
    bool Open(const Text& path);
    // Opens the path narrowed to its low bytes, always as single bytes.
    bool OpenAnsi(const Text& path);
    // True when a file was open and has been closed.
    bool Close();
    // True when a file is open and a read has reached its end (characters of
    // the last chunk may still be waiting).
    bool IsEof() const;

    TextFileEncoding Encoding() const { return encoding_; }
    bool HasBom() const { return hasBom_; }

    // The next byte of a single-byte file; false at the end or when closed.
    bool ReadByteChar(std::uint8_t& out);
    // The next character; false at the end or when closed.
    bool ReadWideChar(char16_t& out);
    // Up to count bytes as characters of the same codes; returns the number
    // read. The text is emptied first.
    int ReadChars(int count, Text& out);

private:
    bool OpenHostPath(const Text& devicePath, bool detect);
    // Reads the next chunk; returns its character count, 0 at the end or on
    // a read failure.
    int FillBuffer();
    int ReadUtf8Chunk();
    // Moves to the next character of the chunk, filling a new one when
    // needed; false at the end.
    bool NextPosition();

    bool hasBom_ = false;
    int keyPosition_ = 0;
    Text key_;
    bool descramble_ = false;
    std::vector<char16_t> wideBuffer_;
    bool isOpen_ = false;
    TextFileEncoding encoding_ = TextFileAnsi;
    int position_ = -1;
    int chunkSize_;
    std::vector<std::uint8_t> byteBuffer_;
    int chunkLength_ = -1;
    std::FILE* file_ = nullptr;
    bool endReached_ = false;
};

}  // namespace wc
