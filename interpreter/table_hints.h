// Keeps the FROM part of an SQL statement under construction complete: a
// table that an expression refers to (FIELD() is appended to the statement's
// table list unless the statement already names it, with a no-lock hint for
// remote databases that want one.
#pragma once

#include "platform/text.h"

namespace wc {

// Appends ", " + prefix + table (quoted when asked, "(nolock)" when asked) to
// the statement unless the table already occurs after its last " FROM ".
// Nothing when no statement is given.
void AddNoLockHints(Text* statement, const Text& table, bool quoteIdentifiers, bool noLockHints,
                    const Text& tablePrefix);

}  // namespace wc
