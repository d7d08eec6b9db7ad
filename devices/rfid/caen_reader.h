// The CAEN reader: the handheld's UHF RFID module, driven through the
// vendor library CaenRfidLib.dll (caenrfid_contract.h), loaded when a
// connection opens and released when it closes. Before the library may
// talk to the module the RFID manager device "RFD1:" switches its
// connection on and tells its COM port (rfid_manager_device.h).
//
// The last inventory's tag array stays in the reader: read, write,
// passwords, lock and kill choose their tag in it by id, or run a fresh
// inventory (filtered by the id) when it is not there.
//
// Every operation answers a text: empty on success, else the message the
// action stores. Only the user-interface thread calls the reader.
#pragma once

#include <cstdint>
#include <memory>

#include "devices/rfid/caenrfid_contract.h"
#include "devices/rfid/rfid_library.h"
#include "devices/scanners/scanner_driver.h"
#include "devices/rfid/rfid_manager_device.h"
#include "platform/text.h"

namespace wc {

// The code, ":" and the library's words for a result.
Text CaenRfidResultText(int result);

class CaenRfidReader {
public:
    CaenRfidReader() = default;
    virtual ~CaenRfidReader();
    CaenRfidReader(const CaenRfidReader&) = delete;
    CaenRfidReader& operator=(const CaenRfidReader&) = delete;

    // A reader already connected is disconnected first, so that the
    // manager device and the library are never opened twice.
    Text Connect(int portKind, const Text& address);
    Text Disconnect();
    bool IsConnected() const { return manager_ != nullptr; }

    Text Inventory(Text* ids, Text* types, const Text& separator, int* count, bool filtered, const Text& mask,
                   int position, int maskBits);
    Text ReadTag(const Text& tagId, std::uint16_t bank, int address, int length, Text& data, const Text& password);
    Text WriteTag(const Text& tagId, std::uint16_t bank, int address, const Text& data, const Text& password);
    Text SetAccessPassword(const Text& tagId, const Text& password, const Text& newAccessPassword,
                           const Text& newKillPassword);
    Text LockTag(const Text& tagId, const Text& password, int area, int lockAction, int permalockAction);
    Text KillTag(const Text& tagId, const Text& killPassword);

    Text GetRFRegulation(std::uint16_t& value);
    Text SetRFRegulation(std::uint16_t value);
    Text GetPower(std::int32_t& value);
    Text SetPower(std::int32_t value);
    Text GetLBTMode(std::uint16_t& value);
    Text SetLBTMode(std::uint16_t value);
    Text GetQ(std::int32_t& value);
    Text SetQ(std::int32_t value);

    Text LoadLibrary();
    Text UnloadLibrary();

    // The lock payload of an area and its two actions (0 for an area without one).
    static std::uint32_t LockPayload(int area, int lockAction, int permalockAction);

private:
    enum EntryPoint : std::size_t {
        kInit, kEnd, kInventoryTag, kFilteredInventoryTag, kReadC1G2, kSecureReadC1G2, kRead, kWriteC1G2,
        kSecureWriteC1G2, kWrite, kGetRFRegulation, kSetRFRegulation, kGetPower, kSetPower, kGetLBTMode,
        kSetLBTMode, kGetQ, kSetQ, kLockC1G2, kSecureLockC1G2, kKillTagC1G2,
    };
    template <class Function>
    Function Fn(EntryPoint index) const {
        return library_.Entry<Function>(index);
    }
    struct FreeTags {
        void operator()(CAENRFIDTag* tags) const;
    };
    // The tag of an id (empty: the first a fresh inventory finds), or null
    // with the error in `error`.
    const CAENRFIDTag* ChooseTag(const Text& tagId, Text& error);
    const CAENRFIDTag* FindTag(const Text& tagId) const;
    void ReleaseTags();
    void CloseManager();

    CAEN_HANDLE handle_ = 0;
    std::int32_t initWord_ = 0;
    std::unique_ptr<RfidManagerDevice> manager_;
    std::unique_ptr<CAENRFIDTag, FreeTags> tags_;
    int tagCount_ = 0;
    VendorScannerLibrary library_;
};

}  // namespace wc
