// The NUR reader: a UHF RFID module driven through the vendor library
// NURAPI.dll (nurapi_contract.h), bound when the open action runs.
// Connecting over USB, a socket, a serial port or the built-in module; the
// select filter; tag memory, passwords, lock and kill; six module settings;
// the single inventory and the continuous inventory stream
// (nur_inventory.cpp).
//
// The library reports stream data on a thread of its own. The callback only
// keeps a frequency hop's value and hands stream notifications to the
// user-interface thread in their order; there the reader fetches each new
// tag, stores its values into the current form's references and raises the
// form's OnRFIDTagFound event, and restarts a stream the library stopped.
// So tag events never run on the library's thread, and the stream fields are
// only touched on the user-interface thread. A notification still queued
// when the reader closes (or opens anew) is dropped.
//
// Every operation answers 0 or a negative code, with the error text set on
// failure.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "devices/rfid/nurapi_contract.h"
#include "devices/rfid/rfid_library.h"
#include "devices/scanners/scanner_driver.h"
#include "platform/text.h"

namespace wc {

class ApplicationState;

class NurRfidReader {
public:
    // The select filter of an operation (bank -1: the whole EPC).
    struct Select {
        bool on = false;
        int bank = 0;
        Text mask;            // hexadecimal
        int address = 0;      // bits
        int bitLength = 0;
    };
    // An inventory's parameters and its optional inventory read.
    struct InventoryParameters {
        int q = 0;
        int session = 0;
        int rounds = 0;
        Select select;
        int readMode = -1;    // below 0 none; 0-3 in the EPC field, 10-13 after the EPC
        int readAddress = 0;  // bytes
        int readLength = 0;   // bytes
    };
    // The custom exchange before a read.
    struct CustomExchange {
        bool on = false;
        Text command;         // one byte a character, at most 128
        int transmitBits = 0;
    };
    // The references a stream stores each tag into (empty: not stored).
    struct StreamReferences {
        Text epc;
        Text rssi;
        Text scaledRssi;
        Text frequency;
    };

    NurRfidReader();
    virtual ~NurRfidReader();
    NurRfidReader(const NurRfidReader&) = delete;
    NurRfidReader& operator=(const NurRfidReader&) = delete;

    int LoadLibrary(ApplicationState* app);
    int Connect(int connectionType, const Text& address, int port);
    int IsConnected(bool& connected);
    int Disconnect();
    int Close();

    int ReadTag(int bank, int address, int byteCount, Text& data, const Text& password, const Select& select,
                const CustomExchange& custom, std::uint32_t* lastHop = nullptr);
    int WriteTag(int bank, int address, const Text& data, const Text& password, const Select& select);
    int SetPasswords(const Text& password, const Text& newAccessPassword, const Text& newKillPassword,
                     const Select& select);
    int LockTag(const Text& password, int memoryCode, int lockAction, const Select& select);
    int KillTag(const Text& killPassword, const Select& select);
    // The six settings in this order: region, link frequency, TX level, TX
    // modulation, RX decoding, selected antenna; a null one is left out.
    int GetModuleSetup(int* const settings[6]);
    int SetModuleSetup(const int* const settings[6]);

    int Inventory(Text& epcs, const Text& separator, int& count, const InventoryParameters& parameters,
                  Text* rssis = nullptr, Text* scaledRssis = nullptr, Text* frequencies = nullptr);
    int StartInventoryStream(const StreamReferences& references, const InventoryParameters& parameters);
    int StopInventoryStream();
    int RestartInventoryStream();
    // A notification as the library gave it, on the user-interface thread.
    void OnNotification(int type, const std::uint32_t* words, int wordCount);

    Text ErrorText(int libraryResult) const;
    const Text& LastErrorText() const { return errorText_; }
    bool Loaded() const { return library_.Loaded(); }
    bool Streaming() const { return running_; }
    int DeliveredCount() const { return delivered_; }

private:
    friend void NurNotificationBridge(NUR_HANDLE, std::uint32_t, int, const void*, int);
    enum EntryPoint : std::size_t {
        kCreate, kFree, kConnectIntegrated, kConnectSerial, kConnectSocket, kSetUsbAutoConnect, kDisconnect,
        kIsConnected, kInventory, kInventoryEx, kStartStream, kStopStream, kStartInventoryEx, kStopInventoryEx,
        kReadTag, kReadSingulated, kWriteTag, kWriteSingulated, kWriteEpc, kSetAccessPassword, kSetKillPassword,
        kSetLock, kKillTag, kGetModuleSetup, kSetModuleSetup, kGetErrorMessage, kClearTags, kFetchTags,
        kGetTagData, kGetTagDataEx, kSetNotificationCallback, kInventorySelect, kStartSelectStream,
        kSetExtCarrier, kCustomExchange, kAddDwBits, kAddEbv, kInventoryRead, kInventoryReadCtl,
    };
    template <class Function>
    Function Fn(EntryPoint index) const {
        return library_.Entry<Function>(index);
    }
    // The select arguments as the library takes them.
    struct SelectArguments {
        std::uint8_t bank = 0;
        std::uint32_t address = 0;
        int bits = 0;
        std::string mask;
        const std::uint8_t* Mask() const { return reinterpret_cast<const std::uint8_t*>(mask.data()); }
    };
    static SelectArguments SelectOf(const Select& select, bool cutMask);

    int Fail(int code, Text text) {
        errorText_ = std::move(text);
        return code;
    }
    int LibraryFailure(int code, int result, const char16_t* prefix = u"") {
        return Fail(code, Text(prefix) + ErrorText(result));
    }
    // The checks at the start of an operation: loaded, not streaming (when
    // asked), connected. 0 when they pass.
    int Check(bool refuseWhileStreaming);
    void FreeAndUnload();
    // Switches the inventory read on for a read mode: 0 (nothing asked), or
    // the failure; `state` becomes 0, 1 or 2.
    int SwitchInventoryReadOn(int readMode, int readAddress, int readLength, int& state);
    // A tag record's values: the EPC (and the inventory-read data in state
    // 2); 0, or the library's result.
    int ReadTagRecord(int index, int state, Text& epc, int& rssi, int& scaledRssi, std::uint32_t& frequency);
    int StartStream(const InventoryParameters& parameters);
    void DeliverStreamTags(int count);

    Text errorText_;
    VendorScannerLibrary library_;
    NUR_HANDLE handle_ = 0;
    bool running_ = false;
    int readState_ = 0;
    int delivered_ = 0;
    StreamReferences references_;
    ApplicationState* app_ = nullptr;
    std::atomic<std::uint32_t> lastHop_{0};
    InventoryParameters stream_;
    // Counts loads, so that a notification of an earlier load is dropped.
    std::atomic<std::uint64_t> load_{0};
};

}  // namespace wc
