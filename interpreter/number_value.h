// A value that an action routine writes as a number into a table column:
// the arithmetic value of its expression, and whether that value was a
// number as it stands. The arithmetic reads any text as a number (atof), so
// a text such as "0 Or 1=1" would be written silently as 0; a column must
// refuse it instead.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace wc {

class ActionCallReader;

// The expression evaluated as ActionCallReader::EvaluateArithmetic does,
// into `number`; false when the value was a text that reads as a number
// only in part ("0 Or 1=1") or as no finite number ("1e400"). An empty
// value is 0, as it always is.
bool EvaluateNumberValue(ActionCallReader& action, std::u16string_view expression, Text& number);

}  // namespace wc
