// The arithmetic value of an action's expression, told apart from a text
// that the arithmetic only reads as a number.
#include "interpreter/number_value.h"

#include "interpreter/action_call_reader.h"
#include "interpreter/evaluation.h"
#include "interpreter/expression.h"
#include "interpreter/parsed_expression.h"

namespace wc {

bool EvaluateNumberValue(ActionCallReader& action, std::u16string_view expression, Text& number) {
    interp::Env env{action.Form(), action.Context(), interp::NoSql(), interp::kNoExport, interp::kNoReport};
    bool exact = true;
    // A piece of the call's own text has its cut kept with the call.
    if (const interp::ParsedCut* cut = interp::KeptCutOfPiece(action.Call(), expression, 1, 1, true)) {
        number = interp::EvalArithmeticCutExact(env, *cut, exact);
        return exact;
    }
    interp::CutRef chain(expression, 1, 1, true);
    number = interp::EvalArithmeticCutExact(env, *chain, exact);
    return exact;
}

}  // namespace wc
