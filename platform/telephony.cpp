// The host stand-in of the phone, radio and SMS libraries: a call log and an
// SMS outbox as files of the device root, and no radio.
#include "platform/telephony.h"

#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// Both files sit in the device root, one record per line with tab-separated fields.
constexpr char kCallLogFile[] = "wclient-calllog.txt";
constexpr char kSmsOutboxFile[] = "wclient-sms-outbox.txt";

// The clock's Unix milliseconds times 10000 give 100-nanosecond ticks, and the constant shifts
// them onto the file-time scale; at Unix millisecond 0 the result is the constant itself.
std::uint64_t NowFileTime() {
    return static_cast<std::uint64_t>(GetClock().NowUnixMillis()) * 10000 + 116444736000000000ULL;
}

// Backslash is doubled so an escaped line break cannot be mistaken for an original backslash
// followed by a letter; tab is escaped too, so a field never splits the tab-separated line.
std::string Escaped(const Text& text) {
    std::string out;
    for (char c : text.ToUtf8()) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

// The file is opened in append mode for each line, so it is created on first use; the result is
// false when opening or writing failed, because the stream's failure state survives the flush.
bool AppendLine(const char* fileName, const std::string& line) {
    std::ofstream file(DeviceRoot() / fileName, std::ios::binary | std::ios::app);
    file << line << '\n';
    return static_cast<bool>(file.flush());
}

class HostPhone final : public PhoneLibrary {
public:
    bool HasEntryPoint(std::string_view) override { return true; }
    long MakeCall(const PhoneCallRequest& request) override {
        // Each call's start time is later than the last one's, so a caller
        // watching the log sees the new entry even within one tick.
        std::uint64_t start = NowFileTime();
        // SeekCallLog rereads the whole log and leaves the last entry's start in lastStart_; on an
        // empty log it returns 1 and the clock value stands. Example: last start 500 and clock
        // still 500 give 501.
        if (SeekCallLog(0, kCallLogSeekEnd, 0, nullptr) == 0 && start <= lastStart_) start = lastStart_ + 1;
        std::string line = std::to_string(start) + '\t' + Escaped(request.destination) + '\t' +
                           Escaped(request.calledParty);
        return AppendLine(kCallLogFile, line) ? 0 : 1;
    }
    long OpenCallLog(TelephonyHandle* log) override {
        if (log) *log = 1;
        return 0;
    }
    // Origin and offset are ignored: the position is always the last non-empty line, index is its
    // zero-based number, and 1 means the log has no entries.
    long SeekCallLog(TelephonyHandle, int, int, std::uint32_t* index) override {
        lastStart_ = 0;
        std::uint32_t count = 0;
        std::ifstream file(DeviceRoot() / kCallLogFile, std::ios::binary);
        std::string line;
        while (std::getline(file, line)) {
            if (line.empty()) continue;
            // strtoull reads the leading number up to the tab; a line without leading digits gives
            // 0.
            lastStart_ = std::strtoull(line.c_str(), nullptr, 10);
            ++count;
        }
        if (count == 0) return 1;
        if (index) *index = count - 1;
        return 0;
    }
    // Reports the start found by the latest seek; until a seek has found an entry, lastStart_ is 0
    // and the call fails with 1.
    long GetCallLogEntry(TelephonyHandle, CallLogEntry* entry) override {
        if (lastStart_ == 0) return 1;
        entry->startLow = static_cast<std::uint32_t>(lastStart_);
        entry->startHigh = static_cast<std::uint32_t>(lastStart_ >> 32);
        return 0;
    }
    long CloseCallLog(TelephonyHandle) override { return 0; }

private:
    std::uint64_t lastStart_ = 0;
};

class HostRadio final : public RadioLibrary {
public:
    bool HasEntryPoint(std::string_view) override { return true; }
    // Returns 1 without setting a handle, so the radio never becomes present and the handler is
    // never called.
    long Initialize(int, RadioAnswerHandler, TelephonyHandle*) override { return 1; }
    long GetCellTowerInfo(TelephonyHandle) override { return -1; }
    long GetCurrentOperator(TelephonyHandle, int) override { return -1; }
    long Deinitialize(TelephonyHandle) override { return 0; }
};

class HostSms final : public SmsLibrary {
public:
    bool HasEntryPoint(std::string_view) override { return true; }
    std::uint32_t Open(const Text&, int, TelephonyHandle* sms) override {
        if (sms) *sms = 1;
        return 0;
    }
    std::uint32_t Send(TelephonyHandle, const Text& destination, std::span<const std::uint8_t> data,
                       const SmsProviderData& provider) override {
        Text text;
        // Byte pairs are joined low byte first into one UTF-16 unit, and a trailing odd byte is
        // dropped: 0x41 0x00 give unit 0x0041.
        for (std::size_t i = 0; i + 1 < data.size(); i += 2)
            text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
        std::string line = std::to_string(NowFileTime()) + '\t' + Escaped(destination) + '\t' +
                           std::to_string(provider.messageOptions) + '\t' + Escaped(text);
        return AppendLine(kSmsOutboxFile, line) ? 0 : 0x80004005u;
    }
    std::uint32_t Close(TelephonyHandle) override { return 0; }
};

// Set by SetTelephonyService and not owned here.
TelephonyService* installedService = nullptr;

}  // namespace

std::unique_ptr<PhoneLibrary> HostTelephony::LoadPhone(Text&) { return std::make_unique<HostPhone>(); }
std::unique_ptr<RadioLibrary> HostTelephony::LoadRadio(Text&) { return std::make_unique<HostRadio>(); }
std::unique_ptr<SmsLibrary> HostTelephony::LoadSms(Text&) { return std::make_unique<HostSms>(); }

TelephonyService& GetTelephonyService() {
    // The host service is built on first use and lives to program end; an installed service takes
    // its place while set.
    static HostTelephony host;
    return installedService ? *installedService : host;
}

void SetTelephonyService(TelephonyService* service) { installedService = service; }

}  // namespace wc
