// 88: replaces connection message texts (the progress and status texts of
// the connection and synchronisation code, and the captions of its
// questions' buttons), for example to translate them. Assignments are
// separated by U+0004, each a number from 1 to 60 and a text separated by
// U+0005; other numbers are ignored. The error record is left as it was.
#include "actions/action_families.h"
#include "foundation/numbers.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"

namespace wc {

namespace {

int SetConnectionMessageTextsAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    StringTokenizer assignments(action.Parameters(), u'\x0004');
    while (assignments.HasMoreTokens()) {
        StringTokenizer fields(assignments.NextToken(), u'\x0005');
        int number = TextToInt(fields.NextToken());
        Text text = action.EvaluateText(fields.NextToken());
        // A number below 1 names no text (and 1 is not taken from -2147483648).
        if (number >= 1) app.SetSlotText(number - 1, text);
    }
    return 0;
}

constexpr ActionRoutineEntry kConnectionTextActions[] = {
    {88, SetConnectionMessageTextsAction,
     {u"Set the connection message texts",
      u"texts (as written: items separated by U+0004, each a number 1 to 60 and a text separated by "
      u"U+0005): the whole parameter",
      u"replaces the texts that the connection and synchronisation windows show (1 \"Establishing local "
      u"connection...\", 49 to 55 the button captions ...)",
      u"none"}},
};

}  // namespace

void RegisterConnectionTextActions() { RegisterActionFamily(kConnectionTextActions); }

}  // namespace wc
