// Reading received e-mail; see received_message.h.
#include "comms/mail/received_message.h"

#include <fstream>

#include "comms/mail/mime_message.h"
#include "foundation/base64.h"
#include "foundation/code_pages.h"
#include "foundation/files.h"
#include "platform/device_fs.h"

namespace wc::mail {

namespace {

// Header values are cut to this many bytes before widening.
constexpr std::size_t kValueLimit = 1023;
constexpr std::size_t npos = std::string_view::npos;

// Where the header name starts: at byte 0 or 1, or right after CR LF.
std::size_t FindHeader(std::string_view bytes, const std::string& name) {
    if (name.empty()) return npos;
    for (std::size_t at = bytes.find(name); at != npos; at = bytes.find(name, at + 1)) {
        if (at <= 1 || (bytes[at - 2] == '\r' && bytes[at - 1] == '\n')) return at;
    }
    return npos;
}

// The line end after a position: the first CR, else the first LF.
std::size_t LineEnd(std::string_view bytes, std::size_t from) {
    std::size_t cr = bytes.find('\r', from);
    return cr != npos ? cr : bytes.find('\n', from);
}

// The value from `from` up to the line end, at most 1023 bytes.
Text ValueAt(std::string_view bytes, std::size_t from) {
    std::size_t end = LineEnd(bytes, from);
    if (end == npos) return Text();
    return WidenAnsi(bytes.substr(from, std::min(end - from, kValueLimit)));
}

// asUtf8 selects UTF-8 for the decoded bytes; otherwise they go through the ANSI code page.
Text FromBase64(std::string_view text, bool asUtf8) {
    Base64Codec codec;
    codec.Decode(text.data(), static_cast<std::uint32_t>(text.size()), true);
    const char* data = reinterpret_cast<const char*>(codec.DecodedData());
    return asUtf8 ? FromUtf8(data, static_cast<int>(codec.DecodedLength()))
                  : WidenAnsi(data, codec.DecodedLength());
}

// Only upper-case hex digits count, so "=3d" is left as it stands.
bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }
int HexValue(char16_t c) { return c <= u'9' ? c - u'0' : c - u'A' + 10; }

// One file part written into the folder under its name made safe.
void WriteAttachment(const Text& folder, const Text& safeName, std::string_view bytes) {
    std::optional<std::filesystem::path> target = JoinInside(ToHostPath(folder), safeName);
    if (!target) return;
    std::ofstream(*target, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Callers pass the name with its colon, such as "Date:"; the value starts right after it.
Text GetHeaderValue(const Text& name, std::string_view bytes) {
    std::string narrow = NarrowAnsi(name);
    std::size_t at = FindHeader(bytes, narrow);
    return at == npos ? Text() : ValueAt(bytes, at + narrow.size());
}

Text GetHeaderParameter(const Text& header, const Text& parameter, std::string_view bytes) {
    std::string narrow = NarrowAnsi(header);
    std::size_t at = FindHeader(bytes, narrow);
    if (at == npos) return Text();
    std::size_t start = at + narrow.size();
    std::size_t end = LineEnd(bytes, start);
    if (end == npos) return Text();
    // A line ending in ';' (or ';' and one more byte) continues on the next line. For
    // "Content-Type: multipart/mixed;\r\n\tboundary=\"x\"\r\n", the value spans both lines. The
    // next end is searched from end + 2 to step over CR LF.
    while ((end >= 1 && bytes[end - 1] == ';') || (end >= 2 && bytes[end - 2] == ';')) {
        std::size_t next = LineEnd(bytes, end + 2);
        if (next == npos) break;
        end = next;
    }
    Text value = WidenAnsi(bytes.substr(start, std::min(end - start, kValueLimit)));
    // A plain, case-sensitive substring match; the result runs to the next ';' or the end of the
    // value, quotes included.
    int found = value.Find((parameter + u"=").view());
    if (found < 0) return Text();
    Text result = value.Mid(found + parameter.GetLength() + 1);
    int semicolon = result.Find(u';');
    return semicolon >= 0 ? result.Left(semicolon) : result;
}

// Each =XX becomes one UTF-16 unit holding that byte value. After a replacement the search goes on
// past the new unit, so "=3D41" gives "=41" and not "A". An '=' among the last two units is left.
Text DecodeQuotedPrintable(const Text& text) {
    std::u16string s = text.str();
    std::size_t p = s.find(u'=');
    while (p != std::u16string::npos && p + 2 < s.size()) {
        char16_t a = s[p + 1], b = s[p + 2];
        if (IsHexDigit(a) && IsHexDigit(b)) {
            s.replace(p, 3, 1, static_cast<char16_t>(HexValue(a) * 16 + HexValue(b)));
            p = s.find(u'=', p + 1);
        } else if (a == u'\r' && b == u'\n') {
            s.erase(p, 3);   // a soft line break
            p = s.find(u'=', p);
        } else {
            p = s.find(u'=', p + 1);
        }
    }
    return Text(std::move(s));
}

Text DecodeSinglePartBody(std::string_view bytes) {
    // With no blank line, the body is "". The body stops at the first NUL byte.
    std::size_t blank = bytes.find("\r\n\r\n");
    if (blank == npos) return Text();
    std::string_view body = bytes.substr(blank + 4);
    body = body.substr(0, body.find('\0'));
    // The first Content-Transfer-Encoding header in the bytes decides, and base64 is read through
    // the ANSI code page here.
    Text encoding = GetHeaderValue(u"Content-Transfer-Encoding:", bytes).Upper();
    if (encoding.Find(u"BASE64") >= 0) return FromBase64(body, false);
    if (encoding.Find(u"QUOTED-PRINTABLE") >= 0) return DecodeQuotedPrintable(WidenAnsi(body));
    return WidenAnsi(body);
}

Text ParseMultipartBody(std::string_view bytes, Text* names, const Text& folderIn) {
    Text boundary = GetHeaderParameter(u"Content-Type:", u"boundary", bytes);
    boundary.Trim();
    if (boundary.StartsWith(u"\"")) boundary.Delete(0);
    if (boundary.EndsWith(u"\"")) boundary.Delete(boundary.GetLength() - 1);
    // Without a boundary, the message is read as one part and names is left untouched.
    if (boundary.IsEmpty()) return DecodeSinglePartBody(bytes);
    if (names) names->Empty();
    Text folder = folderIn;
    if (!folder.IsEmpty() && !folder.EndsWith(u"\\")) folder += u'\\';
    std::string b = NarrowAnsi(boundary);
    std::string d = "\r\n--" + b;
    // The first match is normally the boundary parameter itself. s and e are then the first two
    // delimiters, and each round handles the part between them.
    std::size_t bAt = bytes.find(b);
    if (bAt == npos) return Text();
    std::size_t s = bytes.find(d, bAt + b.size());
    if (s == npos) return Text();
    std::size_t e = bytes.find(d, s + d.size());
    if (e == npos) return Text();
    Text body;
    for (;;) {
        std::size_t blank = bytes.find("\r\n\r\n", s + d.size());
        // A part without a blank line inside it ends the whole loop, not just that part.
        if (blank == npos || blank + 4 > e) break;
        std::string_view content = bytes.substr(blank + 4, e - (blank + 4));
        // The part's own header block: a part without an encoding header of
        // its own must not take the next part's.
        std::string_view partHead = bytes.substr(s, blank + 4 - s);
        // "filename=" is looked for anywhere from the delimiter up to the next delimiter, the
        // part's content included.
        std::size_t fileAt = bytes.find("filename=", s + b.size());
        if (fileAt != npos && fileAt <= e) {
            Text name = ValueAt(bytes, fileAt + 9);
            int semicolon = name.Find(u';');
            if (semicolon >= 0) name = name.Left(semicolon);
            if (name.StartsWith(u"\"")) name.Delete(0);
            if (name.EndsWith(u"\"")) name.Delete(name.GetLength() - 1);
            Text safeName = SafeFileName(name);
            // A name that SafeFileName empties is saved and listed as "attachment".
            if (safeName.IsEmpty()) safeName = u"attachment";
            // Files are written only when a folder was given; names are listed either way.
            if (!folderIn.IsEmpty()) {
                Text encoding = GetHeaderValue(u"Content-Transfer-Encoding:", partHead);
                encoding.Trim();
                if (encoding.Upper().Find(u"BASE64") >= 0) {
                    Base64Codec codec;
                    codec.Decode(content.data(), static_cast<std::uint32_t>(content.size()), true);
                    WriteAttachment(folder, safeName,
                                    std::string_view(reinterpret_cast<const char*>(codec.DecodedData()),
                                                     codec.DecodedLength()));
                } else {
                    WriteAttachment(folder, safeName, content);
                }
            }
            if (names) *names = names->IsEmpty() ? safeName : *names + u";" + safeName;
        } else {
            Text encoding = GetHeaderValue(u"Content-Transfer-Encoding:", partHead).Upper();
            Text text;
            if (encoding.Find(u"BASE64") >= 0) {
                // Line ends are removed before decoding, and the text is read as UTF-8, unlike a
                // single-part body.
                std::string compact;
                for (char c : content) {
                    if (c != '\r' && c != '\n') compact += c;
                }
                text = FromBase64(compact, true);
            } else if (encoding.Find(u"QUOTED-PRINTABLE") >= 0) {
                text = DecodeQuotedPrintable(WidenAnsi(content));
            } else {
                text = WidenAnsi(content);
            }
            // Every text part is appended in order, so both forms of an alternative message end up
            // in the body.
            body += text;
        }
        // The closing "--boundary--" also matches d. With parts A and B, the second round handles
        // B, finds no later delimiter and stops.
        std::size_t next = bytes.find(d, e + d.size());
        if (next == npos) break;
        s = e;
        e = next;
    }
    return body;
}

ParsedMessage ParseMessageBytes(std::string_view bytes, const Text& folder, bool listAttachments) {
    ParsedMessage message;
    message.date = GetHeaderValue(u"Date:", bytes);
    message.date.Trim();
    message.from = GetHeaderValue(u"From:", bytes);
    message.from.Trim();
    message.subject = GetHeaderValue(u"Subject:", bytes);
    message.subject.Trim();
    // The first Content-Type header decides; an empty folder writes no files.
    if (GetHeaderValue(u"Content-Type:", bytes).Upper().Find(u"MULTIPART") >= 0) {
        message.body = ParseMultipartBody(bytes, listAttachments ? &message.attachmentNames : nullptr, folder);
    } else {
        message.body = DecodeSinglePartBody(bytes);
    }
    return message;
}

std::string UnstuffRetrievedMessage(std::string_view bytes) {
    constexpr std::string_view kLastLine = "\r\n.\r\n";
    // Bytes that do not end with the "." line, such as a file saved in another form, are returned
    // unchanged.
    bool retrieved = bytes == ".\r\n" ||
                     (bytes.size() >= kLastLine.size() && bytes.substr(bytes.size() - kLastLine.size()) == kLastLine);
    if (!retrieved) return std::string(bytes);
    // Only ".\r\n" goes, leaving the CR LF that ends the last message line.
    bytes.remove_suffix(3);   // the "." line
    std::string message;
    message.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        // One leading '.' is dropped from each line, with lines split at LF: "..x\r\n.\r\n" gives
        // ".x\r\n".
        if (bytes[at] == '.') ++at;
        std::size_t lf = bytes.find('\n', at);
        std::size_t next = lf == npos ? bytes.size() : lf + 1;
        message.append(bytes.substr(at, next - at));
        at = next;
    }
    return message;
}

Text ReadMessageFile(const Text& path, std::string& bytes) {
    // Any non-zero result counts as a failure to open.
    if (ReadFileBytes(path, bytes) != 0) return u"Unable to open file: " + path;
    return Text();
}

Text ParseMessageFile(const Text& path, ParsedMessage& message, const Text& folder) {
    std::string bytes;
    Text failure = ReadMessageFile(path, bytes);
    if (!failure.IsEmpty()) return failure;
    // The file holds the server's stuffed form as RetrieveMessage saved it, so it is unstuffed
    // first.
    message = ParseMessageBytes(UnstuffRetrievedMessage(bytes), folder, true);
    return Text();
}

void SaveBytesToFile(const Text& path, std::string_view bytes) {
    // An empty path writes nothing; a file that cannot be opened is skipped without a report.
    if (path.IsEmpty()) return;
    std::ofstream(ToHostPath(path), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wc::mail
