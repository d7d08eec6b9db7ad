// Reading received e-mail: the sender, date and subject out of the header
// block, the body decoded into one text, and the attached files stored in a
// folder with their names listed. Parsing is shallow on purpose: header
// names match byte for byte, values are the rest of their line, nested
// multiparts are not descended into, and the texts of all parts that are not
// files are joined into one body text. Missing headers, boundaries or
// delimiters give empty results, never an error.
//
// A file part's name comes from the sender: it is reduced to a plain file
// name inside the target folder (no path, no "..", no way out through a
// link) before anything is written, and that name is the one listed.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace wc::mail {

// The rest of the header's line after "name" (its colon included), leading
// blanks kept; "" without the header or without a line end after it.
Text GetHeaderValue(const Text& name, std::string_view bytes);
// The raw value of "parameter=" in the header (continuation lines after a
// ';' included), cut before the next ';'; quotes stay.
Text GetHeaderParameter(const Text& header, const Text& parameter, std::string_view bytes);
// "=XX" (digits and upper-case A-F) to its character; "=" CR LF removed.
Text DecodeQuotedPrintable(const Text& text);
// The body after the first empty line, decoded as its
// Content-Transfer-Encoding says (base64 through the ANSI code page).
Text DecodeSinglePartBody(std::string_view bytes);
// The joined texts of the parts that are not files; with names, the file
// names joined by ";"; with a folder, the files written there.
Text ParseMultipartBody(std::string_view bytes, Text* names, const Text& folder);

struct ParsedMessage {
    Text from;
    Text date;
    Text subject;
    Text body;
    Text attachmentNames;
};
// From, Date, Subject (trimmed), the body and the attachments of a whole
// message: multipart when its Content-Type says so in any letter case.
ParsedMessage ParseMessageBytes(std::string_view bytes, const Text& folder, bool listAttachments);

// A message in the form a POP3 server sends it (every line that begins with
// "." has a second one in front, and a line of one "." ends it) back as the
// message itself. Bytes that do not end with that "." line come back as
// they are.
std::string UnstuffRetrievedMessage(std::string_view bytes);

// A message stored in a file (device path); the failure text, "" on
// success ("Unable to open file: " + path; a folder is no message file).
Text ReadMessageFile(const Text& path, std::string& bytes);
// A message file as the retrieval saved it (in the server's form) or as the
// message itself.
Text ParseMessageFile(const Text& path, ParsedMessage& message, const Text& folder);
// Writes the bytes over the file; a file that cannot be written is skipped.
void SaveBytesToFile(const Text& path, std::string_view bytes);

}  // namespace wc::mail
