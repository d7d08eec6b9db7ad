// The expansion of SQL fragments that projects write with embedded
// references (FIELD(table,column), VAR(n), LVAR(n), TVAR(n), CTRL(id)):
// column references become qualified names whose tables join the statement's
// FROM list, variable and control references become SQL literals.
#pragma once

#include "platform/text.h"

namespace wc {

class FormHost;
struct EventContext;

// The fragment made ready to be put into a statement. statement, when given,
// is the statement being built; tables named by FIELD( are added to its FROM
// list. quote writes identifiers in double quotes, noLock adds "(nolock)" to
// added tables, prefix goes before table names. Never fails: references that
// cannot be resolved give empty texts.
Text ExpandSqlText(FormHost& form, const Text& text, Text* statement, bool quote, bool noLock, const Text& prefix,
                   EventContext* context);

// Adds a table to the FROM list at the end of a statement being built, when
// the part after the statement's last " FROM " (compared in upper case) does
// not name it yet: ", " + prefix + table (in double quotes when quote is
// set), followed by "(nolock)" when noLock is set.
void AddTableToFromList(Text& statement, const Text& table, bool quote, bool noLock, const Text& prefix);

}  // namespace wc
