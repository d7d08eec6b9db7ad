// Construction of a print job and the growth of its record-set slots.
#include "printing/engine/print_job.h"

namespace wc {

namespace {
constexpr std::size_t kInitialRawCapacity = 8192;
}

PrintJob::PrintJob() {
    raw_.reserve(kInitialRawCapacity);
    loopLine.assign(slotCount, -1);
    loopCollecting.assign(slotCount, 0);
    loopText.assign(slotCount, Text());
    blockCollecting.assign(slotCount, 0);
    blockText.assign(slotCount, Text());
    blockLine.assign(slotCount, -1);
}

bool PrintJob::EnsureRecordSlot(int n) {
    if (n < 0 || n >= kRecordSlotLimit) return false;
    if (n < slotCount) return true;
    slotCount = n + 1;
    loopLine.resize(slotCount, -1);
    loopCollecting.resize(slotCount, 0);
    loopText.resize(slotCount);
    blockCollecting.resize(slotCount, 0);
    blockText.resize(slotCount);
    blockLine.resize(slotCount, -1);
    return true;
}

}  // namespace wc
