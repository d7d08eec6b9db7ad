// An outgoing e-mail and its MIME text: the sender, three recipient lists,
// the subject, text parts, file parts and an ordered list of header lines,
// composed into exactly the text the SMTP client sends after DATA (without
// the final "\r\n.\r\n"), already dot-stuffed part by part. Nothing here
// touches the network.
//
// Texts pass through the ANSI code page on their way to bytes: a caller that
// wants UTF-8 on the wire hands in the UTF-8 bytes widened through that code
// page and names the charset "UTF-8" (the send action does).
//
// The text encodings (7bit, 8bit, quoted-printable) end every line with CR
// LF before the dot-stuffing, so that an LF alone in a body can neither
// hide a line from the stuffing nor end the data early on a server that
// takes it for a line end.
//
// Header values are never allowed to hold a line break: a subject, a name,
// an address, a file name or a header of the caller's own with CR or LF in
// it fails the composition instead of writing lines of its own into the
// message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/text.h"

namespace wc::mail {

struct MailAddress {
    MailAddress() = default;
    explicit MailAddress(const Text& address, const Text& name = Text()) : Name(name), Address(address) {}
    Text Name;
    Text Address;
};

enum TransferEncodingCode : int {
    kEncodingAutomatic = 0,
    kEncoding7Bit = 1,
    kEncoding8Bit = 2,
    kEncodingQuotedPrintable = 3,
    kEncodingBase64 = 4,
};

enum MultipartKindCode : int { kMultipartAutomatic = 0, kMultipartMixed = 1, kMultipartAlternative = 2, kMultipartRelated = 3 };

struct MimePart {
    Text ContentType;
    Text Charset;         // written only for "text/..." types
    Text ContentId;       // without angle brackets; "" = no Content-ID line
    int TransferEncoding = kEncodingAutomatic;
};

struct MimeTextPart : MimePart {
    MimeTextPart() = default;
    MimeTextPart(const Text& text, const Text& contentType, const Text& charset, int encoding);
    Text Content;
};

// A file to attach; the file is read when the message is composed.
struct MimeBodyPart : MimePart {
    MimeBodyPart() = default;
    MimeBodyPart(const Text& filePath, const Text& fileName, int inlineFlag, const Text& contentType,
                 const Text& charset, int encoding);
    void SetFilePath(const Text& path) { FilePath = path; }
    // FileName, or the part of FilePath after its last '\'.
    Text ShownName() const;
    Text FilePath;   // a device path
    Text FileName;
    int Inline = 0;
};

// Ordered name/value pairs; names compare exactly.
class MimeHeaderList {
public:
    int Find(const Text& name) const;
    void RemoveAt(int index);
    void Append(const Text& name, const Text& value);
    void SetAt(int index, const Text& name, const Text& value);
    void Clear();
    int Count() const { return static_cast<int>(names_.size()); }
    const Text& Name(int index) const { return names_[static_cast<std::size_t>(index)]; }
    const Text& Value(int index) const { return values_[static_cast<std::size_t>(index)]; }
    // Removes the pair of that name when there is one, then appends.
    void Replace(const Text& name, const Text& value);
    // Appends only when no pair has that name.
    void AddWhenAbsent(const Text& name, const Text& value);

private:
    std::vector<Text> names_;
    std::vector<Text> values_;
};

class MimeMessage {
public:
    // Date and zone offset from the clock in force and the local time zone.
    MimeMessage();

    MailAddress From;
    std::vector<MailAddress> To;
    Text Subject;
    std::vector<MimeTextPart> TextParts;
    std::vector<MailAddress> Cc;
    std::vector<MailAddress> Bcc;   // recipients only, never in a header
    std::vector<MimeBodyPart> Attachments;
    MimeHeaderList Headers;
    SystemTime Date;
    int MultipartKind = kMultipartAutomatic;
    Text MessageId;
    int ZoneOffset = 0;              // hours x 100 + minutes east of UTC

    bool AddTextPart(const MimeTextPart& part);
    bool AddAttachment(const MimeBodyPart& part);

    // Composes the message into text (cleared first). The failure text, ""
    // on success; on failure the text holds what was composed so far. The
    // headers and the automatic multipart kind are rewritten.
    Text BuildMimeText(Text& text);
    void AddStandardHeaders();
};

// The encoding a part's bytes get when none is named.
int ChooseTransferEncoding(const std::string& bytes);
// The encoded, dot-stuffed form of a part: text parts pass their text
// (narrowed through the ANSI code page), file parts their bytes.
Text EncodeBody(int code, const std::string& bytes, Text& encodingName);
Text EncodeQuotedPrintable(const std::string& bytes);
Text WrapLines(const Text& text, int width);
Text ForceSevenBit(const Text& text);
// "Mon, 5 Feb 2024 7:05:09 -0300".
Text MailDateText(const SystemTime& date, int zoneOffset);
// The content type the client knows for a file name's extension (from its
// first '.'), else "application/octet-stream".
Text ContentTypeForFileName(const Text& fileName);
// The device's zone offset now, as hours x 100 + minutes.
int LocalZoneOffset();
// The mail code's narrowing: through the ANSI code page, one byte per unit.
std::string NarrowAnsi(const Text& text);
Text WidenAnsi(const char* bytes, std::size_t count);
inline Text WidenAnsi(std::string_view bytes) { return WidenAnsi(bytes.data(), bytes.size()); }

}  // namespace wc::mail
