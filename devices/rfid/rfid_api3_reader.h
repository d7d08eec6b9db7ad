// The RFID API3 reader: a UHF reader (EPC Gen2 tags) reached by host name
// and port through the vendor library RFIDAPI32.dll (rfidapi32_contract.h),
// loaded when a project connects and released when it disconnects. One-shot
// inventories with an optional EPC pre-filter, tag memory, passwords, lock
// and kill, the reader's capability tables and antenna and singulation
// settings, and its input and output ports.
//
// Two threads of its own turn the library's events into form events. The
// continuous inventory's thread drains the tag queue and hands each tag to
// the user-interface thread, which stores its values into the references
// of the current form and sends that form message 1043 (its OnRFIDTagFound
// event); the thread waits until the event has run or the inventory stops.
// The port thread posts message 1042 to the port window for each input-port
// change. Every wait of both threads is bounded and wakes at once when the
// reader stops them, and both are joined before the library is released, so
// no thread calls a library that is gone; a stop from inside the tag event
// returns at once.
//
// Every operation answers a text: empty on success, else the message the
// action stores. Operations run on the user-interface thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "devices/rfid/rfid_library.h"
#include "devices/scanners/scanner_driver.h"
#include "devices/rfid/rfidapi32_contract.h"
#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

class ApplicationState;

class RfidApi3Reader {
public:
    static constexpr char16_t kInventoryRunning[] = u"Inventory is running!\r\nStop inventory first.";

    // The outputs of GetCapabilities; a null one is not asked for.
    struct CapabilityOutputs {
        Text* receiveSensitivities = nullptr;
        int* receiveSensitivityIndex = nullptr;
        Text* transmitPowers = nullptr;
        int* transmitPowerIndex = nullptr;
        Text* frequencies = nullptr;
        int* transmitFrequencyIndex = nullptr;
        int* tagPopulation = nullptr;
        int* session = nullptr;
    };
    // The settings SetAntennaConfig changes; an absent one is kept.
    struct AntennaSettings {
        std::optional<int> receiveSensitivityIndex;
        std::optional<int> transmitPowerIndex;
        std::optional<int> transmitFrequencyIndex;
        std::optional<int> tagPopulation;
        std::optional<int> session;
    };

    RfidApi3Reader();
    virtual ~RfidApi3Reader();
    RfidApi3Reader(const RfidApi3Reader&) = delete;
    RfidApi3Reader& operator=(const RfidApi3Reader&) = delete;

    bool IsConnected() const { return handle_ != 0; }
    bool ContinuousInventoryRunning() const { return continuous_.load(); }
    Text LoadLibrary();
    Text UnloadLibrary();
    Text LastErrorText();

    // A reader already connected is disconnected first (its threads ended).
    Text Connect(const Text& host, int port, ApplicationState* app);
    // Stops everything and releases the reader and the library; always empty.
    Text Disconnect();

    Text Inventory(Text& tags, const Text& separator, int& count, bool useFilter, const Text& pattern, int offset,
                   int length, Text* signals = nullptr, Text* antennas = nullptr);
    Text StartContinuousInventory(const Text& tagReference, bool useFilter, const Text& pattern, int offset,
                                  int length, bool reportOnce, const Text& signalReference,
                                  const Text& antennaReference);
    Text StopInventory();

    Text ReadTag(const Text& tagId, int bank, int offset, int count, Text& data, const Text& password);
    Text WriteTag(const Text& tagId, int bank, int offset, const Text& data, const Text& password);
    Text SetPasswords(const Text& tagId, const Text& password, const Text& newAccessPassword,
                      const Text& newKillPassword);
    Text LockTag(const Text& tagId, const Text& password, int field, int kind, int permanence);
    Text KillTag(const Text& tagId, const Text& killPassword);

    Text GetCapabilities(const CapabilityOutputs& outputs);
    Text SetAntennaConfig(const AntennaSettings& settings);

    Text EnableGpiPort(int port, bool enable, ui::WindowHandle window);
    Text GetGpiState(int port, bool& enabled, int& state);
    Text GetGpiEventData(int& port, int& state);
    Text SetGpoState(int port, bool state);
    Text GetGpoState(int port, bool& state);

    // Whether the port thread runs (tests).
    bool PortThreadRunning() const { return gpiRunning_.load(); }

private:
    enum EntryPoint : std::size_t {
        kGetLastErrorInfo, kConnect, kDisconnect, kRegisterEvent, kDeregisterEvent, kPurgeTags,
        kPerformInventory, kStopInventory, kAllocateTag, kDeallocateTag, kGetReadTag, kAddPreFilter,
        kDeletePreFilter, kRead, kGetLastAccessResult, kWrite, kWriteAccessPassword, kWriteKillPassword,
        kLock, kKill, kGetReaderCaps, kGetAntennaConfig, kSetAntennaConfig, kGetSingulationControl,
        kSetSingulationControl, kEnableGpiPort, kGetGpiState, kSetGpoState, kGetGpoState, kGetEventData,
    };
    template <class Function>
    Function Fn(EntryPoint index) const {
        return library_.Entry<Function>(index);
    }

    // What the inventory thread and the tag deliveries on the user-interface
    // thread share; a delivery outlives the reader when it is still queued.
    struct TagChannel {
        std::mutex mutex;
        std::condition_variable handled;
        std::uint64_t postedCount = 0;
        std::uint64_t handledCount = 0;
        // The run that is current (0: none); a delivery of another run is dropped.
        std::atomic<std::uint64_t> run{0};
        ApplicationState* app = nullptr;   // read on the user-interface thread only
    };
    struct RunReferences {
        Text tag;
        Text signal;
        Text antenna;
    };

    Text Failure(const char16_t* prefix) { return Text(prefix) + LastErrorText(); }
    // Adds the pre-filter of a pattern; the pattern bytes stay in `patternBytes`.
    bool AddPreFilter(const Text& pattern, int offset, int length, std::vector<std::uint8_t>& patternBytes,
                      RFID_PRE_FILTER& filter, std::uint32_t& index);
    void InventoryEventThread(std::uint64_t run, RunReferences references, bool reportOnce);
    bool InventoryStopped(std::uint64_t run) const;
    // Hands one tag to the user-interface thread and waits until its event ran
    // or the run stopped.
    void DeliverTag(std::uint64_t run, const RunReferences& references, const Text& id, int signal, int antenna);
    static void OnTagDelivered(const std::shared_ptr<TagChannel>& channel, std::uint64_t run, std::uint64_t number,
                               const RunReferences& references, const Text& id, int signal, int antenna);
    void GpiEventLoop();
    void EndPortThread();

    VendorScannerLibrary library_;
    RFID_HANDLE32 handle_ = 0;
    std::unique_ptr<RfidEvent> tagEvent_;
    std::unique_ptr<RfidEvent> accessEvent_;
    std::unique_ptr<RfidEvent> portEvent_;
    ui::WindowHandle portWindow_ = ui::WindowHandle::None;

    std::atomic<bool> gpiStop_{false};
    std::atomic<bool> gpiRunning_{false};
    RfidEvent gpiWake_;
    std::thread gpiThread_;

    std::atomic<bool> continuous_{false};
    std::atomic<bool> inventoryStop_{false};
    RfidEvent inventoryWake_;
    std::thread inventoryThread_;
    std::uint64_t lastRun_ = 0;
    bool filterUsed_ = false;
    std::vector<std::uint8_t> continuousPattern_;
    RFID_PRE_FILTER continuousFilter_{};
    std::uint32_t filterIndex_ = 0;
    std::shared_ptr<TagChannel> channel_ = std::make_shared<TagChannel>();
};

}  // namespace wc
