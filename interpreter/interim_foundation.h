// Stand-ins for the shared action records and number conversions of the
// runtime foundation, used by the interpreter until the foundation's own
// headers are in the tree; they then replace this file.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace wc {

struct EventContext;

// The result record of an event run: 0 when the last action succeeded, a
// negative code when it failed.
struct ActionError {
    int code = 0;
    Text message;
    Text errorId;
    int actionId = 0;

    static void Clear(ActionError* record);
    static void Set(ActionError* record, int code, const Text& message, const Text& errorId,
                    int actionId);
};

// One entry of an action list: the row's action id and parameter text, and
// the context of the run that executes it.
struct ActionCall {
    int actionId = 0;
    Text parameters;
    EventContext* context = nullptr;
};

// atoi of the text with each unit narrowed to its low byte.
int TextToInt(std::u16string_view text);
// atof of the text with each unit narrowed to its low byte.
double TextToDouble(std::u16string_view text);
Text IntToText(long long value);
// Decimal text of a double: at most 15 significant digits, rounded to the
// given decimals, trailing zeros and a trailing "." dropped unless padded.
Text DoubleToText(double value, int significantDigits, int decimals, bool pad);

}  // namespace wc
