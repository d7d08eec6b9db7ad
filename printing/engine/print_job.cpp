// Construction of a print job, its error text, its record-set slots and the
// small operations every generator shares.
#include "printing/engine/print_job.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "data/result_table.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "printing/channels/ascii_engine.h"
#include "printing/engine/parsed_commands.h"
#include "shell/application_state.h"

namespace wc {

namespace {
constexpr std::size_t kInitialRawCapacity = 8192;
constexpr std::size_t kInitialOutputCapacity = 8192;
constexpr int kScaleDigits = 12;
constexpr int kScaleDecimals = 3;
// Room reserved for a number written into the output: more than a scaled
// value takes; a longer number grows the buffer by itself.
constexpr int kNumberRoom = 32;
constexpr char16_t kTempFolder[] = u"WPrinter_Temp";
constexpr unsigned kOkButton = 0;
constexpr std::size_t kTextChunk = 256;
// A buffer kept longer than this goes back to the system with its job.
constexpr std::size_t kSpareOutputLimit = std::size_t(4) << 20;

// The emptied output buffer of the last job that ended on this thread. The
// next job writes into it: a fresh buffer costs a copy of everything written
// at each doubling and a zero-filled page from the kernel at each first
// touch, and a label run of a thousand labels spends more on that than on
// its commands.
thread_local std::string tSpareOutput;
}  // namespace

void AppendPrintNumber(std::string& out, double value, int digits, int decimals) {
    constexpr double kWholeLimit = 1e12;
    constexpr int kWholeDigits = 12;
    if (decimals >= 0 && digits >= kWholeDigits && std::fabs(value) < kWholeLimit && value == std::trunc(value)) {
        // 0 and -0 alike are "0", as the general writer gives them.
        char chars[16];
        const auto [end, ec] = std::to_chars(chars, chars + sizeof chars, static_cast<long long>(value));
        out.append(chars, end);
        return;
    }
    AppendDoubleText(out, value, digits, decimals, false);
}

PrintJob::PrintJob(bool showMessagesOn) : baseFolder(ProgramFolder()), showMessages(showMessagesOn ? 1 : 0) {
    raw_.reserve(kInitialRawCapacity);
    outData.swap(tSpareOutput);
    outData.clear();
    outData.reserve(kInitialOutputCapacity);
    outCapacity = static_cast<int>(kInitialOutputCapacity);
    loopLine.assign(slotCount, -1);
    loopCollecting.assign(slotCount, 0);
    loopText.assign(slotCount, Text());
    blockCollecting.assign(slotCount, 0);
    blockText.assign(slotCount, Text());
    blockLine.assign(slotCount, -1);
    recordSets_.resize(slotCount);
    for (auto& slot : recordSets_) slot = std::make_unique<ResultTable>();
}

PrintJob::~PrintJob() {
    // Channels close on their own paths; a port or socket left by a failed
    // configuration is closed here.
    if (helperThread_.joinable()) helperThread_.join();
    if (portHandle >= 0) ::close(portHandle);
    if (socketHandle >= 0) ::close(socketHandle);
    if (outData.capacity() <= kSpareOutputLimit && outData.capacity() > tSpareOutput.capacity()) {
        outData.clear();
        tSpareOutput.swap(outData);
    }
    // Temporary files of a run (barcode pictures, converted images) live
    // until here, failed runs included.
    DeleteDirectoryTree((baseFolder.EndsWith(u"\\") ? baseFolder : baseFolder + u"\\") + kTempFolder, true);
}

void PrintJob::GrowOutput(int n) {
    const std::size_t needed = outData.size() + static_cast<std::size_t>(std::max(n, 0)) + kOutputHeadroom;
    std::size_t capacity = static_cast<std::size_t>(std::max(outCapacity, 1));
    if (capacity >= needed) return;
    while (capacity < needed) capacity *= 2;
    outData.reserve(capacity);
    outCapacity = static_cast<int>(capacity);
}

void PrintJob::AppendText(const Text& text) {
    ReserveOutput(static_cast<int>(text.size()));
    // Through a small buffer: appending byte by byte stores the terminator
    // after every byte.
    const std::u16string_view units = text.view();
    char bytes[kTextChunk];
    for (std::size_t start = 0; start < units.size(); start += kTextChunk) {
        const std::size_t n = std::min(kTextChunk, units.size() - start);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(units[start + i] & 0xFF);
        outData.append(bytes, n);
    }
}

Text PrintJob::ScaleValue(const Text& number) const {
    return DoubleToText(TextToDouble(number) * double(dotsPerUnit), kScaleDigits, kScaleDecimals, false);
}

void PrintJob::AppendScaledValue(const Text& number) { AppendScaledValue(TextToDouble(number)); }

void PrintJob::AppendScaledValue(double number) {
    ReserveOutput(kNumberRoom);
    AppendPrintNumber(outData, number * double(dotsPerUnit), kScaleDigits, kScaleDecimals);
}

void PrintJob::AppendScaledValue(const ParameterNumber& number) {
    if (number.scaledLength == 0 || number.scaledFor != dotsPerUnit) return AppendScaledValue(number.value);
    AppendOutput(number.scaled.data(), number.scaledLength);
}

void PrintJob::ScaleParameter(ParameterNumber& number) const {
    std::string text;
    AppendDoubleText(text, number.value * double(dotsPerUnit), kScaleDigits, kScaleDecimals, false);
    if (text.empty() || text.size() > number.scaled.size()) {
        number.scaledLength = 0;
        return;
    }
    std::copy(text.begin(), text.end(), number.scaled.begin());
    number.scaledLength = static_cast<unsigned char>(text.size());
    number.scaledFor = dotsPerUnit;
}

void PrintJob::ReportError(int code, const Text& message) {
    const Text line = IntText(code) + u":" + message;
    if (!errorText.IsEmpty()) {
        errorText += u"\r\n" + line;
        return;
    }
    errorText = line;
    // The counting pass is silent: its messages are shown only when it fails.
    if (countingPass == 0) ShowMessages();
}

void PrintJob::ShowMessages() const {
    if (showMessages && !errorText.IsEmpty()) ShowMessageBox(errorText, u"", kOkButton);
}

int PrintJob::EnsureRecordSlot(int n) {
    if (n < 0) return 0;
    n = std::min(n, kRecordSlotLimit - 1);
    if (n < slotCount) return n;
    slotCount = n + 1;
    loopLine.resize(slotCount, -1);
    loopCollecting.resize(slotCount, 0);
    loopText.resize(slotCount);
    blockCollecting.resize(slotCount, 0);
    blockText.resize(slotCount);
    blockLine.resize(slotCount, -1);
    const std::size_t old = recordSets_.size();
    recordSets_.resize(slotCount);
    for (std::size_t i = old; i < recordSets_.size(); ++i) recordSets_[i] = std::make_unique<ResultTable>();
    return n;
}

Text PrintJob::ApplyCharReplacements(Text text) const {
    for (int i = 0; i < replaceCount; ++i) {
        for (char16_t& unit : text.str()) {
            if (unit == replaceFrom[i]) unit = replaceTo[i];
        }
    }
    return text;
}

Text PrintJob::PrintText(int index) const { return appState ? appState->GetPrintText(index) : Text(); }

}  // namespace wc
