// The HF RFID modules of PSION handhelds, each over its own interface
// library (psion_hf_contract.h): PsionTagSysReader over
// PSION_HF_TagSys_Interface.dll (ISO/IEC 15693 tags: list, system
// information, read, write, tag configuration) and PsionWap4Reader over
// PSION_HF_WAP4_Interface.dll (list, tag information, read, write, raw
// commands).
//
// Every operation answers a text: empty for success, else the message to
// report, a library failure followed by the library's own last-error text.
// A module counts as connected while its library is loaded, also after a
// failed IConnect. What a library reports beyond the room it was given (16
// tags, a 32-byte information answer, a 512-byte command answer) is cut to
// that room.
#pragma once

#include <optional>

#include "devices/scanners/scanner_driver.h"
#include "platform/text.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

class PsionHfModule {
public:
    virtual ~PsionHfModule() = default;
    PsionHfModule(const PsionHfModule&) = delete;
    PsionHfModule& operator=(const PsionHfModule&) = delete;

    bool Loaded() const { return library_.Loaded(); }
    Text LoadLibrary();
    Text UnloadLibrary();
    // LoadLibrary, then IConnect; the library stays loaded when IConnect fails.
    Text Connect();
    // IDisconnect (its result ignored) and the library released.
    Text Disconnect();
    // The tags as 16 hexadecimal digits each, joined by the separator; the
    // list is left as it was when there are none.
    Text GetTagList(int first, int second, Text& list, int& count, const Text& separator, const Text& mask);
    // `count` bytes from `first`, one character each; nothing asked, nothing read.
    Text ReadTag(int first, int count, Text& data, const Text& uid);
    // The data's characters as their low 8 bits; empty data writes nothing.
    Text WriteTag(int first, const Text& data, const Text& uid);

protected:
    // The library's file name and its entry points, the shared three first.
    PsionHfModule(const char16_t* library, std::span<const char* const> entryPoints)
        : name_(library), entryPoints_(entryPoints) {}

    template <class Function>
    Function Fn(std::size_t index) const {
        return library_.Entry<Function>(index);
    }
    // The message, "\r\n" and the library's last-error text.
    Text LibraryFailure(const char16_t* message) const;
    // The library's list, read and write entry points.
    virtual int CallTagList(int first, int second, const std::uint8_t* mask, std::uint8_t** tags, int* count) = 0;
    virtual int CallRead(int first, int count, std::uint8_t* buffer, const std::uint8_t* uid, int uidCount) = 0;
    virtual int CallWrite(int first, int count, const std::uint8_t* bytes, const std::uint8_t* uid,
                          int uidCount) = 0;

private:
    Text name_;
    std::span<const char* const> entryPoints_;
    VendorScannerLibrary library_;
};

class PsionTagSysReader final : public PsionHfModule {
public:
    PsionTagSysReader();

    // The answer's bytes in hexadecimal; the UID (answer bytes 2 to 9,
    // most significant first, or 16 zeros for a short answer); block size
    // and block count, each plus 1 as the answer gives them minus 1 (0 when
    // the answer is too short).
    Text GetTagInfo(const Text& uid, Text& answerHex, Text& uidHex, int& first, int& second);
    // The preset switch 1 chooses the preset values, a known type code its
    // own, any other code the eight values given.
    Text SetTagConfiguration(int typeCode, int preset, const int (&values)[8]);

private:
    int CallTagList(int first, int second, const std::uint8_t* mask, std::uint8_t** tags, int* count) override;
    int CallRead(int first, int count, std::uint8_t* buffer, const std::uint8_t* uid, int uidCount) override;
    int CallWrite(int first, int count, const std::uint8_t* bytes, const std::uint8_t* uid, int uidCount) override;
};

class PsionWap4Reader final : public PsionHfModule {
public:
    PsionWap4Reader();

    // The numbers asked for (non-null) come back as the library writes them.
    Text GetTagInfo(const Text& uid, Text* answerHex, int* first, int* second, int* third);
    Text ExecuteCommand(const Text& command, Text& answer);

private:
    int CallTagList(int first, int second, const std::uint8_t* mask, std::uint8_t** tags, int* count) override;
    int CallRead(int first, int count, std::uint8_t* buffer, const std::uint8_t* uid, int uidCount) override;
    int CallWrite(int first, int count, const std::uint8_t* bytes, const std::uint8_t* uid, int uidCount) override;
};

// The application state's two modules and which one the actions use: 0
// before any connect, 1 TagSys, 2 WAP4 (only a successful connect sets it).
class PsionHfState final : public ApplicationPart {
public:
    PsionTagSysReader PsionTagSys;
    PsionWap4Reader PsionWap4;
    int PsionModuleKind = 0;
};

PsionHfState& PsionHfStateOf(ApplicationState& app);

}  // namespace wc
