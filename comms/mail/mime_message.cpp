// The outgoing e-mail and its MIME text; see mime_message.h.
#include "comms/mail/mime_message.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "foundation/base64.h"
#include "foundation/code_pages.h"
#include "foundation/files.h"
#include "foundation/numbers.h"

namespace wc::mail {

namespace {

// kDayNames is indexed by dayOfWeek with 0 as Sunday, kMonthNames by month minus 1.
constexpr const char16_t* kDayNames[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr const char16_t* kMonthNames[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                           u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

struct ExtensionType {
    std::u16string_view extension;
    const char16_t* contentType;
};

// The content types of the usual attachments; any other extension is sent
// as plain bytes.
constexpr ExtensionType kContentTypes[] = {
    {u".txt", u"text/plain"},        {u".htm", u"text/html"},          {u".html", u"text/html"},
    {u".xml", u"text/xml"},          {u".csv", u"text/csv"},           {u".pdf", u"application/pdf"},
    {u".zip", u"application/zip"},   {u".doc", u"application/msword"}, {u".xls", u"application/vnd.ms-excel"},
    {u".jpg", u"image/jpeg"},        {u".jpeg", u"image/jpeg"},        {u".png", u"image/png"},
    {u".gif", u"image/gif"},         {u".bmp", u"image/bmp"},          {u".tif", u"image/tiff"},
    {u".tiff", u"image/tiff"},       {u".wav", u"audio/wav"},          {u".mp3", u"audio/mpeg"},
};

// Eight upper-case hex digits, zero-padded: 0x1A2B gives "00001A2B".
Text Hex8(std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%8.8X", value);
    return Text::FromAscii(buffer);
}

Text Two(int value) { return value < 10 ? u"0" + IntToText(value) : IntToText(value); }

bool HoldsLineBreak(const Text& value) { return value.FindOneOf(u"\r\n") >= 0; }

// Only "text/" types, in any case, get a charset parameter in BuildMimeText.
bool IsTextType(const Text& contentType) { return contentType.Left(5).EqualsNoCase(u"text/"); }

// With a name: "\"Name\" <addr>"; without one just "<addr>".
Text OneAddress(const MailAddress& address) {
    Text out;
    if (!address.Name.IsEmpty()) out += u"\"" + address.Name + u"\" ";
    return out + u"<" + address.Address + u">";
}

// Each address after the first starts a folded continuation line; an empty list gives an empty
// value, and the header is still written with it.
Text AddressList(const std::vector<MailAddress>& list) {
    Text out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += u",\r\n\t";
        out += OneAddress(list[i]);
    }
    return out;
}

// The first header value of the message that holds a line break, by its
// header's name; "" when none does.
Text HeaderWithLineBreak(const MimeMessage& message) {
    // The values are checked in a fixed order and the first hit wins; a break in a value would end
    // the header line early, so BuildMimeText refuses the message.
    if (HoldsLineBreak(message.Subject)) return u"Subject";
    if (HoldsLineBreak(message.From.Name) || HoldsLineBreak(message.From.Address)) return u"From";
    for (const auto* list : {&message.To, &message.Cc, &message.Bcc}) {
        for (const MailAddress& a : *list) {
            // An address in To or Bcc is reported as "To", one in Cc as "Cc".
            if (HoldsLineBreak(a.Name) || HoldsLineBreak(a.Address)) return list == &message.Cc ? u"Cc" : u"To";
        }
    }
    if (HoldsLineBreak(message.MessageId)) return u"Message-ID";
    for (int i = 0; i < message.Headers.Count(); ++i) {
        if (HoldsLineBreak(message.Headers.Name(i)) || HoldsLineBreak(message.Headers.Value(i))) {
            return message.Headers.Name(i);
        }
    }
    auto partBreaks = [](const MimePart& p) {
        return HoldsLineBreak(p.ContentType) || HoldsLineBreak(p.Charset) || HoldsLineBreak(p.ContentId);
    };
    for (const MimeTextPart& p : message.TextParts) {
        if (partBreaks(p)) return u"Content-Type";
    }
    for (const MimeBodyPart& p : message.Attachments) {
        // Attachments also check the name shown in Content-Disposition and report that header.
        if (partBreaks(p) || HoldsLineBreak(p.ShownName())) return u"Content-Disposition";
    }
    return Text();
}

// Every line end as CR LF: an LF or a CR alone becomes the pair. A server
// may take a bare LF for a line end, so dot-stuffing has to see every line.
std::string WithCrLfLineEnds(std::string_view bytes) {
    // "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd".
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 32);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r') {
            out += "\r\n";
            // A CR LF pair is consumed whole so it is not doubled.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Every line that begins with "." gets a second one.
Text DotStuff(Text text) {
    text.Replace(u"\r\n.", u"\r\n..");
    // The first line has no preceding CR LF, so the Replace above cannot reach it.
    if (text.StartsWith(u".")) text.Insert(0, u".");
    return text;
}

}  // namespace

// The exact inverse of WidenAnsi, so that bytes widened for the mail code
// (UTF-8 among them) reach the wire unchanged, also the bytes the code page
// leaves undefined; a character the code page lacks becomes "?".
std::string NarrowAnsi(const Text& text) {
    const auto& table = AnsiByteChars();
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text.view()) {
        // A unit below 256 that the table maps back to itself is its own byte; only others cost a
        // scan of the whole table.
        if (unit < 256 && table[unit] == unit) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        char byte = '?';
        for (int b = 0; b < 256; ++b) {
            // The first byte whose widened character equals the unit is used.
            if (table[static_cast<std::size_t>(b)] == unit) {
                byte = static_cast<char>(b);
                break;
            }
        }
        out.push_back(byte);
    }
    return out;
}

Text WidenAnsi(const char* bytes, std::size_t count) {
    const auto& table = AnsiByteChars();
    std::u16string out;
    out.reserve(count);
    // count comes from the caller, so zero bytes inside the range are widened too.
    for (std::size_t i = 0; i < count; ++i) out.push_back(table[static_cast<unsigned char>(bytes[i])]);
    return Text(std::move(out));
}

MimeTextPart::MimeTextPart(const Text& text, const Text& contentType, const Text& charset, int encoding)
    : Content(text) {
    // An empty content type defaults to text/plain; attachments keep theirs empty and get one from
    // the file name later.
    ContentType = contentType.IsEmpty() ? Text(u"text/plain") : contentType;
    Charset = charset;
    TransferEncoding = encoding;
}

MimeBodyPart::MimeBodyPart(const Text& filePath, const Text& fileName, int inlineFlag, const Text& contentType,
                           const Text& charset, int encoding)
    : FilePath(filePath), FileName(fileName), Inline(inlineFlag) {
    ContentType = contentType;
    Charset = charset;
    TransferEncoding = encoding;
}

Text MimeBodyPart::ShownName() const {
    if (!FileName.IsEmpty()) return FileName;
    // Only a backslash separates folders: "C:\data\a.pdf" shows "a.pdf", while a path with forward
    // slashes is shown whole.
    int slash = FilePath.ReverseFind(u'\\');
    return slash < 0 ? FilePath : FilePath.Mid(slash + 1);
}

int MimeHeaderList::Find(const Text& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Names compare exactly, case included, and the first match wins.
        if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

void MimeHeaderList::RemoveAt(int index) {
    // An index out of range, including Find's -1, is ignored, so RemoveAt(Find(name)) does nothing
    // when the name is absent.
    if (index < 0 || index >= Count()) return;
    names_.erase(names_.begin() + index);
    values_.erase(values_.begin() + index);
}

void MimeHeaderList::Append(const Text& name, const Text& value) {
    names_.push_back(name);
    values_.push_back(value);
}

void MimeHeaderList::SetAt(int index, const Text& name, const Text& value) {
    if (index < 0 || index >= Count()) return;
    names_[static_cast<std::size_t>(index)] = name;
    values_[static_cast<std::size_t>(index)] = value;
}

void MimeHeaderList::Clear() {
    names_.clear();
    values_.clear();
}

void MimeHeaderList::Replace(const Text& name, const Text& value) {
    // Replace moves the header to the end of the list, which BuildMimeText writes first.
    RemoveAt(Find(name));
    Append(name, value);
}

void MimeHeaderList::AddWhenAbsent(const Text& name, const Text& value) {
    // An existing header keeps its value and place.
    if (Find(name) < 0) Append(name, value);
}

int LocalZoneOffset() {
    std::int64_t now = GetClock().NowUnixMillis();
    std::int64_t localAsUtc = MillisFromUtcTime(LocalTimeFromMillis(now));
    // The result is the offset as hours and minutes in one number: for local time two hours ahead
    // of UTC, c is -120 and the result is 120 + 80 = 200; for five and a half hours behind, c is
    // 330 and the result is -330 - 200 = -530.
    int c = static_cast<int>((now - localAsUtc) / 60000);   // UTC = local + c
    return -c - (c / 60) * 40;
}

// The date and zone are taken once at construction, not when the text is built.
MimeMessage::MimeMessage() : Date(LocalTimeFromMillis(GetClock().NowUnixMillis())), ZoneOffset(LocalZoneOffset()) {}

bool MimeMessage::AddTextPart(const MimeTextPart& part) {
    TextParts.push_back(part);
    return true;
}

bool MimeMessage::AddAttachment(const MimeBodyPart& part) {
    Attachments.push_back(part);
    return true;
}

Text MailDateText(const SystemTime& date, int zoneOffset) {
    // Values out of range fall back to Sunday and January instead of indexing past the tables.
    int dayOfWeek = date.dayOfWeek >= 0 && date.dayOfWeek <= 6 ? date.dayOfWeek : 0;
    int month = date.month >= 1 && date.month <= 12 ? date.month : 1;
    char zone[16];
    int magnitude = zoneOffset < 0 ? -zoneOffset : zoneOffset;
    // Zero gets "-", so UTC prints as "-0000"; 200 prints "+0200". Hours are not padded while
    // minutes and seconds are, giving for example "9:05:07".
    std::snprintf(zone, sizeof zone, "%c%4.4d", zoneOffset > 0 ? '+' : '-', magnitude % 10000);
    return Text(kDayNames[dayOfWeek]) + u", " + IntToText(date.day) + u" " + kMonthNames[month - 1] + u" " +
           IntToText(date.year) + u" " + IntToText(date.hour) + u":" + Two(date.minute) + u":" + Two(date.second) +
           u" " + Text::FromAscii(zone);
}

void MimeMessage::AddStandardHeaders() {
    // These four are added only when absent, so values the caller set win.
    Headers.AddWhenAbsent(u"X-Priority", u"3 (Normal)");
    Headers.AddWhenAbsent(u"X-MSMail-Priority", u"Normal");
    Headers.AddWhenAbsent(u"X-Mailer", u"Wendrel E-Mail");
    Headers.AddWhenAbsent(u"Importance", u"Normal");
    // Date, Subject, To, Cc and From are always rewritten from the message's fields, so a value
    // put in Headers under those names is overwritten; Bcc never becomes a header.
    Headers.Replace(u"Date", MailDateText(Date, ZoneOffset));
    Headers.Replace(u"Subject", Subject);
    Headers.Replace(u"To", AddressList(To));
    Headers.Replace(u"Cc", AddressList(Cc));
    Headers.Replace(u"From", OneAddress(From));
}

int ChooseTransferEncoding(const std::string& bytes) {
    std::size_t n = bytes.size();
    if (n == 0) return kEncoding7Bit;
    std::size_t printable = 0, other = 0, lineStart = 0;
    bool longLine = false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        // Tab, LF, CR and 32 to 126 count as printable; every other byte counts against it.
        if (b == 9 || b == 10 || b == 13 || (b >= 32 && b <= 126)) {
            ++printable;
        } else {
            ++other;
        }
        if (b == 13) {
            // Only lines ended by a CR are measured; the stretch counted includes the LF that
            // opens the line.
            if (i - lineStart > 77) longLine = true;   // i - s - 1 > 76
            lineStart = i + 1;
        }
    }
    // 100 bytes with 11 others give 89 and base64; with 10 others they give 90 and fall through.
    if (printable * 100 / n < 90) return kEncodingBase64;
    if (longLine) return kEncodingQuotedPrintable;
    return other > 0 ? kEncoding8Bit : kEncoding7Bit;
}

Text ForceSevenBit(const Text& text) {
    Text out = text;
    for (int i = 0; i < out.GetLength(); ++i) {
        // Only units above 126 are replaced; control characters stay.
        if (out[i] > 126) out.SetAt(i, u'?');
    }
    return out;
}

Text WrapLines(const Text& text, int width) {
    constexpr std::u16string_view kBreaks = u" -;.,?!";
    std::u16string out;
    out.reserve(text.size() + text.size() / 60 * 2);
    std::u16string_view all = text.view();
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t cr = all.find(u'\r', pos);
        bool endedByCr = cr != std::u16string_view::npos;
        // Lines are split at each CR, with a following LF taken as part of the same line end, and
        // every end is written back as CR LF.
        std::u16string_view line = all.substr(pos, endedByCr ? cr - pos : std::u16string_view::npos);
        pos = endedByCr ? cr + 1 : all.size();
        if (endedByCr && pos < all.size() && all[pos] == u'\n') ++pos;
        bool anyBreak = line.find_first_of(kBreaks) != std::u16string_view::npos;
        while (line.size() > static_cast<std::size_t>(width)) {
            std::size_t cut = static_cast<std::size_t>(width);
            if (anyBreak) {
                // Width 10 and "abc def ghijk": the last break within "abc def gh" is the space at
                // 7, so "abc def " stays on the first line and "ghijk" goes to the next; a line
                // with no break character is cut hard at width.
                std::size_t last = line.substr(0, cut).find_last_of(kBreaks);
                if (last != std::u16string_view::npos) cut = last + 1;
            }
            out += line.substr(0, cut);
            out += u"\r\n";
            line.remove_prefix(cut);
        }
        out += line;
        if (endedByCr) out += u"\r\n";
    }
    return Text(std::move(out));
}

Text EncodeQuotedPrintable(const std::string& bytes) {
    std::string escaped;
    escaped.reserve(bytes.size() * 3 / 2);
    for (unsigned char b : bytes) {
        // Bytes from the first zero on are dropped.
        if (b == 0) break;
        // "=", bytes above 126 and control bytes other than tab, LF and CR become "=XX".
        if (b == '=' || b > 126 || (b < 32 && b != 9 && b != 10 && b != 13)) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "=%2.2X", b);
            escaped += hex;
        } else {
            escaped += static_cast<char>(b);
        }
    }
    std::string out;
    std::size_t pos = 0;
    while (pos < escaped.size()) {
        std::size_t cr = escaped.find('\r', pos);
        bool endedByCr = cr != std::string::npos;
        std::string line = escaped.substr(pos, endedByCr ? cr - pos : std::string::npos);
        pos = endedByCr ? cr + 1 : escaped.size();
        if (endedByCr && pos < escaped.size() && escaped[pos] == '\n') ++pos;
        for (bool again = true; again;) {
            again = false;
            while (line.size() >= 77) {
                // The cut avoids splitting an escape: "=" at 73 or 74 moves the cut before it, so
                // each output line with its soft-break "=" stays at most 76 characters; lines of
                // 76 or fewer are not cut.
                std::size_t cut = line[74] == '=' ? 74 : line[73] == '=' ? 73 : 75;
                out += line.substr(0, cut) + "=\r\n";
                line.erase(0, cut);
            }
            // A trailing space or tab is escaped so line-end stripping cannot lose it; that
            // lengthens the line, so wrapping runs again.
            if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
                line = line.substr(0, line.size() - 1) + (line.back() == ' ' ? "=20" : "=09");
                again = true;
            }
        }
        out += line;
        if (endedByCr) out += "\r\n";
    }
    // After escaping every byte is 7-bit, so Latin-1 widening keeps them one to one.
    return Text::FromLatin1(out);
}

Text EncodeBody(int code, const std::string& bytes, Text& encodingName) {
    // The automatic choice looks at every byte, including those after a zero byte.
    if (code == kEncodingAutomatic) code = ChooseTransferEncoding(bytes);
    // The text encodings see the bytes only up to the first zero, with line ends made CR LF;
    // base64 below encodes the original bytes whole.
    std::string upToZero = WithCrLfLineEnds(std::string_view(bytes).substr(0, bytes.find('\0')));
    Text encoded;
    switch (code) {
        case kEncoding7Bit:
            encodingName = u"7bit";
            encoded = WrapLines(ForceSevenBit(WidenAnsi(upToZero)), 76);
            break;
        case kEncoding8Bit:
            encodingName = u"8bit";
            encoded = WrapLines(WidenAnsi(upToZero), 76);
            break;
        case kEncodingQuotedPrintable:
            encodingName = u"quoted-printable";
            encoded = EncodeQuotedPrintable(upToZero);
            break;
        case kEncodingBase64: {
            encodingName = u"base64";
            Base64Codec codec;
            codec.Encode(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            encoded = WrapLines(Text::FromLatin1(std::string_view(codec.EncodedData(), codec.EncodedLength())), 76);
            break;
        }
        // An unknown code gives no encoding name and the text unwrapped.
        default:
            encodingName.Empty();
            encoded = WidenAnsi(upToZero);
            break;
    }
    // Dot-stuffing is applied to every encoding's result.
    return DotStuff(std::move(encoded));
}

Text ContentTypeForFileName(const Text& fileName) {
    // The extension starts at the first dot: "a.tar.gz" gives ".tar.gz", which matches nothing;
    // "report.PDF" matches ".pdf" because the compare ignores case.
    int dot = fileName.Find(u'.');
    if (dot >= 0) {
        Text extension = fileName.Mid(dot);
        for (const ExtensionType& row : kContentTypes) {
            if (extension.EqualsNoCase(row.extension)) return row.contentType;
        }
    }
    return u"application/octet-stream";
}

// Returns an error text, or an empty text on success; text holds the full message, or what was
// built up to an error.
Text MimeMessage::BuildMimeText(Text& text) {
    text.Empty();
    Text broken = HeaderWithLineBreak(*this);
    if (!broken.IsEmpty()) return u"The mail header \"" + broken + u"\" holds a line break!";
    std::size_t textCount = TextParts.size();
    std::size_t fileCount = Attachments.size();
    // An earlier Content-Type is removed so repeated builds do not pile them up.
    Headers.RemoveAt(Headers.Find(u"Content-Type"));
    Text boundary1, boundary2;
    if (textCount + fileCount > 1) {
        // The tick count makes the boundary change between messages.
        boundary1 = u"CSmtpMsgPart123X456_000_" + Hex8(GetClock().TickCount());
        // The automatic kind is resolved and stored, so a later build keeps it.
        if (MultipartKind == kMultipartAutomatic) MultipartKind = fileCount > 0 ? kMultipartMixed : kMultipartAlternative;
        const char16_t* subtype = MultipartKind == kMultipartMixed         ? u"mixed"
                                  : MultipartKind == kMultipartAlternative ? u"alternative"
                                  : MultipartKind == kMultipartRelated     ? u"related"
                                                                           : u"";
        Headers.Append(u"Content-Type", Text(u"multipart/") + subtype + u";\r\n\tboundary=\"" + boundary1 + u"\"");
    }
    Headers.Replace(u"MIME-Version", u"1.0");
    Headers.RemoveAt(Headers.Find(u"Message-ID"));
    if (!MessageId.IsEmpty()) Headers.Append(u"Message-ID", u"<" + MessageId + u">");
    AddStandardHeaders();
    // The list is written last to first, so From, Cc, To, Subject and Date lead and Content-Type
    // comes last.
    for (int i = Headers.Count() - 1; i >= 0; --i) text += Headers.Name(i) + u": " + Headers.Value(i) + u"\r\n";
    if (!boundary1.IsEmpty()) text += u"\r\nThis is a multipart message in MIME format\r\n";
    // With attachments and several text parts, the texts go into a nested multipart/alternative:
    // plain, HTML and a PDF give mixed{alternative{plain, HTML}, PDF}.
    if (fileCount > 0 && textCount > 1 && !boundary1.IsEmpty()) {
        boundary2 = u"CSmtpMsgPart123X456_001_" + Hex8(GetClock().TickCount());
        text += u"\r\n--" + boundary1 + u"\r\nContent-Type: multipart/alternative;\r\n\tboundary=\"" + boundary2 +
                u"\"\r\n";
    }
    for (const MimeTextPart& part : TextParts) {
        // A single part has no boundary, so its part headers continue the message headers
        // directly.
        if (!boundary2.IsEmpty() || !boundary1.IsEmpty()) {
            text += u"\r\n--" + (boundary2.IsEmpty() ? boundary1 : boundary2) + u"\r\n";
        }
        text += u"Content-Type: " + part.ContentType;
        if (IsTextType(part.ContentType)) text += u";\r\n\tcharset=\"" + part.Charset + u"\"";
        text += u"\r\n";
        Text name;
        // The content is narrowed back to bytes before encoding.
        Text encoded = EncodeBody(part.TransferEncoding, NarrowAnsi(part.Content), name);
        text += u"Content-Transfer-Encoding: " + name;
        if (!part.ContentId.IsEmpty()) text += u"\r\nContent-ID: <" + part.ContentId + u">";
        text += u"\r\n\r\n" + encoded;
    }
    if (!boundary2.IsEmpty()) text += u"\r\n--" + boundary2 + u"--\r\n";
    for (const MimeBodyPart& part : Attachments) {
        std::string bytes;
        bool opened = false;
        int error = ReadFileBytes(part.FilePath, bytes, &opened);
        if (!opened) {
            // Failing to open an attachment ends the build with this text; failing to read it
            // after opening only skips it below.
            return u"Error opening file \"" + part.FilePath + u"\"!\r\n" + Text::FromUtf8(std::strerror(error));
        }
        // A file that opens but cannot be read is left out of the message.
        if (error != 0) continue;
        if (!boundary1.IsEmpty()) text += u"\r\n--" + boundary1 + u"\r\n";
        Text shown = part.ShownName();
        Text type = part.ContentType.IsEmpty() ? ContentTypeForFileName(shown) : part.ContentType;
        text += u"Content-Type: " + type;
        if (IsTextType(type)) text += u";\r\n\tcharset=\"" + part.Charset + u"\"";
        text += u";\r\n\tname=\"" + shown + u"\"\r\n";
        Text name;
        // Attachment bytes are encoded as read, without narrowing.
        Text encoded = EncodeBody(part.TransferEncoding, bytes, name);
        text += u"Content-Transfer-Encoding: " + name + u"\r\n";
        text += Text(u"Content-Disposition: ") + (part.Inline ? u"inline" : u"attachment") + u";\r\n\tfilename=\"" +
                shown + u"\"";
        if (!part.ContentId.IsEmpty()) text += u"\r\nContent-ID: <" + part.ContentId + u">";
        text += u"\r\n\r\n" + encoded;
    }
    // The outer boundary is closed only when one was opened.
    if (!boundary1.IsEmpty()) text += u"\r\n--" + boundary1 + u"--\r\n";
    return Text();
}

}  // namespace wc::mail
