// What the two request actions share besides the transfer itself: the URL,
// port and pin rules, the body encodings and the error record of each
// failure; see http_exchange.h.
#include "comms/web/http_exchange.h"

#include "foundation/code_pages.h"
#include "foundation/ini_file.h"
#include "foundation/numbers.h"

namespace wc::web {

namespace {

// One row per failure kind: the action's error code, the message that leads the error text, and
// the error id for each of the two callers.
struct FailureRow {
    HttpFailureKind kind;
    int code;
    const char16_t* message;  // followed by the error text
    const char16_t* webServiceId;
    const char16_t* httpRequestId;
};

// Each kind has exactly one row, so DescribeHttpFailure finds one match. The pin row has no lead
// message, so its record's message is the failure's text alone.
constexpr FailureRow kFailureRows[] = {
    {HttpFailureKind::kOpen, -1901, u"Error opening internet!\r\n", u"1.887", u"1.912"},
    {HttpFailureKind::kConnect, -1902, u"Error connecting to server!\r\n", u"1.888", u"1.913"},
    {HttpFailureKind::kPin, -1902, u"", u"1.2342", u"1.2341"},
    {HttpFailureKind::kRequest, -1902, u"Error opening request to server!\r\n", u"1.889", u"1.914"},
    {HttpFailureKind::kCertificate, -507, u"Error loading client certificate!\r\n", u"1.2337", u"1.2336"},
    {HttpFailureKind::kSend, -1903, u"Error sending request to server!\r\n", u"1.890", u"1.915"},
    {HttpFailureKind::kRead, -1904, u"Error reading response!\r\n", u"1.891", u"1.916"},
};

constexpr const char16_t* kPinningRefusal =
    u"Server certificate validation falied!\r\nThis Wendrel client is unable to perform certificate pinning!";

// The body up to its first zero character, as the device's zero-terminated
// conversions took it.
Text UpToZero(const Text& text) {
    // Find gives a negative index when the text holds no zero character, and then the whole text
    // is kept.
    int zero = text.Find(u'\0');
    return zero < 0 ? text : text.Left(zero);
}

std::string UpToZeroByte(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

// Example: a send failure of the web-service call gives code -1903, id 1.890 and the send message
// followed by errorText. The generic request gets 1.915 and errorTextWithServer instead.
HttpFailureRecord DescribeHttpFailure(const HttpExchangeFailure& failure, HttpCaller caller) {
    HttpFailureRecord record;
    for (const FailureRow& row : kFailureRows) {
        if (row.kind != failure.kind) continue;
        record.code = row.code;
        record.errorId = caller == HttpCaller::kWebServiceCall ? row.webServiceId : row.httpRequestId;
        // The connection and read failures carry the server's detail; the
        // send failure only for the generic request.
        bool withServer = failure.kind == HttpFailureKind::kConnect || failure.kind == HttpFailureKind::kRead ||
                          (failure.kind == HttpFailureKind::kSend && caller == HttpCaller::kHttpRequest);
        record.message = Text(row.message) + (withServer ? failure.errorTextWithServer : failure.errorText);
    }
    return record;
}

std::size_t ReadHttpAnswerLimit(const Text& programFolder) {
    IniFile ini;
    ini.SetFileName(programFolder + u"\\WClient.ini");
    const int megabytes = TextToInt(ini.ReadValue(u"WConfig", u"HttpAnswerLimitMB", Text()));
    // Example: HttpAnswerLimitMB=16 gives 16 << 20 = 16777216 bytes. A value of 0 or less gives
    // kDefaultHttpAnswerLimit.
    return megabytes > 0 ? static_cast<std::size_t>(megabytes) << 20 : kDefaultHttpAnswerLimit;
}

bool IsSecureUrl(const Text& url) { return url.Left(8).EqualsNoCase(u"https://"); }

std::uint16_t DefaultedPort(int port, bool secure) {
    // Only the low 16 bits count: 8080 stays 8080, 65536 wraps to 0 and takes the default, and -1
    // becomes 65535.
    auto low = static_cast<std::uint16_t>(port & 0xFFFF);
    if (low == 0) return secure ? 443 : 80;
    return low;
}

Text NormalisedPin(const Text& pin) {
    Text normalised = pin;
    normalised.Remove(u':');
    return normalised.MakeUpper();
}

Text WithoutScheme(const Text& url) {
    // An https URL fails this test, because its fifth character is s where this one has a colon,
    // and so it falls through to the second test.
    if (url.Left(7).EqualsNoCase(u"http://")) return url.Mid(7);
    if (url.Left(8).EqualsNoCase(u"https://")) return url.Mid(8);
    return url;
}

Text ServerCertificatePinningFailed(const Text& pin1, const Text& pin2) {
    // Beyond this emptiness test the pins are never read: any non-empty pin gives the refusal.
    if (pin1.IsEmpty() && pin2.IsEmpty()) return Text();
    return kPinningRefusal;
}

std::string EncodeRequestBody(const Text& body, int encoding, HttpCaller caller) {
    switch (encoding) {
        case 2:
            return ToUtf7(body);
        case 3:
            // The zero cut is made twice, on the characters before conversion and again on the
            // converted bytes.
            return UpToZeroByte(TextToAnsiBuffer(UpToZero(body), true));
        case 4: {
            std::string bytes;
            bytes.reserve(static_cast<std::size_t>(body.GetLength()) * 2);
            // Each character goes out low byte first: A (0x0041) gives the bytes 41 00. Zero
            // characters are kept.
            for (int i = 0; i < body.GetLength(); ++i) {
                bytes += static_cast<char>(body[i] & 0xFF);
                bytes += static_cast<char>(body[i] >> 8);
            }
            return bytes;
        }
        case 5: {
            // The generic request sends every character; the web-service
            // call measured the bytes as a zero-terminated string.
            std::string bytes = NarrowCopy(body);
            return caller == HttpCaller::kHttpRequest ? bytes : UpToZeroByte(bytes);
        }
        default:
            // Codes 0, 1 and every other unlisted value land here.
            return ToUtf8(body);
    }
}

Text DecodeAnswerBody(std::string_view bytes, int encoding) {
    // The UTF-7, ANSI and UTF-8 answers end at their first zero byte. The UTF-16 and one-byte
    // cases read every byte, because UTF-16 text has zero bytes in its ASCII characters.
    const std::string_view zeroEnded = bytes.substr(0, bytes.find('\0'));
    switch (encoding) {
        case 2:
            return FromUtf7(zeroEnded.data(), static_cast<int>(zeroEnded.size()));
        case 3:
            return AnsiToText(zeroEnded.data(), static_cast<int>(zeroEnded.size()), true);
        case 4: {
            // An odd last byte is dropped.
            Text text;
            text.str().reserve(bytes.size() / 2);
            // Example: the bytes 41 00 42 00 43 give AB.
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8);
            }
            return text;
        }
        case 5:
            return AnsiToText(bytes.data(), static_cast<int>(bytes.size()), false);
        default:
            return FromUtf8(zeroEnded.data(), static_cast<int>(zeroEnded.size()));
    }
}

// The relay numbers encodings differently: 3 becomes 0, 4 becomes 3, 5 becomes 4, 2 stays 2, and
// anything else is sent as 1. The web-service call always sends 1.
int RelayEncodingCode(int bodyEncoding, HttpCaller caller) {
    if (caller == HttpCaller::kWebServiceCall) return 1;
    switch (bodyEncoding) {
        case 2: return 2;
        case 3: return 0;
        case 4: return 3;
        case 5: return 4;
        default: return 1;
    }
}

}  // namespace wc::web
