// Calls, the serving cell and text messages through the device's phone
// libraries (platform/telephony.h), each loaded for one operation and let go
// before it returns, on every path.
#pragma once

#include <array>
#include <functional>

#include "comms/device_messaging/messaging_failure.h"
#include "platform/text.h"

namespace wc {

// Places a call. With `wait` it then watches the call log once a second
// until its last entry changes (the call has ended), at most
// kCallWatchLimitSeconds, and calls `ended` when it did change. A log that
// cannot be read ends the watch; the call still counts as made.
constexpr int kCallWatchLimitSeconds = 3600;
MessagingOutcome MakePhoneCall(const Text& number, const Text& calledParty, bool prompt, bool wait,
                               const std::function<void()>& ended);

// The serving cell: country code, network code, location area code, cell
// id, base station id, GPRS cell id, GPRS base station id. A country or
// network code that is missing or "0" is taken from the numeric name of
// the current operator.
using CellInfo = std::array<Text, 7>;
MessagingOutcome ReadCellInfo(CellInfo& cell);

// The readable text of an SMS library result code.
Text SmsErrorText(std::uint32_t code);
MessagingOutcome SendSms(const Text& number, bool statusReport, const Text& message);

}  // namespace wc
