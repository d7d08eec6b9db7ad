// Construction of a print job, its error text, its record-set slots and the
// small operations every generator shares.
#include "printing/engine/print_job.h"

#include <unistd.h>

#include <algorithm>

#include "data/result_table.h"
#include "platform/message_box.h"
#include "shell/application_state.h"

namespace wc {

namespace {
constexpr std::size_t kInitialRawCapacity = 8192;
constexpr unsigned kOkButton = 0;
}  // namespace

PrintJob::PrintJob(bool showMessagesOn) : showMessages(showMessagesOn ? 1 : 0) {
    raw_.reserve(kInitialRawCapacity);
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
    if (portHandle >= 0) ::close(portHandle);
    if (socketHandle >= 0) ::close(socketHandle);
}

void PrintJob::ReportError(int code, const Text& message) {
    const Text line = IntText(code) + u":" + message;
    if (!errorText.IsEmpty()) {
        errorText += u"\r\n" + line;
        return;
    }
    errorText = line;
    if (showMessages) ShowMessageBox(errorText, u"", kOkButton);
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

bool PrintJob::IsCollectingLoop() const {
    return std::any_of(loopCollecting.begin(), loopCollecting.end(), [](unsigned char on) { return on != 0; });
}

Text PrintJob::ApplyCharReplacements(const Text& text) const {
    Text result = text;
    for (int i = 0; i < replaceCount; ++i) {
        for (char16_t& unit : result.str()) {
            if (unit == replaceFrom[i]) unit = replaceTo[i];
        }
    }
    return result;
}

Text PrintJob::PrintText(int index) const { return appState ? appState->GetPrintText(index) : Text(); }

}  // namespace wc
