// The outcome of a device messaging operation (message store, phone, SMS,
// connections, Bluetooth): nothing on success, or the failure with the code,
// text and site id the action records.
#pragma once

#include <optional>

#include "platform/text.h"

namespace wc {

struct MessagingFailure {
    int code = 0;
    Text message;
    Text errorId;
};
using MessagingOutcome = std::optional<MessagingFailure>;

}  // namespace wc
