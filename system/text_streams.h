// Text files as the FILE(n) streams and the whole-file actions read and
// write them: in UTF-16 little endian (marked FF FE), one byte per character,
// or UTF-8, read by a number of characters or up to a delimiter, with control
// characters, double quotes and "<" written as character codes on request.
//
// Paths are device paths; their letters are kept as they are (also beyond
// ASCII). What an action reports about an outcome is the action's business:
// these functions only say what happened.
#pragma once

#include <cstdio>
#include <optional>

#include "platform/text.h"

namespace wc {

// Creates the folder of the path up to its last backslash, one level only,
// unless that backslash is the path's first character; the outcome is not
// reported (a following open says whether the folder is usable).
void CreateParentFolder(const Text& devicePath);

enum class StreamOpen { Opened, CannotOpen, NotUnicode, MarkNotWritten };
// Opens a stream: mode 1 reads, 2 writes (truncating), 3 reads and appends;
// any other mode opens nothing. Reading UTF-16 checks the mark (an empty file
// passes), reading UTF-8 skips one; writing UTF-16 writes the mark, appending
// only to a file that did not exist. `stream` is null unless Opened.
StreamOpen OpenTextStream(const Text& devicePath, int mode, int encoding, std::FILE*& stream);

// Reads from an open stream: `count` characters (none for 0 or less), or,
// without a count, up to the delimiter, which is dropped (the end of the
// file also ends the read; an empty delimiter reads nothing). With escape,
// the characters read are written in character-code notation where needed.
// False when the characters could not be decoded (UTF-8 only); the result
// is then empty.
bool ReadTextStream(std::FILE* stream, int encoding, std::optional<int> count, const Text& delimiter,
                    bool escape, Text& result);

// Writes the text in the encoding, without a mark. False on a short write.
bool WriteTextStream(std::FILE* stream, int encoding, const Text& text);

// Control characters, the double quote and "<" as "<n>"; the rest as it is.
// The decision is made on the whole character, so letters beyond 255 stay.
Text EscapeCharacters(const Text& text);

enum class WholeFileRead { Read, CannotOpen, NotUnicode, ShortRead };
WholeFileRead ReadWholeTextFile(const Text& devicePath, int encoding, Text& text);

enum class WholeFileWrite { Written, CannotOpen, MarkNotWritten, ShortWrite };
// Creates the parent folder (one level), then writes the file anew.
WholeFileWrite WriteWholeTextFile(const Text& devicePath, int encoding, const Text& text);

}  // namespace wc
