// The regional settings the device offered to programs: here, the short date
// format of the default locale. The format is a picture in the device's
// notation (d, dd, ddd, dddd, M, MM, MMM, MMMM, y, yy, yyyy, text between
// apostrophes taken literally). It comes from $WCLIENT_SHORT_DATE_FORMAT or
// SetShortDateFormat, "dd/MM/yyyy" when neither gives one.
#pragma once

#include <optional>

#include "platform/text.h"

namespace wc {

Text ShortDateFormat();
// Sets the format for the rest of the run ("" returns to the default).
void SetShortDateFormat(const Text& picture);

// The date written with a picture; nullopt for a day the calendar does not
// have or a year outside 1601 to 30827, which the device refused as well.
std::optional<Text> FormatDateWithPicture(int year, int month, int day, const Text& picture);

}  // namespace wc
