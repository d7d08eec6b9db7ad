// The device's phone services as three libraries that are loaded when an
// action needs them and let go when it ends: the phone library (calls and
// the call log), the radio interface layer (serving cell and operator,
// whose answers arrive on a thread of the radio layer) and the SMS library.
// Each library says whether it has an entry point by name, as the device's
// loader would; results are the libraries' own numbers (0 success).
//
// Linux has neither a phone nor a radio. The host service stands in: its
// phone library keeps the call log in "wclient-calllog.txt" of the device
// root (one line a call: start time as a file time, number, called party),
// and a call is entered there as made and ended at once (nothing is
// dialled); its SMS library queues each message as a line of
// "wclient-sms-outbox.txt" (time, number, options, the text with "\\",
// "\n", "\r" escaped) and sends nothing; its radio layer answers
// initialisation with 1, "waiting for radio presence".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "platform/text.h"

namespace wc {

using TelephonyHandle = std::uint64_t;

struct PhoneCallRequest {
    std::uint32_t flags = 1;  // 1 dial at once, 2 ask the user first
    Text destination;
    Text calledParty;
};

struct CallLogEntry {
    std::uint32_t startLow = 0;   // the start time as a file time, in halves
    std::uint32_t startHigh = 0;
};

constexpr int kCallLogSeekEnd = 4;

class PhoneLibrary {
public:
    virtual ~PhoneLibrary() = default;
    virtual bool HasEntryPoint(std::string_view name) = 0;
    // Places the call; the result is the library's.
    virtual long MakeCall(const PhoneCallRequest& request) = 0;
    virtual long OpenCallLog(TelephonyHandle* log) = 0;
    virtual long SeekCallLog(TelephonyHandle log, int origin, int offset, std::uint32_t* index) = 0;
    // The entry at the current position.
    virtual long GetCallLogEntry(TelephonyHandle log, CallLogEntry* entry) = 0;
    virtual long CloseCallLog(TelephonyHandle log) = 0;
};

// An answer of the radio layer: its code, the command it answers and its
// data (a record of the radio interface's layout; empty when none).
using RadioAnswerHandler =
    std::function<void(std::uint32_t code, std::uint32_t commandId, std::span<const std::uint8_t> data)>;

class RadioLibrary {
public:
    virtual ~RadioLibrary() = default;
    virtual bool HasEntryPoint(std::string_view name) = 0;
    // 0 success, 1 the radio is not present yet, else a failure. The handler
    // is called on the radio layer's own thread until Deinitialize returns.
    virtual long Initialize(int port, RadioAnswerHandler handler, TelephonyHandle* radio) = 0;
    // Below 0 a failure; else the answer comes through the handler.
    virtual long GetCellTowerInfo(TelephonyHandle radio) = 0;
    virtual long GetCurrentOperator(TelephonyHandle radio, int format) = 0;
    virtual long Deinitialize(TelephonyHandle radio) = 0;
};

// The provider data of a text message.
struct SmsProviderData {
    std::uint32_t messageOptions = 0;  // 2 asks for a status report
    std::uint32_t messageClass = 1;
    std::uint32_t replaceOption = 0;
    std::uint32_t protocolId = 0;
};

class SmsLibrary {
public:
    virtual ~SmsLibrary() = default;
    virtual bool HasEntryPoint(std::string_view name) = 0;
    virtual std::uint32_t Open(const Text& protocol, int mode, TelephonyHandle* sms) = 0;
    // The message data is the text's UTF-16 units as bytes.
    virtual std::uint32_t Send(TelephonyHandle sms, const Text& destination, std::span<const std::uint8_t> data,
                               const SmsProviderData& provider) = 0;
    virtual std::uint32_t Close(TelephonyHandle sms) = 0;
};

class TelephonyService {
public:
    virtual ~TelephonyService() = default;
    // The library, or null with the loader's reason.
    virtual std::unique_ptr<PhoneLibrary> LoadPhone(Text& reason) = 0;
    virtual std::unique_ptr<RadioLibrary> LoadRadio(Text& reason) = 0;
    virtual std::unique_ptr<SmsLibrary> LoadSms(Text& reason) = 0;
};

class HostTelephony final : public TelephonyService {
public:
    std::unique_ptr<PhoneLibrary> LoadPhone(Text& reason) override;
    std::unique_ptr<RadioLibrary> LoadRadio(Text& reason) override;
    std::unique_ptr<SmsLibrary> LoadSms(Text& reason) override;
};

// The service in force: the host service unless a test installed another.
TelephonyService& GetTelephonyService();
// Installs a service (null restores the host service). The caller keeps it alive.
void SetTelephonyService(TelephonyService* service);

}  // namespace wc
