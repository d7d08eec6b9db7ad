// The one-shot services of the server host on an online link: start,
// terminate and list programs ("20", "24", "26"), run a shell command
// ("28") and the date and time request ("32") that tests a profile's
// connection. Each is a whole session on a link of its own.
#include <algorithm>

#include "comms/online_server_link.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/terminal_identifier.h"
#include "foundation/text_fields.h"
#include "platform/clock.h"

namespace wc::link {

namespace {

// Separates the four fields of the shell command request.
constexpr char16_t kSeparator = u'\x08';
// Pause between sending "90" and hanging up the link.
constexpr std::uint32_t kEndOfSessionWaitMs = 500;

// Uses an empty identifier when the device provides none.
Text ComputedIdentifier() {
    std::optional<Text> identifier = GetDeviceIdentifier(u"3.0.0");
    return LinkIdentifierOf(identifier ? *identifier : Text());
}

}  // namespace

// The identifier is padded on the left with zeros, trailing spaces are trimmed, and the last 14
// characters are kept. "ABC" gives "00000000000ABC", an empty identifier gives fourteen zeros, and
// a longer one keeps its last 14.
Text LinkIdentifierOf(const Text& deviceIdentifier) {
    Text padded = u"00000000000000" + deviceIdentifier;
    padded.TrimRight();
    return padded.Right(14);
}

// Identifies with the given product code and the computed identifier, then sends one request and
// checks its answer code. Results 1 and other identification codes return as they are, and -1 to
// -3 hang up. On 0 the link stays up for EndService or ServiceRefused.
int OnlineServerLink::ServiceExchange(const OnlineLinkSettings& link, const Text& productCode,
                                      std::string_view code, const Text& payload, std::u16string_view answerCode,
                                      Text& answer) {
    columnHeader_.Empty();
    OnlineLinkSettings settings = link;
    settings.productCode = productCode;
    settings.deviceIdentifier = ComputedIdentifier();
    StoreParameters(settings);
    int identified = Identify();
    if (identified == 1) return 1;
    ResetIdleTimer();
    if (identified != 0) return identified;
    if (!SendServerRequest(code, payload, 1)) {
        HangUpLink();
        return -1;
    }
    if (!ReadAnswer()) {
        HangUpLink();
        return -2;
    }
    if (!channel_.AnswerIs(answerCode)) {
        HangUpLink();
        return -3;
    }
    answer = channel_.AnswerUtf8Text();
    return 0;
}

// Always returns 0, whether or not "90" was sent.
int OnlineServerLink::EndService() {
    SendServerRequest("90", Text(), 1);
    GetClock().Sleep(kEndOfSessionWaitMs);
    HangUpLink();
    return 0;
}

// The link is hung up after a refusal too: nothing more is said on it, and
// an open port or socket would otherwise wait for the link's destruction.
int OnlineServerLink::ServiceRefused(const Text& text, Text& out) {
    out = text;
    HangUpLink();
    return -4;
}

int OnlineServerLink::RunApplication(const OnlineLinkSettings& link, bool resultWanted, int number,
                                     const Text& program, Text& out) {
    Text answer;
    // For true, 7 and "calc" the payload is "10000000007calc".
    Text payload = Text(resultWanted ? u"1" : u"0") + ZeroPadNumber(number, 10) + program;
    if (int failed = ServiceExchange(link, u"WC40", "20", payload, u"21", answer)) return failed;
    // A leading "0" marks a refusal whose message follows. Otherwise the first character is
    // dropped.
    if (answer.StartsWith(u"0")) return ServiceRefused(answer.Mid(1), out);
    if (resultWanted) out = answer.Mid(1);
    return EndService();
}

int OnlineServerLink::TerminateApplication(const OnlineLinkSettings& link, const Text& program, Text& out) {
    Text answer;
    if (int failed = ServiceExchange(link, u"WC40", "24", program, u"25", answer)) return failed;
    if (answer.StartsWith(u"0")) return ServiceRefused(answer.Mid(1), out);
    out.Empty();
    return EndService();
}

int OnlineServerLink::ListRunningApplications(const OnlineLinkSettings& link, const Text& request, Text& out) {
    Text answer;
    // This service identifies with the product code "9263" rather than "WC40".
    if (int failed = ServiceExchange(link, u"9263", "26", request, u"27", answer)) return failed;
    if (answer.StartsWith(u"0")) return ServiceRefused(answer.Mid(1), out);
    out = answer.Mid(1);
    return EndService();
}

int OnlineServerLink::RunShellCommand(const OnlineLinkSettings& link, const Text& text1, const Text& text2,
                                      const Text& text3, const Text& text4, Text& out) {
    const Text s(1, kSeparator);
    Text answer;
    if (int failed = ServiceExchange(link, u"WC40", "28", text1 + s + text2 + s + text3 + s + text4, u"29", answer)) {
        return failed;
    }
    // The first field of the answer must be "OK", and the second carries the refusal message.
    if (GetFieldByChar(answer, 0, kSeparator) != u"OK") return ServiceRefused(GetFieldByChar(answer, 1, kSeparator), out);
    out.Empty();
    return EndService();
}

// Opens the link directly, unencrypted and without Identify, using an empty product code and
// identifier. Results 1 to 6 match the messages in TestServerConnection. Once the request is sent,
// each path hangs up the link.
int OnlineServerLink::RequestServerDateTime(const OnlineLinkSettings& link, Text& out) {
    columnHeader_.Empty();
    OnlineLinkSettings settings = link;
    settings.encrypted = false;
    settings.productCode.Empty();
    settings.deviceIdentifier.Empty();
    StoreParameters(settings);
    switch (settings.linkType) {
        case kLinkCom:
            if (!OpenComPort()) return 2;
            break;
        case kLinkGsm:
            if (!OpenComPort()) return 2;
            if (channel_.DialGsmModem() != 0) return 3;
            break;
        case kLinkTcp:
        case kLinkBluetooth:
            if (!channel_.ConnectLinkSocket(settings.linkType == kLinkBluetooth)) return 2;
            break;
        default: return 1;
    }
    ResetIdleTimer();
    if (!SendServerRequest("32", u"DATETIME", 0)) {
        HangUpLink();
        return 4;
    }
    if (!ReadAnswer()) {
        HangUpLink();
        return 5;
    }
    if (!channel_.AnswerIs(u"33")) {
        HangUpLink();
        return 6;
    }
    out = channel_.AnswerAnsiText();
    HangUpLink();
    return 0;
}

Text TestServerConnection(const OnlineLinkSettings& link, Text& answer) {
    OnlineLinkSettings settings = link;
    // Trailing spaces are trimmed from the text settings before the test.
    for (Text* text : {&settings.server, &settings.phone, &settings.serial.parity, &settings.flow, &settings.clientText}) {
        text->TrimRight();
    }
    OnlineServerLink server;
    static constexpr const char16_t* kMessages[] = {
        u"",
        u"Invalid parameter!",
        u"Unable to connect!",
        u"Unable to establish GSM connection!",
        u"Error sending request!",
        u"Error receiving answer!",
        u"Invalid answer!",
    };
    int result = server.RequestServerDateTime(settings, answer);
    // Result 0 gives empty text, and any result outside 0 to 6 gives "Unknown error!".
    return result >= 0 && result <= 6 ? Text(kMessages[result]) : Text(u"Unknown error!");
}

}  // namespace wc::link
