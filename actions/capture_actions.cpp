// The network capture: 97 configures and starts the capture drivers (the
// text between a start tag and an end tag arrives character by character as
// message 1029, and the form stores it into a variable and runs its Monitor
// event), and can wait for one capture itself; 98 stops the drivers. The
// drivers are reached through the form's stream-driver calls; where the
// system has none, 97 fails with the reason ("Error loading netlog!").
//
// A waiting 97 handles the page's messages while it waits, so the
// characters that complete the capture reach the form during the wait.
#include <cstdint>
#include <vector>

#include "actions/action_families.h"
#include "forms/capture_drivers.h"
#include "forms/capture_line.h"
#include "forms/form_dialog.h"
#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "platform/clock.h"

namespace wc {

namespace {

constexpr int kCaptureWaitStepMs = 250;

// The configuration codes sent after the start, with their error ids for
// the UTF-16 capture and for every other encoding.
struct ConfigurationStep {
    int code;
    const char16_t* wideId;
    const char16_t* narrowId;
};
constexpr ConfigurationStep kStartTagStep{102, u"1.366", u"1.370"};
constexpr ConfigurationStep kEndTagStep{103, u"1.367", u"1.371"};
constexpr ConfigurationStep kEncodingStep{104, u"1.368", u"1.372"};
constexpr ConfigurationStep kOptionStep{106, u"1.369", u"1.373"};

// A tag as the driver reads it in the capture's encoding, with its size.
std::vector<std::uint8_t> TagBytes(const Text& tag, int encoding) {
    std::string bytes;
    if (encoding == 2) {
        for (char16_t unit : tag.str()) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        bytes += '\0';   // the first byte of the 16-bit zero
    } else if (encoding == 4) {
        bytes = ToUtf8(tag) + '\0';
    } else if (encoding == 5) {
        bytes = ToUtf7(tag) + '\0';
    } else {
        bytes = TextToAnsiBuffer(tag, true) + '\0';
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> LittleEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

void StopDrivers() {
    Text ignored;
    LoadNetlogLibrary(2, {}, ignored);
    LoadCxportLibrary(1001, ignored);
}

// 97
int StartNetworkCaptureAction(ActionCallReader& action) {
    // A list without an eighth piece reads its option as 1.
    const Text& parameters = action.Parameters();
    std::vector<Text> pieces = action.Pieces(8);
    int given = 1;
    for (char16_t unit : parameters.str()) given += unit == ActionCallReader::kPieceSeparator;
    if (given < 8) pieces[static_cast<std::size_t>(given)] = u"1";
    action.EvaluateArithmetic(pieces[0]);
    Text startTag = DecodeCharCodes(action.EvaluateText(pieces[1]));
    Text endTag = DecodeCharCodes(action.EvaluateText(pieces[2]));
    bool wait = TextToInt(pieces[3]) == 1;
    int waitSeconds = action.EvaluateInt(pieces[4]);
    int encoding = action.EvaluateInt(pieces[5]);
    Text target = pieces[6];
    std::uint8_t option = action.EvaluateArithmetic(pieces[7]) == u"1" ? 1 : 0;
    if (!wait) waitSeconds = 0;

    CaptureLineState& capture = CaptureLine();
    capture.reference = target;
    capture.wait = wait;
    capture.characterMode = encoding;
    if (startTag.IsEmpty() || endTag.IsEmpty()) {
        action.Fail(-1201, u"Start and End Tags must be different from \"\"!", u"1.355");
        return 0;
    }
    if (startTag == endTag) {
        action.Fail(-1201, u"Start and End Tags must be different!", u"1.356");
        return 0;
    }
    capture.buffer.Empty();
    capture.lineComplete = false;

    Text error;
    if (!LoadCxportLibrary(1000, error)) {
        action.Fail(-1202, u"Error loading netlog!\n" + error, u"1.363");
        return 0;
    }
    if (!LoadNetlogLibrary(1, {}, error)) {
        action.Fail(-1203, u"Error starting netlog!\n" + error, u"1.364");
        return 0;
    }
    CMyFormDlg* form = AsForm(action.Form());
    auto window = form ? static_cast<std::uint32_t>(static_cast<std::uintptr_t>(form->Handle())) : 0u;
    if (!LoadNetlogLibrary(101, LittleEndian32(window), error)) {
        action.Fail(-1204, u"Error configuring netlog!\n" + error, u"1.365");
        return 0;
    }
    struct Configuration {
        const ConfigurationStep& step;
        std::vector<std::uint8_t> input;
    };
    const Configuration configuration[] = {
        {kStartTagStep, TagBytes(startTag, encoding)},
        {kEndTagStep, TagBytes(endTag, encoding)},
        {kEncodingStep, LittleEndian32(static_cast<std::uint32_t>(encoding))},
        {kOptionStep, {option}},
    };
    for (const Configuration& c : configuration) {
        if (!LoadNetlogLibrary(c.step.code, c.input, error)) {
            action.Fail(-1204, u"Error configuring netlog!\n" + error, encoding == 2 ? c.step.wideId : c.step.narrowId);
            return 0;
        }
    }

    if (wait) {
        std::int64_t start = GetClock().NowUnixMillis() / 1000;
        while (!capture.lineComplete && GetClock().NowUnixMillis() / 1000 - start <= waitSeconds) {
            if (form) PumpMessages(form->Handle());
            if (capture.lineComplete) break;
            GetClock().Sleep(kCaptureWaitStepMs);
        }
        // The text as received, one character per received unit.
        if (capture.lineComplete) action.Assign(target, capture.buffer, VariableStore::kText);
        StopDrivers();
    }
    action.Succeed();
    return 0;
}

// 98: the error record is left as it is.
int StopNetworkCaptureAction(ActionCallReader&) {
    StopDrivers();
    GetClock().Sleep(kCaptureWaitStepMs);
    return 0;
}

constexpr ActionRoutineEntry kCaptureActions[] = {
    {97, StartNetworkCaptureAction,
     {u"Start a network capture",
      u"piece 1 (number, not used) · start tag (text; <n> codes decoded) · end tag (text; <n> codes decoded) · wait "
      u"(as written: 1 waits for one capture) · wait time in seconds (number) · encoding (number: 2 UTF-16, 4 "
      u"UTF-8, 5 UTF-7, else the ANSI code page) · reference for the captured text (as written) · option (number: 1 "
      u"on, else off); the piece after the last one given reads as 1, so a list of seven pieces turns the option on",
      u"starts and configures the capture drivers; each text they find between the tags then goes into the "
      u"reference and raises the page's Monitor event; with wait, waits up to the wait time for one capture, stores "
      u"it into the reference without the event and stops the drivers (a wait without a capture stores nothing and "
      u"succeeds)",
      u"-1201 \"Start and End Tags must be different from \"\"!\" 1.355 (a tag is empty); -1201 \"Start and End "
      u"Tags must be different!\" 1.356; -1202 \"Error loading netlog!\\n<the driver's text>\" 1.363; -1203 "
      u"\"Error starting netlog!\\n<the driver's text>\" 1.364; -1204 \"Error configuring netlog!\\n<the driver's "
      u"text>\" 1.365 (the page's window), 1.366, 1.370 (the start tag, UTF-16 and other encodings), 1.367, 1.371 "
      u"(the end tag), 1.368, 1.372 (the encoding), 1.369, 1.373 (the option)"}},
    {98, StopNetworkCaptureAction,
     {u"Stop the network capture",
      u"(none)",
      u"stops the capture drivers; ERRORCODE keeps its value",
      u"none"}},
};

}  // namespace

void RegisterCaptureActions() { RegisterActionFamily(kCaptureActions); }

}  // namespace wc
