// INI files: bracketed section headers and key=value entries, in UTF-16
// little endian after the bytes FF FE or in one byte per character (the ANSI
// code page). One object handles one file; each value is read or written by
// one call that opens and closes the file. Section names and keys are
// compared without regard to case; values are kept exactly.
//
// A rewrite keeps the file's encoding, its comments, its order and every
// untouched line byte for byte. It goes through a temporary file beside the
// target that replaces it in one step, so a failed write never leaves a
// half-written file.
#pragma once

#include <cstddef>
#include <string>

#include "platform/text.h"

namespace wc {

class IniFile {
public:
    IniFile() = default;
    virtual ~IniFile() = default;

    // The file's device path.
    void SetFileName(const Text& path) { fileName_ = path; }
    const Text& FileName() const { return fileName_; }

    // The value of the first matching key in any section of that name, or
    // the default when the file, the section or the key is missing.
    Text ReadValue(const Text& section, const Text& key, const Text& defaultValue);
    // Sets key=value in the first section of that name, adding the section
    // at the end when the file lacks it and creating the file when it does
    // not exist. True when the file now holds the entry.
    bool WriteValue(const Text& section, const Text& key, const Text& value);

    // Encoding of a file that WriteValue creates; a rewrite of an existing
    // file keeps that file's encoding and copies it here.
    bool writeUnicode = false;
    // Encoding of the file last read: true for UTF-16 with FF FE.
    bool readUnicode = false;
    // The file holds secrets (enciphered passwords): a write leaves it
    // readable and writable by its owner alone.
    bool holdsSecrets = false;

private:
    struct Line {
        Text text;
        Text lineEnd;     // CR LF, LF, CR, or "" at the end of the file
        std::string raw;  // the line's bytes with its line end, as stored
    };

    bool OpenRead(bool& missing);
    void ReadLine(Line& line);
    bool ReadChar(char16_t& unit);
    std::string Encode(const Text& text) const;

    Text fileName_;
    std::string content_;
    std::size_t position_ = 0;
    bool atEnd_ = true;
};

}  // namespace wc
