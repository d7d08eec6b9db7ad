// Calls with the call-log watch, the cell query whose answers arrive on the
// radio layer's thread, and text messages with their error texts.
#include "comms/device_messaging/phone_services.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "foundation/numbers.h"
#include "platform/clock.h"
#include "platform/telephony.h"

namespace wc {

namespace {

// What the loader says of an entry point a library lacks.
Text MissingEntryPointText(std::string_view name) {
    // Added after "\r\n" to the failure text. For example, "PhoneMakeCall" gives "undefined
    // symbol: PhoneMakeCall".
    return u"undefined symbol: " + Text::FromUtf8(std::string(name));
}

// An entry point a library must have, with the error id of its absence.
struct EntryPointSite {
    const char* name;
    const char16_t* id;
};
// These are needed only when the call is watched. They are checked in this order, and the first
// one missing is reported with its own id.
constexpr EntryPointSite kCallLogEntryPoints[] = {
    {"PhoneOpenCallLog", u"1.1213"},
    {"PhoneCloseCallLog", u"1.1214"},
    {"PhoneSeekCallLog", u"1.1215"},
    {"PhoneGetCallLogEntry", u"1.1216"},
};

// The start time of the entry at the end of the call log; false when the
// log cannot be read or has no entry.
bool LastCallStart(PhoneLibrary& phone, CallLogEntry& entry) {
    // The log is closed whenever it was opened, whether the seek and read succeeded or not. entry
    // is meaningful only when true is returned.
    TelephonyHandle log = 0;
    if (phone.OpenCallLog(&log) != 0) return false;
    std::uint32_t index = 0;
    bool read = phone.SeekCallLog(log, kCallLogSeekEnd, 0, &index) == 0 && phone.GetCallLogEntry(log, &entry) == 0;
    phone.CloseCallLog(log);
    return read;
}

}  // namespace

MessagingOutcome MakePhoneCall(const Text& number, const Text& calledParty, bool prompt, bool wait,
                               const std::function<void()>& ended) {
    PhoneCallRequest request;
    request.flags = prompt ? 2 : 1;
    request.destination = number;
    request.calledParty = calledParty;
    Text reason;
    // reason is filled by the loader and appended to the failure text.
    std::unique_ptr<PhoneLibrary> phone = GetTelephonyService().LoadPhone(reason);
    if (!phone) return MessagingFailure{-801, u"Error loading Phone.dll!\r\n" + reason, u"1.547"};
    // PhoneMakeCall is checked on every call, while the call-log entry points are checked only
    // when waiting.
    if (!phone->HasEntryPoint("PhoneMakeCall")) {
        return MessagingFailure{-804, u"Error loading PhoneMakeCall function from Phone.dll!\r\n" +
                                          MissingEntryPointText("PhoneMakeCall"), u"1.548"};
    }
    if (wait) {
        for (const EntryPointSite& entryPoint : kCallLogEntryPoints) {
            if (phone->HasEntryPoint(entryPoint.name)) continue;
            Text name = Text::FromUtf8(entryPoint.name);
            return MessagingFailure{-804, u"Error loading " + name + u" function from Phone.dll!\r\n" +
                                              MissingEntryPointText(entryPoint.name), entryPoint.id};
        }
    }
    CallLogEntry before;
    // An unreadable log leaves before as a default entry.
    if (wait && !LastCallStart(*phone, before)) before = CallLogEntry();
    phone->MakeCall(request);
    // The call is not watched when no wait was asked for, or when either half of the previous last
    // entry's start time is zero.
    if (!wait || before.startLow == 0 || before.startHigh == 0) return std::nullopt;
    // The page waits for the call to end, but not for ever: a log that never
    // changes (a call that was never made) must not hold it.
    for (int second = 0; second < kCallWatchLimitSeconds; ++second) {
        // Once per second, up to kCallWatchLimitSeconds times, the last log entry is read again. A
        // start time different from the one before the call ends the watch and runs ended. A log
        // that cannot be read ends the watch without running it.
        CallLogEntry now;
        if (!LastCallStart(*phone, now)) break;
        if (now.startLow != before.startLow || now.startHigh != before.startHigh) {
            // An empty ended function is not called.
            if (ended) ended();
            break;
        }
        GetClock().Sleep(1000);
    }
    // Once the call has been placed, the outcome is success, whether or not the watch saw the call
    // end.
    return std::nullopt;
}

namespace {

// The texts the radio layer's thread fills: state "1" while the cell is
// awaited, "2" while the operator is, "0" once the awaited answer is in.
struct CellQuery {
    // Shared by the requesting thread and the radio layer's handler. lock guards both state and
    // values, and answered wakes AwaitAnswer.
    std::mutex lock;
    std::condition_variable answered;
    Text state;
    CellInfo values;
};

// Bit i of the mask word says whether field i is present. It pairs by index with kCellFieldOffsets
// and with values[i]. For example, mask 0x3 fills values[0] and values[1] only.
constexpr std::uint32_t kCellFieldBits[7] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x4000, 0x8000};
// Byte offsets of the fields in the cell description: size, mask, then the
// values in the order of the radio interface's record.
constexpr std::size_t kCellFieldOffsets[7] = {8, 12, 16, 20, 24, 64, 68};
// The operator's numeric text starts at this byte and runs to a zero byte or the end of the data.
constexpr std::size_t kOperatorNumericOffset = 56;

// Reads four bytes low byte first, and gives 0 when they would run past the data. For example, 01
// 02 00 00 gives 513. The top byte is widened before its shift so it cannot reach a signed int's
// sign bit.
std::uint32_t ReadWord(std::span<const std::uint8_t> data, std::size_t at) {
    if (at + 4 > data.size()) return 0;
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// Both empty text and "0" count as missing, so either one lets the operator answer fill the value.
bool IsMissingCode(const Text& code) { return code.IsEmpty() || code == u"0"; }

// Runs on the radio layer's thread under the query's lock. In state "1" it replaces values with
// the fields present in the mask, each as signed decimal text. In state "2" it fills only the
// first two values when they are missing.
void AnswerCellQuery(CellQuery& query, std::span<const std::uint8_t> data) {
    std::lock_guard guard(query.lock);
    if (query.state == u"1") {
        // Clearing first means fields absent from the mask end up empty rather than keeping older
        // text. A word of 0xFFFFFFFF becomes "-1" through the int32 cast.
        for (Text& value : query.values) value.Empty();
        if (data.empty()) return;
        std::uint32_t mask = ReadWord(data, 4);
        for (int i = 0; i < 7; ++i) {
            if (mask & kCellFieldBits[i])
                query.values[static_cast<std::size_t>(i)] =
                    IntToText(static_cast<std::int32_t>(ReadWord(data, kCellFieldOffsets[i])));
        }
    } else if (query.state == u"2" && data.size() > kOperatorNumericOffset) {
        // Each byte is taken as one character.
        Text numeric;
        for (std::size_t i = kOperatorNumericOffset; i < data.size() && data[i] != 0; ++i)
            numeric += static_cast<char16_t>(data[i]);
        if (!numeric.IsEmpty()) {
            // For example, numeric text "12345" gives "123" for values[0] and "45" for values[1].
            if (IsMissingCode(query.values[0])) query.values[0] = numeric.Left(3);
            if (IsMissingCode(query.values[1])) query.values[1] = numeric.Mid(3, 2);
        }
    }
    // Wakes every waiter after a handled answer, whatever the state was.
    query.state = u"0";
    query.answered.notify_all();
}

// Waits at most 300 times 200 ms for the state "0".
bool AwaitAnswer(CellQuery& query) {
    // Waits at most 300 rounds of 200 ms, one minute in all. Each round tests the state again, so
    // an answer that came in before the wait began is still found.
    std::unique_lock guard(query.lock);
    for (int wait = 0; wait < 300; ++wait) {
        if (GetClock().WaitFor(query.answered, guard, 200, [&] { return query.state == u"0"; })) return true;
    }
    return false;
}

}  // namespace

MessagingOutcome ReadCellInfo(CellInfo& cell) {
    Text reason;
    std::unique_ptr<RadioLibrary> radio = GetTelephonyService().LoadRadio(reason);
    if (!radio) return MessagingFailure{-801, u"Error initializing ril.dll!", u"1.978"};
    // All four entry points are required, and a missing one gives the same failure and id
    // whichever it is.
    for (const char* name : {"RIL_Initialize", "RIL_Deinitialize", "RIL_GetCellTowerInfo", "RIL_GetCurrentOperator"}) {
        if (!radio->HasEntryPoint(name)) return MessagingFailure{-804, u"Error loading rill.dll functions!", u"1.979"};
    }
    // Shared with the handler, which may still hold it after a time-out.
    auto query = std::make_shared<CellQuery>();
    TelephonyHandle handle = 0;
    // Each answer the radio layer delivers goes to AnswerCellQuery. The two leading numbers are
    // not used.
    long initialized = radio->Initialize(
        1, [query](std::uint32_t, std::uint32_t, std::span<const std::uint8_t> data) { AnswerCellQuery(*query, data); },
        &handle);
    if (initialized == 1) return MessagingFailure{-1, u"The driver is waiting for radio presence!", u"1.980"};
    if (initialized != 0) return MessagingFailure{-1, u"Error initializing the driver!", u"1.981"};
    // Every failure after a successful Initialize goes through here, so the driver is
    // deinitialized before returning.
    auto failWith = [&](int code, const char16_t* message, const char16_t* id) {
        radio->Deinitialize(handle);
        return MessagingFailure{code, message, id};
    };
    {
        // The state is set before the request is made, so an answer arriving at once is taken as
        // the cell answer.
        std::lock_guard guard(query->lock);
        query->state = u"1";
    }
    if (radio->GetCellTowerInfo(handle) < 0) return failWith(-1, u"Error making call to GetCellTowerInfo!", u"1.982");
    if (!AwaitAnswer(*query))
        return failWith(-1, u"Didn't receive information in a reasonable amount of time!", u"1.985");
    bool askOperator = false;
    {
        std::lock_guard guard(query->lock);
        // The check and the change to "2" happen under one lock. The handler therefore treats the
        // next answer as the operator answer only when the first or second value is missing.
        askOperator = IsMissingCode(query->values[0]) || IsMissingCode(query->values[1]);
        if (askOperator) query->state = u"2";
    }
    if (askOperator) {
        GetClock().Sleep(1000);
        if (radio->GetCurrentOperator(handle, 3) < 0)
            return failWith(-1, u"Error making call to FRIL_GetCurrentOperator!", u"1.983");
        // Running out of time here keeps what the cell answer gave.
        AwaitAnswer(*query);
    }
    // A failed Deinitialize discards the values that were gathered.
    if (radio->Deinitialize(handle) != 0) return MessagingFailure{-1, u"Error deinitializing the driver!", u"1.984"};
    std::lock_guard guard(query->lock);
    // The copy is taken under the lock, because the handler may still be running.
    cell = query->values;
    return std::nullopt;
}

namespace {

struct SmsError {
    std::uint32_t code;
    const char16_t* text;
};

// Looked up by exact code through SmsErrorText. Any code not listed reads "Unspecified failure!".
constexpr SmsError kSmsErrors[] = {
    {0x8000FFFF, u"Unexpected failure!"},
    {0x80004001, u"Not implemented!"},
    {0x8007000E, u"Failed to allocate necessary memory!"},
    {0x80070057, u"One or more arguments are invalid!"},
    {0x80004002, u"No such interface is supported!"},
    {0x80004003, u"Invalid pointer!"},
    {0x80070006, u"Invalid handle!"},
    {0x80004004, u"Operation aborted!"},
    {0x80004005, u"Unspecified failure!"},
    {0x80070005, u"General access denied!"},
    {0x82000001, u"The SMS protocol does not exist!"},
    {0x82000002, u"The protocol is already set for notification!"},
    {0x02000003, u"Notification is not set for that protocol!"},
    {0x82000100, u"The data passed in to SmsSendMessage was too large and could not be properly encoded and sent "
                 u"out. For example, datagram packets get 140 bytes per SMS message fragment with a GSM-imposed "
                 u"limit of 255 message fragments. Therefore, any request to send more than 35,700 bytes is "
                 u"impossible to satisfy, and this error is returned."},
    {0x82000101, u"The data passed in to SmsSendMessage was invalid. For example, attempting to send Unicode "
                 u"characters (which means that 2 bytes are needed per character) and providing an odd number of "
                 u"bytes of data generate this error."},
    {0x82000102, u"The size of the buffer passed in to SmsReadMessage was too small to read the available data. The "
                 u"caller may not have previously called SmsGetMessageSize to determine the necessary buffer size."},
    {0x82000103, u"The size of the provider-specific buffer passed in to SmsSendMessage or SmsReadMessage was "
                 u"incorrect. For example, when calling SmsOpen with type SMS_MESSAGE_TEXT, the provider-specific "
                 u"buffer passed in by the caller must be of type TEXT_PROVIDER_SPECIFIC_DATA and have the size of "
                 u"that structure. Other sizes are incorrect and cause this error to be returned."},
    {0x82000104, u"The SMSC time stamp is currently unavailable. This is usually the case if the necessary "
                 u"prerequisites for SmsGetTime have not yet taken place. For more information, see the "
                 u"documentation for SmsGetTime."},
    {0x82000105, u"Only one handle per provider may be open for read access by any application at one time."},
    {0x82000106, u"The message could not be delivered because the destination equipment is out of service."},
    {0x82000107, u"The specified address is invalid."},
    {0x82000108, u"The operator blocked the message send attempt."},
    {0x82000109, u"Outgoing calls are blocked, so message sending was prevented."},
    {0x8200010A, u"There is no message service center subscription."},
    {0x8200010B, u"The message service center is busy."},
    {0x8200010C, u"The sender is not subscribed to the requested messaging service."},
    {0x8200010D, u"The address specified as the message destination is currently an unassigned phone number."},
    {0x8200010E, u"The SMSC address is unknown."},
    {0x8200010F, u"The sender's mobile device ID is not registered."},
};

// Used to report a number that is too long through the table's text for an invalid address.
constexpr std::uint32_t kSmsInvalidAddress = 0x82000107;
// The destination field holds 255 characters and its terminator.
constexpr int kSmsAddressLimit = 255;

constexpr EntryPointSite kSmsEntryPoints[] = {
    {"SmsOpen", u"1.609"},
    {"SmsSendMessage", u"1.610"},
    {"SmsClose", u"1.611"},
};

}  // namespace

// Returns the text of the first row with an equal code.
Text SmsErrorText(std::uint32_t code) {
    for (const SmsError& error : kSmsErrors)
        if (error.code == code) return error.text;
    return u"Unspecified failure!";
}

MessagingOutcome SendSms(const Text& number, bool statusReport, const Text& message) {
    Text reason;
    std::unique_ptr<SmsLibrary> sms = GetTelephonyService().LoadSms(reason);
    // reason from the loader is appended to the failure text.
    if (!sms) return MessagingFailure{-801, u"Unable to load sms.dll!\r\n" + reason, u"1.608"};
    for (const EntryPointSite& entryPoint : kSmsEntryPoints) {
        if (sms->HasEntryPoint(entryPoint.name)) continue;
        Text name = Text::FromUtf8(entryPoint.name);
        return MessagingFailure{-804, u"Unable to load function '" + name + u"' from sms.dll!\r\n" +
                                          MissingEntryPointText(entryPoint.name), entryPoint.id};
    }
    TelephonyHandle handle = 0;
    // A failed Open returns before the length check or any send, and no handle is left to close.
    std::uint32_t result = sms->Open(u"Microsoft Text SMS Protocol", 2, &handle);
    if (result != 0) return MessagingFailure{-1, u"Unable to open SMS!\r\n" + SmsErrorText(result), u"1.612"};
    // A number longer than the field is refused rather than cut, so nothing
    // goes to another number.
    if (number.GetLength() > kSmsAddressLimit) {
        // Refusing the number goes through the same Close and failure text as a failed send. For
        // example, 256 characters are refused, while 255 are sent.
        result = kSmsInvalidAddress;
    } else {
        // The message is sent as UTF-16 bytes, low byte first, with no terminator, so the byte
        // count is always even. For example, "Hi" gives 4 bytes.
        std::vector<std::uint8_t> data;
        for (char16_t unit : message.str()) {
            data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            data.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        SmsProviderData provider;
        provider.messageOptions = statusReport ? 2 : 0;
        result = sms->Send(handle, number, data, provider);
    }
    // The handle is closed after every send attempt, successful or not, and before the result is
    // looked at.
    sms->Close(handle);
    if (result != 0) return MessagingFailure{-1, u"Unable to send SMS!\r\n" + SmsErrorText(result), u"1.613"};
    return std::nullopt;
}

}  // namespace wc
