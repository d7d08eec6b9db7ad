// The web request actions: 270 calls a SOAP or plain-XML web service and maps
// values of its XML answer into references, 279 sends an HTTP request with
// any of nine methods. Both read their pieces into one exchange request,
// run it directly (comms/web) or relayed by the communication server through
// a synchronisation profile ("SYN(n)"), store the answer, the raw headers,
// the status code and its text, and may treat a status outside 200 to 299
// as an error.
//
// Stored passwords (the server's and the client certificate's) are
// deciphered with the stored-password key of the secrets file before they
// are evaluated. The server's certificate is checked as the terminal's TLS
// settings say; only the action's own ignore switch passes over its
// problems.
#include <exception>

#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "actions/server_request_pieces.h"
#include "comms/web/http_exchange.h"
#include "forms/form_dialog.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "foundation/variable_store.h"
#include "foundation/xml_text.h"
#include "shell/application_of.h"
#include "sync/server_commands.h"
#include "sync/sync_progress_dialog.h"

namespace wc {

namespace {

using web::HttpCaller;
using web::HttpExchangeRequest;
using web::HttpExchangeResult;

// Separates the mapping entries of 270. Within each entry, kMappingFieldSeparator splits the path,
// the reference and the text flag.
constexpr char16_t kMappingSeparator = u'\x0004';
constexpr char16_t kMappingFieldSeparator = u'\x0005';
// Switch pieces count as on only when they equal 1; any other number means off.
constexpr int kSwitchOn = 1;
// A method code of -2 makes 279 succeed at once, without sending anything.
constexpr int kEndBrowserSession = -2;
// The text of a caught exception is cut to this many characters before it goes into the failure
// message.
constexpr int kGeneralExceptionLimit = 1024;

// The ids of one action's own failures.
struct ActionIds {
    // Ends in a semicolon so that appending the relay's own id gives an id such as "1.892;<relay
    // id>".
    const char16_t* relay;      // followed by the relay's own id
    const char16_t* status;
    const char16_t* exception;
};
// The error ids of action 270; the tables below quote the same values.
constexpr ActionIds kWebServiceIds{u"1.892;", u"1.1747", u"1.2253"};
// The error ids of action 279.
constexpr ActionIds kHttpRequestIds{u"1.917;", u"1.1746", u"1.2252"};

// Where the four results go.
struct ResultReferences {
    Text answer;
    Text headers;
    Text status;
    Text statusText;
};

// 279's method codes.
struct MethodRow {
    int code;
    const char16_t* verb;
};
// Codes 2 to 9 are the only methods listed. Every other code falls back to GET in VerbOf.
constexpr MethodRow kMethods[] = {
    {2, u"POST"}, {3, u"PUT"}, {4, u"DELETE"}, {5, u"PATCH"}, {6, u"HEAD"}, {7, u"CONNECT"}, {8, u"OPTIONS"},
    {9, u"TRACE"},
};

// Searches the table in order. For example, 5 gives PATCH, while 0 or 1 gives GET. SendHttpRequest
// handles -2 before it calls this function.
Text VerbOf(int method) {
    for (const MethodRow& row : kMethods) {
        if (row.code == method) return row.verb;
    }
    return u"GET";
}

Text StoredPassword(ActionCallReader& action) {
    // Deciphers the raw piece with the stored-password key first and only then evaluates the
    // result. The piece therefore holds enciphered text, not an expression.
    return action.EvaluateText(DecipherText(action.NextPiece(), StoredPasswordKey()));
}

// The URL's scheme and the port piece; the pins make the request secure.
void ApplyUrlAndPort(HttpExchangeRequest& request, const Text& url, int port) {
    // Any pin makes the request secure, even for a URL without a secure scheme. Both actions call
    // this only after ReadProjectAndCertificatePieces; called earlier, the pins would still be
    // empty.
    request.secure = web::IsSecureUrl(url) || !request.pin1.IsEmpty() || !request.pin2.IsEmpty();
    // A port of 0 is replaced by the scheme's default, which the action tables give as 443 for
    // secure requests and 80 otherwise.
    request.port = web::DefaultedPort(port, request.secure);
}

// The relay profile and window, the three result references after the
// answer's, the status check (returned), the time-out and the ignore switch:
// the same run of pieces in both actions.
int ReadRelayAndResultPieces(ActionCallReader& action, HttpExchangeRequest& request, ResultReferences& references) {
    // The pieces are read one after another, so the order of these statements is the piece layout;
    // swapping any two shifts every later piece. RunHttpExchange takes a profile number of 0 or
    // less as the direct road.
    request.relayProfile = TextToInt(SyncProfileNumber(action.NextPiece()));
    request.relaySilent = action.NextInt() == kSwitchOn;
    references.headers = action.NextPiece();
    references.status = action.NextPiece();
    references.statusText = action.NextPiece();
    // The status check is returned rather than stored on the request, because StatusRefused
    // applies it only after the exchange.
    const int statusCheck = action.NextInt();
    request.timeoutMs = action.NextInt();
    request.ignoreCertificateErrors = action.NextInt() == kSwitchOn;
    return statusCheck;
}

// The project of the relay profile, the client certificate and the pins.
void ReadProjectAndCertificatePieces(ActionCallReader& action, HttpExchangeRequest& request) {
    // Reads the PRJ(alias) piece that selects the relay profile's project.
    request.relayTablePrefix = ProjectSelectorPrefix(action, action.NextPiece());
    request.clientCertificateFile = action.NextText();
    // The client certificate's password is deciphered the same way as the server password.
    request.clientCertificatePassword = StoredPassword(action);
    request.pin1 = web::NormalisedPin(action.NextText());
    request.pin2 = web::NormalisedPin(action.NextText());
}

// The relayed road: the server command through the profile, with the form
// taking its full-screen state back after a shown relay.
bool RunRelayed(ActionCallReader& action, const HttpExchangeRequest& request, HttpCaller caller,
                const ActionIds& ids, HttpExchangeResult& result) {
    // Carries over only the fields the relay needs. Host, path, port and verb must already be set
    // when RunHttpExchange is called.
    link::RelayedHttpRequest relayed;
    relayed.host = request.host;
    relayed.objectPath = request.path;
    relayed.port = request.port;
    relayed.user = request.user;
    relayed.password = request.password;
    relayed.method = request.verb;
    relayed.headers = request.headers;
    relayed.body = request.body;
    // The same encoding number is translated according to which action calls.
    relayed.bodyEncoding = web::RelayEncodingCode(request.bodyEncoding, caller);
    relayed.secure = request.secure;
    relayed.timeoutMs = request.timeoutMs;

    // The progress dialog runs the server command for the profile; a hidden relay shows no window.
    SyncProgressDialog context;
    context.app = &ApplicationOf(action.Form());
    context.profileNumber = IntToText(request.relayProfile);
    context.hidden = request.relaySilent;
    context.owningForm = &action.Form();
    link::RelayedHttpResponse response;
    bool done = RunHttpRequestCommand(context, relayed, response, request.relayTablePrefix);
    // After a relay that was shown, the form returns to full screen whether the command succeeded
    // or not. A hidden relay leaves the form as it was.
    if (!request.relaySilent) {
        if (CMyFormDlg* form = AsForm(action.Form())) form->SetFullScreen(true);
    }
    if (!done) {
        // The error id joins the action's relay prefix and the relay's own id.
        action.Fail(context.error.code, context.error.message, ids.relay + context.error.id);
        return false;
    }
    result.responseText = response.body;
    result.rawHeaders = response.headers;
    // A status of 0 from the relay is reported as 200, so an enabled status check passes it.
    result.statusCode = response.status != 0 ? response.status : 200;
    result.statusText = response.statusText;
    // Only the web-service call fills responseBytes, because only MapAnswer parses them as UTF-8.
    if (caller == HttpCaller::kWebServiceCall) result.responseBytes = ToUtf8(response.body);
    return true;
}

// The exchange by its road; on failure the error record is set.
bool RunHttpExchange(ActionCallReader& action, HttpExchangeRequest& request, HttpCaller caller, const ActionIds& ids,
                     HttpExchangeResult& result) {
    // A positive profile number takes the relayed road. The TLS trust settings and the answer
    // limit are read only for direct exchanges.
    if (request.relayProfile > 0) return RunRelayed(action, request, caller, ids, result);
    const Text& programFolder = ApplicationOf(action.Form()).ProgramFolder;
    request.trust = net::ReadTlsTrust(programFolder);
    request.answerLimit = web::ReadHttpAnswerLimit(programFolder);
    web::HttpExchangeFailure failure;
    if (web::RunDirectHttpExchange(request, caller, result, failure)) return true;
    // The failure becomes a code, a message and an id that depend on the caller. For example,
    // failing to open the connection gives 1.887 for 270 but 1.912 for 279.
    web::HttpFailureRecord record = web::DescribeHttpFailure(failure, caller);
    action.Fail(record.code, record.message, record.errorId);
    return false;
}

// The status code is stored as a number and the other three values as text.
void StoreResults(ActionCallReader& action, const ResultReferences& references, const HttpExchangeResult& result) {
    action.Assign(references.answer, result.responseText, VariableStore::kText);
    action.Assign(references.headers, result.rawHeaders, VariableStore::kText);
    action.Assign(references.status, IntToText(result.statusCode), VariableStore::kNumeric);
    action.Assign(references.statusText, result.statusText, VariableStore::kText);
}

// True (with the error set) when the check is on and the status is not 2xx.
bool StatusRefused(ActionCallReader& action, int check, const HttpExchangeResult& result, const ActionIds& ids) {
    // A check other than 1 never refuses. With the check on, 204 passes but 302 fails with the
    // message "…302: <status text>". StoreResults has already run, so the references keep the
    // answer even then.
    if (check != kSwitchOn || (result.statusCode >= 200 && result.statusCode <= 299)) return false;
    action.Fail(-1904,
                u"Server answered with an error!\r\n" + IntToText(result.statusCode) + u": " + result.statusText,
                ids.status);
    return true;
}

// Runs a routine's body; anything it throws ends the action as the device's
// guard reported it.
void Guarded(ActionCallReader& action, const ActionIds& ids, void (*body)(ActionCallReader&)) {
    // Only std::exception is caught and turned into failure -1 with the action's exception id.
    // Anything else thrown leaves this function.
    try {
        body(action);
    } catch (const std::exception& exception) {
        action.Fail(-1, u"General exception:" + Text::FromUtf8(exception.what()).Left(kGeneralExceptionLimit),
                    ids.exception);
    }
}

// --- the answer mapping of 270 ---

enum class StepKind { kNone, kElementXml, kElementContent, kAttribute, kOther };

// Returns the tokens that StringTokenizer yields, in order.
std::vector<Text> Split(const Text& text, char16_t separator) {
    std::vector<Text> parts;
    StringTokenizer tokens(text, separator);
    while (tokens.HasMoreTokens()) parts.push_back(tokens.NextToken());
    return parts;
}

// Compares the keyword as a case-insensitive prefix. "WS_PARNC(x)" therefore also matches WS_PARN,
// so the order of the checks in MappedValue matters.
bool StartsWithKeyword(const Text& text, const char16_t* keyword) {
    Text word(keyword);
    return text.Left(word.GetLength()).EqualsNoCase(word.view());
}

// Where the answer's values are read from: the root for call styles 2 and 3,
// else the SOAP envelope reached through first children; null when there
// is none.
XmlNode* MappingStart(XmlNode* root, bool fromRoot) {
    // Call styles 2 and 3 map from the root as it stands.
    if (!root || fromRoot) return root;
    XmlNode* node = root;
    // Descends through first children until it reaches a node named Envelope or a node with no
    // children. For example, a root named Envelope is returned at once.
    while (!XmlNodeNameText(node, true).EqualsNoCase(u"Envelope") && node->ChildCount() > 0) {
        node = node->Children().front().get();
    }
    // An Envelope without children, or no Envelope at all, yields null, and MapAnswer then assigns
    // nothing.
    bool envelope = XmlNodeNameText(node, true).EqualsNoCase(u"Envelope") && node->ChildCount() > 0;
    return envelope ? node : nullptr;
}

// The value of one result mapping's path, or the not-found value.
Text MappedValue(XmlNode* start, const Text& path, bool fromRoot, const Text& notFound) {
    // An empty path gives the not-found value without walking the tree.
    if (path.IsEmpty()) return notFound;
    XmlNode* node = start;
    StepKind kind = StepKind::kNone;
    Text attribute;
    const std::vector<Text> steps = Split(path, u',');
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Text& step = steps[i];
        // A step "WS_PARN(Item);2" splits into the name part "WS_PARN(Item)" and occurrence 2,
        // which becomes child index 1. A step with no ";n", or with ";0" or ";1", uses index 0.
        int semicolon = step.Find(u';');
        Text namePart = semicolon < 0 ? step : step.Left(semicolon);
        int occurrence = semicolon < 0 ? 0 : TextToInt(step.Mid(semicolon + 1));
        Text name;
        // An attribute step ends the walk, and any steps after it are ignored. When it is the
        // first step, the attribute is read from the start node.
        if (StartsWithKeyword(namePart, u"WS_ATTN")) {
            kind = StepKind::kAttribute;
            attribute = ExtractBetween(u"WS_ATTN(", namePart, u")", true);
            break;
        }
        // WS_PARNC is tested before WS_PARN because the shorter keyword also matches the longer
        // one as a prefix.
        if (StartsWithKeyword(namePart, u"WS_PARNC")) {
            kind = StepKind::kElementContent;
            name = ExtractBetween(u"WS_PARNC(", namePart, u")", true);
        } else if (StartsWithKeyword(namePart, u"WS_PARN")) {
            kind = StepKind::kElementXml;
            name = ExtractBetween(u"WS_PARN(", namePart, u")", true);
        } else {
            // An unrecognised step stops the walk, and the switch below then returns the not-found
            // value.
            kind = StepKind::kOther;
            break;
        }
        // With the root as start, a first step may name the root itself
        // (compared exactly).
        if (i == 0 && fromRoot && XmlNodeNameText(node, true) == name) continue;
        // Searches only the current node's children for the name. A missing child ends the whole
        // path with the not-found value.
        node = FindXmlChild(node, occurrence > 0 ? occurrence - 1 : 0, name, true, false);
        if (!node) return notFound;
    }
    // The kind of the last step read decides the result. For example,
    // "WS_PARN(Body),WS_PARNC(Price)" gives Price's inner text, and "WS_PARN(Body),WS_ATTN(id)"
    // gives Body's id attribute.
    switch (kind) {
        case StepKind::kAttribute: {
            XmlAttribute* found = FindXmlAttribute(node, attribute);
            return found ? XmlAttributeValueText(found) : notFound;
        }
        case StepKind::kElementContent:
            return XmlInnerText(node, 0);
        case StepKind::kElementXml:
            return XmlNodeToText(node, 0);
        default:
            return notFound;
    }
}

void MapAnswer(ActionCallReader& action, const std::string& answer, const Text& mappings, bool fromRoot,
               const Text& notFound) {
    // Parses the UTF-8 bytes of the answer, not the decoded text.
    XmlDocument document(std::string_view(answer.data(), answer.size()));
    XmlNode* start = MappingStart(document.Root(), fromRoot);
    if (!start) return;
    for (const Text& mapping : Split(mappings, kMappingSeparator)) {
        std::vector<Text> fields = Split(mapping, kMappingFieldSeparator);
        // Pads a short entry with empty fields. A bare path still maps, and its empty flag stores
        // the value as a number.
        fields.resize(3);
        Text value = MappedValue(start, fields[0], fromRoot, notFound);
        bool asText = TextToInt(fields[2]) == kSwitchOn;
        action.Assign(fields[1], value, asText ? VariableStore::kText : VariableStore::kNumeric);
    }
}

// 270: the web-service call.
void CallWebService(ActionCallReader& action) {
    HttpExchangeRequest request;
    // The first and third pieces are not used but must still be read to keep the positions of the
    // later pieces.
    action.NextPiece();
    const int callStyle = TextToInt(action.NextPiece());
    action.NextPiece();
    const Text url = action.NextText();
    const int port = action.NextInt();
    request.bodyEncoding = TextToInt(action.NextPiece());
    request.user = action.NextText();
    request.password = StoredPassword(action);
    request.headers = action.NextText();
    request.body = action.NextText();
    const Text mappings = action.NextPiece();
    ResultReferences references;
    references.answer = action.NextPiece();
    const Text notFound = action.NextText();
    // Skips the three unused pieces that come before the relay pieces.
    for (int skipped = 0; skipped < 3; ++skipped) action.NextPiece();
    const int statusCheck = ReadRelayAndResultPieces(action, request, references);
    // One more unused piece lies between the status pieces and the project piece.
    action.NextPiece();
    ReadProjectAndCertificatePieces(action, request);

    ApplyUrlAndPort(request, url, port);
    // Call style 2 is GET from the root, style 3 is POST from the root, and any other style is
    // POST read inside the SOAP envelope.
    const bool fromRoot = callStyle == 2 || callStyle == 3;
    request.verb = callStyle == 2 ? u"GET" : u"POST";
    const Text server = web::WithoutScheme(url);
    // Splits the URL at its first slash after the scheme. For example, "h/p/q" gives the host "h"
    // and the path "/p/q"; with no slash, the path is empty.
    const int slash = server.Find(u'/');
    request.host = slash < 0 ? server : server.Left(slash);
    request.path = slash < 0 ? Text() : server.Mid(slash);

    HttpExchangeResult result;
    // On failure the error is already set; the references are left untouched.
    if (!RunHttpExchange(action, request, HttpCaller::kWebServiceCall, kWebServiceIds, result)) return;
    StoreResults(action, references, result);
    if (StatusRefused(action, statusCheck, result, kWebServiceIds)) return;
    // Mapping runs only after the status check has passed and only when mappings were given.
    if (!mappings.IsEmpty()) MapAnswer(action, result.responseBytes, mappings, fromRoot, notFound);
    action.Succeed();
}

// 279: the generic HTTP request.
void SendHttpRequest(ActionCallReader& action) {
    HttpExchangeRequest request;
    const Text url = action.NextText();
    // Action 279 takes the path as its own piece, so the URL piece supplies only the host.
    request.path = action.NextText();
    const int port = action.NextInt();
    request.bodyEncoding = action.NextInt();
    request.user = action.NextText();
    request.password = StoredPassword(action);
    const int method = action.NextInt();
    request.headers = action.NextText();
    request.body = action.NextText();
    ResultReferences references;
    references.answer = action.NextPiece();
    const int statusCheck = ReadRelayAndResultPieces(action, request, references);
    ReadProjectAndCertificatePieces(action, request);

    ApplyUrlAndPort(request, url, port);
    // All pieces are read before this test, but nothing is sent or stored.
    if (method == kEndBrowserSession) {
        // Every exchange has a session of its own: there is none to end.
        action.Succeed();
        return;
    }
    request.verb = VerbOf(method);
    request.host = web::WithoutScheme(url);
    // Trims a single trailing slash, so "h/" becomes "h" and "h//" becomes "h/".
    if (request.host.GetLength() > 0 && request.host[request.host.GetLength() - 1] == u'/') {
        request.host = request.host.Left(request.host.GetLength() - 1);
    }

    HttpExchangeResult result;
    if (!RunHttpExchange(action, request, HttpCaller::kHttpRequest, kHttpRequestIds, result)) return;
    StoreResults(action, references, result);
    if (!StatusRefused(action, statusCheck, result, kHttpRequestIds)) action.Succeed();
}

// Returns 0 whatever happens; the outcome is reported only through Succeed or Fail.
int WebServiceCallAction(ActionCallReader& action) {
    Guarded(action, kWebServiceIds, CallWebService);
    return 0;
}

int HttpRequestAction(ActionCallReader& action) {
    Guarded(action, kHttpRequestIds, SendHttpRequest);
    return 0;
}

// The parameter texts here describe the piece order that CallWebService and SendHttpRequest read.
// The error ids quoted must match kWebServiceIds and kHttpRequestIds.
constexpr ActionRoutineEntry kWebRequestActions[] = {
    {270, WebServiceCallAction,
     {u"Call a web service",
      u"(not used) · call style (as written: 2 GET and the answer read from its root, 3 POST from the root, else POST "
      u"inside the SOAP envelope) · (not used) · URL (text: http:// or https://, the host, the path from the first /) "
      u"· port (number; 0 is 443 for https, else 80) · body encoding (as written: 2 UTF-7, 3 ANSI, 4 UTF-16, 5 one "
      u"byte per character, else UTF-8; the answer is read as UTF-8) · user name (text) · password (text, stored "
      u"enciphered) · extra headers (text) · body (text: the whole envelope or document) · result mappings (as "
      u"written: entries by U+0004, each a path, a reference and a text flag (1 text, else number) by U+0005; the "
      u"path is steps by commas: WS_PARN(element) gives its XML, WS_PARNC(element) its content, either followed by ;n "
      u"for the n-th, WS_ATTN(attribute) an attribute's value) · reference for the answer · value when a mapping "
      u"finds nothing (text) · three pieces not used · SYN(profile) (relayed through the communication server; "
      u"anything else the direct road) · hidden (number: 1 shows no communication window) · reference for the raw "
      u"headers · reference for the status code · reference for the status text · status check (number: 1 a status "
      u"outside 200 to 299 fails) · time-out (number, ms; 0 the defaults) · ignore certificate errors (number: 1 on) "
      u"· (not used) · PRJ(alias) of the profile · client certificate file (text, .pfx; empty none) · its password "
      u"(text, stored enciphered) · certificate pin 1 (text) · pin 2 (text; a pin makes the request secure, and "
      u"direct requests with a pin are refused: pinning is not done)",
      u"the answer, the raw headers, the status code and the status text into the references (also when the status "
      u"check fails), then the value of each mapping's path in the XML answer into its reference (the not-found value "
      u"when nothing matches); nothing on a failure of the exchange",
      u"-1901 \"Error opening internet!\\r\\n<error text>\" 1.887; -1902 \"Error connecting to server!\\r\\n<error "
      u"text>\" 1.888; -1902 \"Server certificate validation falied!\\r\\nThis Wendrel client is unable to perform "
      u"certificate pinning!\" 1.2342 (a pin given, direct road); -1902 \"Error opening request to "
      u"server!\\r\\n<error text>\" 1.889; -507 \"Error loading client certificate!\\r\\n<why>\" 1.2337; -1903 "
      u"\"Error sending request to server!\\r\\n<error text>\" 1.890; -1904 \"Error reading response!\\r\\n<error "
      u"text>\" 1.891; -1904 \"Server answered with an error!\\r\\n<status code>: <status text>\" 1.1747 (the status "
      u"check); <the relay's code> \"<its message>\" 1.892;<its id>; -1 \"General exception:<what went wrong>\" "
      u"1.2253"}},
    {279, HttpRequestAction,
     {u"Send an HTTP request",
      u"URL or server name (text; http:// or https:// in front) · object path (text) · port (number; 0 is 443 for "
      u"https, else 80) · body encoding (number: 2 UTF-7, 3 ANSI, 4 UTF-16, 5 one byte per character, else UTF-8; the "
      u"answer is read the same way) · user name (text) · password (text, stored enciphered) · method (number: 2 "
      u"POST, 3 PUT, 4 DELETE, 5 PATCH, 6 HEAD, 7 CONNECT, 8 OPTIONS, 9 TRACE, -2 end the browser session, else GET) "
      u"· extra headers (text) · body (text) · reference for the answer · SYN(profile) (relayed through the "
      u"communication server; anything else the direct road) · hidden (number: 1 shows no communication window) · "
      u"reference for the raw headers · reference for the status code · reference for the status text · status check "
      u"(number: 1 a status outside 200 to 299 fails) · time-out (number, ms; 0 the defaults) · ignore certificate "
      u"errors (number: 1 on) · PRJ(alias) of the profile · client certificate file (text, .pfx; empty none) · its "
      u"password (text, stored enciphered) · certificate pin 1 (text) · pin 2 (text; a pin makes the request secure, "
      u"and direct requests with a pin are refused: pinning is not done)",
      u"the answer, the raw headers, the status code and the status text into the references (also when the status "
      u"check fails); method -2 sends nothing and stores nothing (every request has a session of its own); nothing on "
      u"a failure of the exchange",
      u"-1901 \"Error opening internet!\\r\\n<error text>\" 1.912; -1902 \"Error connecting to server!\\r\\n<error "
      u"text>\" 1.913; -1902 \"Server certificate validation falied!\\r\\nThis Wendrel client is unable to perform "
      u"certificate pinning!\" 1.2341 (a pin given, direct road); -1902 \"Error opening request to "
      u"server!\\r\\n<error text>\" 1.914; -507 \"Error loading client certificate!\\r\\n<why>\" 1.2336; -1903 "
      u"\"Error sending request to server!\\r\\n<error text>\" 1.915; -1904 \"Error reading response!\\r\\n<error "
      u"text>\" 1.916; -1904 \"Server answered with an error!\\r\\n<status code>: <status text>\" 1.1746 (the status "
      u"check); <the relay's code> \"<its message>\" 1.917;<its id>; -1 \"General exception:<what went wrong>\" "
      u"1.2252"}},
};

}  // namespace

// Registers both routines, 270 and 279, with their descriptions.
void RegisterWebRequestActions() { RegisterActionFamily(kWebRequestActions); }

}  // namespace wc
