// The NUR reader's single inventory, its continuous inventory stream and the
// delivery of streamed tags to the current form, on the user-interface
// thread. See nur_reader.h.
#include "devices/rfid/nur_reader.h"
#include "forms/form_dialog.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "interpreter/expression.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The inventory-read state a read mode asks for: 0 none, 1 data in the EPC
// field, 2 data after the EPC in the extended record.
int ReadStateOf(int readMode) {
    // For example read mode 2 gives 1, 12 gives 2, and 5 or 20 give 0.
    if (readMode >= 0 && readMode <= 3) return 1;
    if (readMode >= 10 && readMode <= 13) return 2;
    return 0;
}

}  // namespace

int NurRfidReader::SwitchInventoryReadOn(int readMode, int readAddress, int readLength, int& state) {
    state = ReadStateOf(readMode);
    if (state == 0) return 0;
    // The mode's last digit goes as the library's mode argument (12 gives 2), the address and
    // length halved (4 and 8 give 2 and 4); the third argument is 1 only for state 1.
    int result = Fn<decltype(&NurApiInventoryRead)>(kInventoryRead)(
        handle_, 1, state == 1 ? 1 : 0, readMode % 10, static_cast<std::uint32_t>(readAddress / 2),
        static_cast<std::uint32_t>(readLength / 2));
    if (result != 0) {
        // State returns to 0 on failure so no caller later tries to switch off a read that never
        // started.
        state = 0;
        return LibraryFailure(-905, result);
    }
    return 0;
}

int NurRfidReader::ReadTagRecord(int index, int state, Text& epc, int& rssi, int& scaledRssi,
                                 std::uint32_t& frequency) {
    NUR_TAG_DATA_EX extended{};
    NUR_TAG_DATA& tag = extended.tag;
    int result = state == 2 ? Fn<decltype(&NurApiGetTagDataEx)>(kGetTagDataEx)(handle_, index, &extended,
                                                                                  sizeof extended)
                            : Fn<decltype(&NurApiGetTagData)>(kGetTagData)(handle_, index, &tag);
    if (result != 0) return result;
    // The length is clamped to the array size, so a larger length from the library reads no
    // further than the array.
    epc = BytesToHex(reinterpret_cast<const char*>(tag.epc), std::min<int>(tag.epcLength, sizeof tag.epc));
    if (state == 2) {
        // In state 2 the read data's hex follows the EPC's hex with no separator.
        epc += BytesToHex(reinterpret_cast<const char*>(extended.data),
                          std::min<int>(extended.dataLength, sizeof extended.data));
    }
    rssi = tag.rssi;
    scaledRssi = tag.scaledRssi;
    frequency = tag.frequency;
    return 0;
}

int NurRfidReader::Inventory(Text& epcs, const Text& separator, int& count, const InventoryParameters& p,
                             Text* rssis, Text* scaledRssis, Text* frequencies) {
    if (int failed = Check(true)) return failed;
    // Clearing fails before any read mode is on, so there is nothing to switch off yet.
    if (int result = Fn<decltype(&NurApiClearTags)>(kClearTags)(handle_); result != 0) {
        return LibraryFailure(-915, result, u"Error clearing tags!\r\n");
    }
    int state = 0;
    if (int failed = SwitchInventoryReadOn(p.readMode, p.readAddress, p.readLength, state)) return failed;
    // Every exit after the read mode is on goes through this: it switches the read off only when
    // it was switched on and returns that call's result.
    auto readOff = [&] { return state != 0 ? Fn<decltype(&NurApiInventoryReadCtl)>(kInventoryReadCtl)(handle_, 0) : 0; };
    NUR_INVENTORY_RESPONSE response{};
    int result = 0;
    if (p.select.on) {
        SelectArguments s = SelectOf(p.select, false);
        result = Fn<decltype(&NurApiInventorySelect32)>(kInventorySelect)(handle_, p.rounds, p.q, p.session, 0, s.bank,
                                                                         s.address, s.bits, s.Mask(), &response);
    } else {
        result = Fn<decltype(&NurApiInventory)>(kInventory)(handle_, p.rounds, p.q, p.session, &response);
    }
    if (result != 0) {
        // The text is taken before readOff, whose own result is ignored here so the inventory
        // failure is what returns.
        Text error = ErrorText(result);
        readOff();
        return Fail(-903, error);
    }
    // The outputs are emptied only once the inventory worked; earlier failures leave epcs and
    // count as they were.
    epcs.Empty();
    count = 0;
    // No tags: epcs is empty, count 0, and the optional lists keep what they held.
    if (response.numTagsFound + response.numTagsMem == 0) {
        if (int off = readOff(); off != 0) return LibraryFailure(-915, off);
        return 0;
    }
    int fetched = 0;
    bool extras = rssis || scaledRssis || frequencies;
    // The second argument is 1 only when an optional list is wanted.
    if (int fetch = Fn<decltype(&NurApiFetchTags)>(kFetchTags)(handle_, extras ? 1 : 0, &fetched); fetch != 0) {
        Text error = Text(u"Error fetching invetoried tags!\r\n") + ErrorText(fetch);
        readOff();
        return Fail(-915, error);
    }
    // Count is set before the records are read, so a record failure returns with count at the
    // fetched number and epcs empty.
    count = fetched;
    Text list, rssiList, scaledList, frequencyList;
    for (int index = 0; index < fetched; ++index) {
        Text epc;
        int rssi = 0, scaled = 0;
        std::uint32_t frequency = 0;
        if (int failed = ReadTagRecord(index, state, epc, rssi, scaled, frequency)) {
            Text error = Text(u"Error retrieving invetoried tag data!\r\n") + ErrorText(failed);
            readOff();
            return Fail(-915, error);
        }
        // Separators go into all four lists alike, so the n-th entry of each belongs to the same
        // tag: two tags with separator ";" give "E1;E2" and "-50;-61".
        if (index > 0) {
            list += separator;
            rssiList += separator;
            scaledList += separator;
            frequencyList += separator;
        }
        list += epc;
        rssiList += IntToText(rssi);
        scaledList += IntToText(scaled);
        frequencyList += UIntToText(frequency);
    }
    epcs = list;
    if (rssis) *rssis = rssiList;
    if (scaledRssis) *scaledRssis = scaledList;
    if (frequencies) *frequencies = frequencyList;
    // A failure switching the read off is still reported, with the outputs already filled.
    if (int off = readOff(); off != 0) return LibraryFailure(-915, off);
    return 0;
}

int NurRfidReader::StartStream(const InventoryParameters& p) {
    int result = 0;
    if (p.select.on) {
        SelectArguments s = SelectOf(p.select, false);
        result = Fn<decltype(&NurApiStartInventorySelectStream)>(kStartSelectStream)(
            handle_, p.rounds, p.q, p.session, 0, s.bank, s.address, s.bits, s.Mask());
    } else {
        result = Fn<decltype(&NurApiStartInventoryStream)>(kStartStream)(handle_, p.rounds, p.q, p.session);
    }
    if (result != 0) {
        Text error = ErrorText(result);
        // On failure the read mode switched on before the start is switched off again and
        // readState_ cleared, so later stops and restarts skip it.
        if (readState_ != 0) Fn<decltype(&NurApiInventoryReadCtl)>(kInventoryReadCtl)(handle_, 0);
        readState_ = 0;
        return Fail(-903, error);
    }
    // Set only after a successful start; OnNotification restarts only while it is true.
    running_ = true;
    return 0;
}

int NurRfidReader::StartInventoryStream(const StreamReferences& references, const InventoryParameters& p) {
    if (int failed = Check(false)) return failed;
    if (running_) StopInventoryStream();
    stream_ = p;
    references_ = references;
    if (int result = Fn<decltype(&NurApiClearTags)>(kClearTags)(handle_); result != 0) {
        return LibraryFailure(-915, result, u"Error clearing tags!\r\n");
    }
    delivered_ = 0;
    readState_ = 0;
    if (int failed = SwitchInventoryReadOn(p.readMode, p.readAddress, p.readLength, readState_)) return failed;
    return StartStream(stream_);
}

int NurRfidReader::RestartInventoryStream() {
    if (int failed = Check(false)) return failed;
    // A restart reuses the stored parameters and does not reset delivered_, so delivery goes on
    // from the first record not yet delivered.
    if (int failed = SwitchInventoryReadOn(stream_.readMode, stream_.readAddress, stream_.readLength, readState_)) {
        return failed;
    }
    return StartStream(stream_);
}

int NurRfidReader::StopInventoryStream() {
    if (int failed = Check(false)) return failed;
    // Cleared before the library call, so even a failing stop leaves the stream marked stopped.
    running_ = false;
    if (int result = Fn<decltype(&NurApiStopInventoryStream)>(kStopStream)(handle_); result != 0) {
        return LibraryFailure(-915, result);
    }
    if (readState_ != 0) {
        readState_ = 0;
        if (int result = Fn<decltype(&NurApiInventoryReadCtl)>(kInventoryReadCtl)(handle_, 0); result != 0) {
            return LibraryFailure(-915, result);
        }
    }
    return 0;
}

void NurRfidReader::OnNotification(int type, const std::uint32_t* words, int wordCount) {
    // No words, fewer than two words or no loaded library: nothing to do.
    if (!words || wordCount < 2 || !library_.Loaded()) return;
    if (type == NUR_NOTIFICATION_HOPEVENT) {
        lastHop_ = words[1];
        return;
    }
    if (type != NUR_NOTIFICATION_INVENTORYSTREAM && type != NUR_NOTIFICATION_INVENTORYEX) return;
    std::uint64_t load = load_.load();
    DeliverStreamTags(static_cast<int>(words[0]));
    // The tag events may have closed or opened the reader again.
    if (load_.load() != load || !library_.Loaded()) return;
    // The stream is restarted only while still running and when words[1] is nonzero.
    if (running_ && words[1] != 0) RestartInventoryStream();
}

void NurRfidReader::DeliverStreamTags(int count) {
    // load_ is compared before each tag, so delivery stops as soon as load_ changes or the library
    // is no longer loaded.
    std::uint64_t load = load_.load();
    for (int i = 0; i < count; ++i) {
        if (load_.load() != load || !library_.Loaded()) return;
        Text epc;
        int rssi = 0, scaled = 0;
        std::uint32_t frequency = 0;
        // A record that cannot be read stops delivery without advancing delivered_, so the next
        // notification tries that record again.
        if (ReadTagRecord(delivered_, readState_, epc, rssi, scaled, frequency) != 0) return;
        ++delivered_;
        CMyFormDlg* form = app_ ? app_->CurrentForm : nullptr;
        // With no form the record still counts as delivered but nothing is stored.
        if (!form) continue;
        // The event may change the references: each store reads them afresh.
        auto store = [&](const Text& reference, const Text& value, std::uint8_t flag) {
            // Empty references are skipped; the EPC is stored as text, the three numbers as
            // numeric.
            if (!reference.IsEmpty()) AssignReference(*form, reference.view(), value, true, flag, nullptr);
        };
        store(references_.epc, epc, VariableStore::kText);
        store(references_.rssi, IntToText(rssi), VariableStore::kNumeric);
        store(references_.scaledRssi, IntToText(scaled), VariableStore::kNumeric);
        store(references_.frequency, UIntToText(frequency), VariableStore::kNumeric);
        form->OnRFIDTagFound();
    }
}

}  // namespace wc
