// Printing on a printer of the server host: the server holds a device
// context for the client, and every drawing call of the print engine travels
// as one request "62" (its sub-operation and fields, 0x08 between them),
// answered by "63". The session opens with PrintThroughServer (connected and
// identified) and closes with EndRemotePrinting; an image travels as a file
// upload after its request. Between the requests nothing runs on the link.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "comms/online_server_link.h"
#include "foundation/file_compression.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "platform/clock.h"
#include "platform/device_fs.h"

namespace wc::link {

namespace {

// Separates the sub-operation and fields of each "62" request and its answer.
constexpr char16_t kSeparator = u'\x08';
// The compressed image travels as "04" frames of at most this many bytes.
constexpr std::size_t kImageBlockSize = 1000;

// What a sub-operation is called in its failure texts, and its four codes:
// not sent, no answer, wrong answer code, refused by the server.
struct DeviceContextCall {
    int subOperation;
    const char16_t* name;
    int notSent;
    int noAnswer;
    int wrongAnswer;
    int refused;
};

// Entry n-1 belongs to sub-operation n, so CallOf expects 1 to 13 and the entries must keep this
// order. Many sub-operations share codes 101 to 104. DrawImage's 102 and 103 come from
// HdcDrawImage's upload failures instead.
constexpr DeviceContextCall kDeviceContextCalls[] = {
    {1, u"connection", 51, 52, 53, 54},       {2, u"FinishDocument", 61, 62, 63, 64},
    {3, u"GetDeviceCaps", 71, 72, 73, 74},    {4, u"NewPage", 81, 82, 83, 84},
    {5, u"SetFont", 91, 92, 93, 94},          {6, u"SetFont", 101, 102, 103, 104},
    {7, u"FramRect", 101, 102, 103, 104},     {8, u"Ellipse", 101, 102, 103, 104},
    {9, u"DrawLine", 101, 102, 103, 104},     {10, u"GetTextHeight", 101, 102, 103, 104},
    {11, u"DrawText", 101, 102, 103, 104},    {12, u"DrawImage", 101, 104, 105, 106},
    {13, u"GetTextHeight", 101, 102, 103, 104},
};

const DeviceContextCall& CallOf(int subOperation) { return kDeviceContextCalls[subOperation - 1]; }

// Finishing the document, the capabilities and a new page carry no fields.
bool CarriesFields(int subOperation) { return subOperation != 2 && subOperation != 3 && subOperation != 4; }

// These texts become the error out-parameter and name the call from the table.
Text SendFailure(const DeviceContextCall& call) { return u"Error sending HDC " + Text(call.name) + u" request!"; }
Text ReceiveFailure(const DeviceContextCall& call) {
    return u"Error receiving HDC " + Text(call.name) + u" request answer or timeout occurred!";
}
Text WrongAnswer(const DeviceContextCall& call) {
    return u"Invalid answer received to HDC " + Text(call.name) + u" request!";
}

// The fields joined by 0x08.
Text Fields(std::initializer_list<Text> fields) {
    // No separator comes before the first field. An empty field still takes its slot, so "a", "",
    // "b" gives a, 0x08, 0x08, b.
    Text joined;
    bool first = true;
    for (const Text& field : fields) {
        if (!first) joined += kSeparator;
        joined += field;
        first = false;
    }
    return joined;
}

// There is always at least one field, and an empty payload yields one empty field. "OK", 0x08,
// "12" gives "OK" and "12"; a trailing separator adds an empty last field.
std::vector<Text> SplitFields(const Text& payload) {
    std::vector<Text> fields;
    int start = 0;
    for (;;) {
        const int end = payload.Find(kSeparator, start);
        fields.push_back(end < 0 ? payload.Mid(start) : payload.Mid(start, end - start));
        if (end < 0) return fields;
        start = end + 1;
    }
}

Text Flag(bool on) { return on ? Text(u"1") : Text(u"0"); }
// The value is widened to long long, so values above the int range keep their value.
Text Unsigned(unsigned value) { return IntText(static_cast<long long>(value)); }

}  // namespace

// Only identifies with the stored settings. It neither marks the link connected nor starts the
// keep-alive.
int OnlineServerLink::PrintThroughServer(const OnlineLinkSettings& settings, Text& error) {
    columnHeader_.Empty();
    StoreParameters(settings);
    const int identified = Identify();
    if (identified == 1) return 1;
    ResetIdleTimer();
    if (identified != 0) error = channel_.lastError;
    return identified;
}

// Sub-operation 0 in a "62" request ends the remote document session.
int OnlineServerLink::EndRemotePrinting() { return CloseSession("62", u"0"); }

int OnlineServerLink::DeviceContextRequest(int subOperation, const Text& requestFields, std::vector<Text>* fields,
                                           Text& error) {
    const DeviceContextCall& call = CallOf(subOperation);
    Text payload = IntText(subOperation);
    // Other sub-operations append the separator even when requestFields is empty.
    if (CarriesFields(subOperation)) payload += kSeparator + requestFields;
    if (!SendServerRequest("62", payload, 1)) {
        HangUpLink();
        error = SendFailure(call);
        return call.notSent;
    }
    return DeviceContextAnswer(subOperation, fields, error);
}

// Failures to read the answer hang up the link, but a wrong code or a refusal leaves it up.
// lastError receives the whole answer text even when it is accepted.
int OnlineServerLink::DeviceContextAnswer(int subOperation, std::vector<Text>* fields, Text& error) {
    const DeviceContextCall& call = CallOf(subOperation);
    if (!ReadAnswer()) {
        HangUpLink();
        error = ReceiveFailure(call);
        return call.noAnswer;
    }
    if (!channel_.AnswerIs(u"63")) {
        error = WrongAnswer(call);
        return call.wrongAnswer;
    }
    const Text answer = channel_.AnswerUtf8Text();
    channel_.lastError = answer;
    const std::vector<Text> answerFields = SplitFields(answer);
    // The connection answers "OK" alone; the others may add fields.
    const bool accepted = subOperation == 1 ? answer == u"OK" : answerFields[0] == u"OK";
    if (!accepted) {
        // The refusal message is the second field, or empty when there is none.
        error = answerFields.size() > 1 ? answerFields[1] : Text();
        return call.refused;
    }
    if (fields) *fields = answerFields;
    return 0;
}

int OnlineServerLink::HdcConnect(const Text& documentName, Text& error) {
    return DeviceContextRequest(1, documentName, nullptr, error);
}

int OnlineServerLink::HdcFinishDocument(Text& error) { return DeviceContextRequest(2, Text(), nullptr, error); }

int OnlineServerLink::HdcGetDeviceCaps(std::array<int, 4>& caps, Text& error) {
    std::vector<Text> fields;
    if (int failed = DeviceContextRequest(3, Text(), &fields, error)) return failed;
    // A short answer is padded, so fields 1 to 4 always exist and go to caps 0 to 3.
    fields.resize(5);
    for (std::size_t i = 0; i < caps.size(); ++i) caps[i] = TextToInt(fields[i + 1]);
    return 0;
}

int OnlineServerLink::HdcNewPage(Text& error) { return DeviceContextRequest(4, Text(), nullptr, error); }

int OnlineServerLink::HdcSetFont(double height, bool bold, bool italic, bool underline, const Text& face,
                                 Text& error) {
    return DeviceContextRequest(
        5, Fields({DoubleToText(height, 12, 3, true), Flag(bold), Flag(italic), Flag(underline), face}), nullptr,
        error);
}

int OnlineServerLink::HdcSetFontSpec(const Text& color, Text& error) {
    return DeviceContextRequest(6, color, nullptr, error);
}

int OnlineServerLink::HdcFrameRect(int left, int top, int right, int bottom, Text& error) {
    return DeviceContextRequest(7, Fields({IntText(left), IntText(top), IntText(right), IntText(bottom)}), nullptr,
                                error);
}

int OnlineServerLink::HdcEllipse(int left, int top, int right, int bottom, Text& error) {
    return DeviceContextRequest(8, Fields({IntText(left), IntText(top), IntText(right), IntText(bottom)}), nullptr,
                                error);
}

int OnlineServerLink::HdcDrawLine(int x1, int y1, int x2, int y2, int penWidth, Text& error) {
    return DeviceContextRequest(9, Fields({IntText(x1), IntText(y1), IntText(x2), IntText(y2), IntText(penWidth)}),
                                nullptr, error);
}

int OnlineServerLink::HdcGetTextHeight(const Text& text, unsigned format, int& height, Text& error) {
    std::vector<Text> fields;
    if (int failed = DeviceContextRequest(10, Fields({text, Unsigned(format)}), &fields, error)) return failed;
    // The height is field 1, or 0 when the answer has only "OK".
    height = fields.size() > 1 ? TextToInt(fields[1]) : 0;
    return 0;
}

int OnlineServerLink::HdcDrawText(const Text& text, int left, int top, int right, int bottom, unsigned format,
                                  Text& error) {
    return DeviceContextRequest(
        11, Fields({text, IntText(left), IntText(top), IntText(right), IntText(bottom), Unsigned(format)}), nullptr,
        error);
}

int OnlineServerLink::HdcGetTextHeightEx(const Text& text, unsigned format, int& value, Text& error) {
    std::vector<Text> fields;
    if (int failed = DeviceContextRequest(13, Fields({text, Unsigned(format)}), &fields, error)) return failed;
    value = fields.size() > 1 ? TextToInt(fields[1]) : 0;
    return 0;
}

// The request carries the path, the size of the file at path and the target rectangle, then the
// file follows. There are up to settings_.tries + 1 attempts, so tries 2 allows three. Positive
// upload codes hang up and return 102. Only -1, a not-OK confirmation, leads to another attempt.
int OnlineServerLink::HdcDrawImage(const Text& path, int x, int y, int width, int height, Text& error) {
    const DeviceContextCall& call = CallOf(12);
    error.Empty();
    const Text request = Fields({u"12", path, IntText(static_cast<long long>(GetFileSize(path))), IntText(x),
                                 IntText(y), IntText(width), IntText(height)});
    bool uploaded = false;
    for (int attempt = 0; attempt <= settings_.tries && !uploaded; ++attempt) {
        if (!SendServerRequest("62", request, 1)) {
            HangUpLink();
            error = SendFailure(call);
            return call.notSent;
        }
        Text uploadError;
        const int upload = SendImageFile(path, uploadError);
        if (upload > 0) {
            HangUpLink();
            error = SendFailure(call) + u"\r\n" + uploadError;
            return 102;
        }
        uploaded = upload == 0;
        if (!uploaded) error = SendFailure(call) + u"\r\n" + uploadError;
    }
    if (!uploaded) {
        HangUpLink();
        return 103;
    }
    // Cleared so that text from a retried upload does not remain after a successful one.
    error.Empty();
    return DeviceContextAnswer(12, nullptr, error);
}

// The file is compressed to path plus ".LZM", with the keep-alive running during compression and
// stopped before link traffic. The blocks go as "04" frames, then "05" carries the block count,
// and "06" with "OK" confirms. "37" carries the server's error text. Failures report a "97"
// request with a reason, and the packed file is deleted on every path.
int OnlineServerLink::SendImageFile(const Text& path, Text& error) {
    const Text packed = path + u".LZM";
    StartKeepAlive();
    const Text compression = CompressFile(path, packed);
    StopKeepAlive();
    if (!compression.IsEmpty()) {
        SendServerRequest("97", u"Error compressing file! " + compression, 1);
        DeleteDeviceFile(packed);
        error = compression;
        return 211;
    }
    std::FILE* file = std::fopen(ToHostPath(packed).c_str(), "rb");
    if (file == nullptr) {
        error = u"Error opening image file to send to server!";
        DeleteDeviceFile(packed);
        return 201;
    }
    const Text notSent = u"Error sending image file to server!";
    int blocks = 0;
    char block[kImageBlockSize];
    for (std::size_t got = std::fread(block, 1, sizeof block, file); got > 0;
         got = std::fread(block, 1, sizeof block, file)) {
        ResetIdleTimer();
        if (!channel_.WriteFrame("04", std::string_view(block, got), settings_.tries)) {
            SendServerRequest("97", u"Error sending data to server!", 1);
            std::fclose(file);
            DeleteDeviceFile(packed);
            error = notSent;
            return 204;
        }
        ++blocks;
        // The pause between blocks is waitTime × 10 ms, with a negative value treated as 0;
        // waitTime 5 gives 50 ms.
        GetClock().Sleep(static_cast<std::uint32_t>(std::max(settings_.waitTime, 0)) * 10u);
    }
    std::fclose(file);
    DeleteDeviceFile(packed);
    if (!SendServerRequest("05", IntText(blocks), 1)) {
        SendServerRequest("97", u"Error sending data to server!", 1);
        error = notSent;
        return 205;
    }
    if (!ReadAnswer()) {
        SendServerRequest("97", u"Error receiving confirmation from server!", 1);
        error = notSent;
        return 206;
    }
    if (channel_.AnswerIs(u"37")) {
        error = notSent + u"\r\n" + channel_.AnswerAnsiText();
        SendServerRequest("97", u"Server replied with error!", 1);
        return 207;
    }
    if (!channel_.AnswerIs(u"06")) {
        SendServerRequest("97", Text(), 0);
        error = notSent + u"\r\nDidn't receive confirmation!";
        return 208;
    }
    // The -1 here is the one result HdcDrawImage retries.
    if (channel_.AnswerAnsiText() == u"OK") return 0;
    SendServerRequest("97", u"Server replied with error!", 0);
    error = notSent;
    return -1;
}

}  // namespace wc::link
