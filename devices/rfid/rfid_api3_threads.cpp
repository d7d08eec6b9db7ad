// The RFID API3 reader's continuous inventory and its two threads: the
// inventory thread drains the library's tag queue and hands each tag to the
// user-interface thread, which stores the tag's values into the current
// form and sends it message 1043; the port thread posts message 1042 for
// each input-port change. See rfid_api3_reader.h.
#include <chrono>
#include <unordered_set>

#include "devices/rfid/rfid_api3_reader.h"
#include "forms/form_dialog.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "interpreter/expression.h"
#include "platform/clock.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_thread.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The bounds of the threads' waits; a stop wakes them at once.
constexpr int kTagWaitMs = 2000;
constexpr int kPortWaitMs = 3000;
// Bounds each wait for a tag's event to run. A timed-out wait rechecks the handled count and the
// stop, so the thread waits again rather than dropping the tag.
constexpr auto kDeliveryWait = std::chrono::milliseconds(2000);
constexpr std::uint32_t kStartSettleMs = 100;

}  // namespace

Text RfidApi3Reader::StartContinuousInventory(const Text& tagReference, bool useFilter, const Text& pattern,
                                              int offset, int length, bool reportOnce, const Text& signalReference,
                                              const Text& antennaReference) {
    // A running inventory is stopped first, so its thread is joined and its filter removed before
    // this run adds its own.
    if (continuous_) StopInventory();
    filterUsed_ = useFilter;
    // Cleared before the new thread starts, because the last StopInventory left it set and
    // InventoryStopped would end the new run at once.
    inventoryStop_ = false;
    if (useFilter && !AddPreFilter(pattern, offset, length, continuousPattern_, continuousFilter_, filterIndex_)) {
        return Failure(u"Error setting filter!\r\n");
    }
    // Empties the library's tag queue, so tags read before this run are never handed to the new
    // run's references.
    Fn<decltype(&RFID_PurgeTags)>(kPurgeTags)(handle_, 0);
    if (Fn<decltype(&RFID_PerformInventory)>(kPerformInventory)(handle_, nullptr, nullptr, nullptr, nullptr) != 0) {
        Text error = Failure(u"Error performing inventory!\r\n");
        if (useFilter) {
            // On failure the filter just added is removed and no thread is started, so continuous_
            // stays false.
            Fn<decltype(&RFID_DeletePreFilter)>(kDeletePreFilter)(handle_, 0, filterIndex_);
            continuousPattern_.clear();
        }
        return error;
    }
    // The run's number is in place before its thread first compares it.
    std::uint64_t run = ++lastRun_;
    channel_->run = run;
    // Assigning to a std::thread that is still joinable terminates the program, so any earlier
    // thread object is joined first.
    if (inventoryThread_.joinable()) inventoryThread_.join();
    // Drops a wake left signaled by the last stop; Wait never consumes the wake, so without this
    // the new thread's first wait would end at once.
    inventoryWake_.Reset();
    inventoryThread_ = std::thread(&RfidApi3Reader::InventoryEventThread, this, run,
                                   RunReferences{tagReference, signalReference, antennaReference}, reportOnce);
    continuous_ = true;
    GetClock().Sleep(kStartSettleMs);
    return Text();
}

Text RfidApi3Reader::StopInventory() {
    if (!continuous_) return Text(u"No inventory running!");
    int stopped = Fn<decltype(&RFID_StopInventory)>(kStopInventory)(handle_);
    inventoryStop_ = true;
    // Run 0 matches no run, so tag deliveries still queued on the user-interface thread skip the
    // form when they run.
    channel_->run = 0;
    inventoryWake_.Signal();
    {
        // The stop flags are set before this lock is taken. A DeliverTag that checked them just
        // before is then already waiting, so it cannot miss this notification.
        std::lock_guard<std::mutex> lock(channel_->mutex);
        channel_->handled.notify_all();
    }
    // The thread's waits end on the stop, so the join is short; a stop from
    // inside the tag event finds the thread waiting for that event and
    // ending.
    if (inventoryThread_.joinable()) inventoryThread_.join();
    continuous_ = false;
    Text error = stopped != 0 ? Failure(u"Error stopping inventory!\r\n") : Text();
    // These run only after the join, so no thread is reading the library's queue while it is
    // purged and the filter removed.
    Fn<decltype(&RFID_PurgeTags)>(kPurgeTags)(handle_, 0);
    if (filterUsed_) {
        Fn<decltype(&RFID_DeletePreFilter)>(kDeletePreFilter)(handle_, 0, filterIndex_);
        continuousPattern_.clear();
    }
    return error;
}

// True once the reader stopped, or once a newer run or a stop replaced this run's number in the
// channel.
bool RfidApi3Reader::InventoryStopped(std::uint64_t run) const {
    return inventoryStop_.load() || channel_->run.load() != run;
}

void RfidApi3Reader::InventoryEventThread(std::uint64_t run, RunReferences references, bool reportOnce) {
    RFID_TAG_DATA* tag = Fn<decltype(&RFID_AllocateTag)>(kAllocateTag)(handle_);
    // Without a tag buffer the thread ends at once. continuous_ stays true, so StopInventory still
    // joins it and cleans up.
    if (!tag) return;
    auto getReadTag = Fn<decltype(&RFID_GetReadTag)>(kGetReadTag);
    // Whole ids: one id that ends another is still a tag of its own.
    std::unordered_set<std::u16string> seen;
    while (!InventoryStopped(run)) {
        // A timeout or the stop's wake returns false and only rechecks the loop condition; a tag
        // event leads to draining the whole queue.
        if (!tagEvent_->Wait(kTagWaitMs, &inventoryWake_)) continue;
        // The stop is checked before each read, so a long queue cannot hold the thread past a
        // stop.
        while (!InventoryStopped(run) && getReadTag(handle_, tag) == 0) {
            if (!tag->tagId || tag->tagIdLength == 0) continue;
            Text id = BytesToHex(reinterpret_cast<const char*>(tag->tagId), static_cast<int>(tag->tagIdLength));
            // With reportOnce an id already delivered in this run is skipped. The set lives only
            // as long as this thread, so the next run reports the id again.
            if (reportOnce && !seen.insert(std::u16string(id.view())).second) continue;
            DeliverTag(run, references, id, tag->peakRssi, tag->antennaId);
        }
    }
    // The reader joins this thread before it releases the library.
    Fn<decltype(&RFID_DeallocateTag)>(kDeallocateTag)(handle_, tag);
}

void RfidApi3Reader::DeliverTag(std::uint64_t run, const RunReferences& references, const Text& id, int signal,
                                int antenna) {
    // The copy keeps the channel alive for the queued delivery even if the reader is destroyed
    // meanwhile.
    std::shared_ptr<TagChannel> channel = channel_;
    std::uint64_t number = 0;
    {
        std::lock_guard<std::mutex> lock(channel->mutex);
        // Numbers each delivery. Its wait below ends once handledCount reaches that number; for
        // example, the third tag posted gets 3 and waits until handledCount is at least 3.
        number = ++channel->postedCount;
    }
    bool queued = ui::PostToUiThread([channel, run, number, references, id, signal, antenna] {
        OnTagDelivered(channel, run, number, references, id, signal, antenna);
    });
    // A post that was not queued never runs, so there is nothing to wait for.
    if (!queued) return;
    std::unique_lock<std::mutex> lock(channel->mutex);
    while (channel->handledCount < number && !InventoryStopped(run)) channel->handled.wait_for(lock, kDeliveryWait);
}

void RfidApi3Reader::OnTagDelivered(const std::shared_ptr<TagChannel>& channel, std::uint64_t run,
                                    std::uint64_t number, const RunReferences& references, const Text& id, int signal,
                                    int antenna) {
    ApplicationState* app = nullptr;
    {
        std::lock_guard<std::mutex> lock(channel->mutex);
        app = channel->app;
    }
    // A delivery of a stopped or replaced run, or one with no application or current form, stores
    // and sends nothing but still counts as handled below, releasing the waiting thread.
    CMyFormDlg* form = app && channel->run.load() == run ? app->CurrentForm : nullptr;
    if (form) {
        AssignReference(*form, references.tag.view(), id, true, VariableStore::kText, nullptr);
        if (!references.signal.IsEmpty()) {
            AssignReference(*form, references.signal.view(), IntToText(signal), true, VariableStore::kText, nullptr);
        }
        if (!references.antenna.IsEmpty()) {
            AssignReference(*form, references.antenna.view(), IntToText(antenna), true, VariableStore::kText,
                            nullptr);
        }
        ui::SendMessage(form->Handle(), kMsgRfidTag, 0, 0);
    }
    std::lock_guard<std::mutex> lock(channel->mutex);
    // The count only moves forward, so a delivery that runs late with a lower number never lowers
    // it.
    if (channel->handledCount < number) channel->handledCount = number;
    channel->handled.notify_all();
}

Text RfidApi3Reader::EnableGpiPort(int port, bool enable, ui::WindowHandle window) {
    if (Fn<decltype(&RFID_EnableGPIPort)>(kEnableGpiPort)(handle_, static_cast<std::uint16_t>(port),
                                                          enable ? 1 : 0) != 0) {
        return Failure(enable ? u"Error enabling GPI port!\r\n" : u"Error disabling GPI port!\r\n");
    }
    // Disabling, or enabling once the port event exists, only switches the port. The event
    // registration and the port thread are set up on the first enable only.
    if (!enable || portEvent_) return Text();
    portWindow_ = window;
    portEvent_ = std::make_unique<RfidEvent>();
    if (Fn<decltype(&RFID_RegisterEventNotification)>(kRegisterEvent)(handle_, RFID_GPI_EVENT,
                                                                      portEvent_->Handle()) != 0) {
        return Failure(u"Error registering for GPI port event!\r\n");
    }
    // Cleared, and the wake drained, before the thread starts, so an earlier EndPortThread cannot
    // end the new thread at once.
    gpiStop_ = false;
    gpiWake_.Reset();
    gpiRunning_ = true;
    gpiThread_ = std::thread(&RfidApi3Reader::GpiEventLoop, this);
    return Text();
}

void RfidApi3Reader::GpiEventLoop() {
    while (!gpiStop_) {
        // Wait reads the event's whole count, so several port changes between two wakeups post a
        // single message.
        if (portEvent_->Wait(kPortWaitMs, &gpiWake_) && !gpiStop_) ui::PostMessage(portWindow_, kMsgGpiEvent, 0, 0);
    }
    gpiRunning_ = false;
}

void RfidApi3Reader::EndPortThread() {
    gpiStop_ = true;
    gpiWake_.Signal();
    if (gpiThread_.joinable()) gpiThread_.join();
    gpiRunning_ = false;
}

}  // namespace wc
