// The reader of an action call. Pieces are cut where they are asked for,
// without a copy of the whole list, so that a routine that reads two pieces
// of a long parameter text pays for two.
#include "interpreter/action_call_reader.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/evaluation.h"
#include "interpreter/expression.h"
#include "interpreter/parsed_expression.h"
#include "interpreter/routine_guard.h"
#include "platform/ui/window.h"

namespace wc {

std::u16string_view ActionCallReader::NextPieceView() {
    std::u16string_view all = call_.parameters.view();
    if (nextPiece_ > all.size()) return {};
    std::u16string_view rest = all.substr(nextPiece_);
    std::size_t cut = rest.find(kPieceSeparator);
    if (cut == std::u16string_view::npos) {
        nextPiece_ = all.size() + 1;
        return rest;
    }
    nextPiece_ += cut + 1;
    return rest.substr(0, cut);
}

int ActionCallReader::NextInt() { return TextToInt(EvaluateArithmetic(NextPieceView())); }

Text ActionCallReader::Piece(int index) const {
    return GetFieldByChar(call_.parameters, index, kPieceSeparator);
}

std::vector<Text> ActionCallReader::Pieces(std::size_t count) const {
    std::vector<Text> pieces;
    std::u16string_view rest = call_.parameters.view();
    pieces.reserve(std::max<std::size_t>(count, std::count(rest.begin(), rest.end(), kPieceSeparator) + 1));
    for (;;) {
        std::size_t cut = rest.find(kPieceSeparator);
        pieces.emplace_back(rest.substr(0, cut));
        if (cut == std::u16string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    if (pieces.size() < count) pieces.resize(count);
    return pieces;
}

ParsedParameters& ActionCallReader::CheckKept() const {
    kept_ = &interp::KeptParametersOf(call_);
    return *kept_;
}

// The places of the separators are kept with the entry, so a kept list does
// not scan its texts again.
void ActionCallReader::PieceViews(std::span<std::u16string_view> pieces) const {
    interp::KeptPieceViews(call_, Kept(), pieces);
}

// A piece of the call's own text is evaluated from the cut kept with the
// entry, so a kept list neither cuts nor looks up its pieces again.
Text ActionCallReader::EvaluateText(std::u16string_view expression) {
    if (const interp::ParsedCut* cut = interp::KeptCutOfPiece(call_, Kept(), expression, 1, 1, true)) {
        interp::Env env{form_, call_.context, interp::NoSql(), interp::kNoExport, interp::kNoReport};
        return interp::EvalTextCut(env, *cut, 1, ExpressionKind::Text);
    }
    return wc::EvaluateText(form_, expression, call_.context);
}

Text ActionCallReader::EvaluateArithmetic(std::u16string_view expression) {
    if (const interp::ParsedCut* cut = interp::KeptCutOfPiece(call_, Kept(), expression, 1, 1, true)) {
        interp::Env env{form_, call_.context, interp::NoSql(), interp::kNoExport, interp::kNoReport};
        return interp::EvalArithmeticCut(env, *cut, 1, ExpressionKind::Arithmetic);
    }
    return wc::EvaluateArithmetic(form_, expression, call_.context);
}

Text ActionCallReader::EvaluateArithmeticReading(std::u16string_view expression, ValueReading& reading, bool& known) {
    if (const interp::ParsedCut* cut = interp::KeptCutOfPiece(call_, Kept(), expression, 1, 1, true)) {
        interp::Env env{form_, call_.context, interp::NoSql(), interp::kNoExport, interp::kNoReport};
        return interp::EvalArithmeticCut(env, *cut, 1, ExpressionKind::Arithmetic, reading, known);
    }
    known = false;
    return wc::EvaluateArithmetic(form_, expression, call_.context);
}

Text ActionCallReader::EvaluateExportText(std::u16string_view expression, const ExportContext& exportContext) {
    return wc::EvaluateText(form_, expression, call_.context, 1, ExpressionKind::Text, {}, exportContext);
}

Text ActionCallReader::EvaluateExportArithmetic(std::u16string_view expression, const ExportContext& exportContext) {
    return wc::EvaluateArithmetic(form_, expression, call_.context, 1, ExpressionKind::Arithmetic, exportContext);
}

int ActionCallReader::EvaluateInt(const Text& expression) { return TextToInt(EvaluateArithmetic(expression)); }

void ActionCallReader::Assign(const Text& reference, const Text& value, std::uint8_t typeFlag) {
    if (reference.IsEmpty()) return;
    AssignReference(form_, reference.view(), value, true, typeFlag, call_.context);
}

void ActionCallReader::AssignKeepingFlag(const Text& reference, const Text& value) {
    if (reference.IsEmpty()) return;
    AssignReference(form_, reference.view(), value, false, VariableStore::kNumeric, call_.context);
}

void ActionCallReader::AssignPiece(std::u16string_view reference, const Text& value, std::uint8_t typeFlag,
                                   const ValueReading* reading) {
    if (reference.empty()) return;
    interp::AssignTarget target;
    if (!interp::KeptTargetOfPiece(call_, Kept(), reference, target)) target = interp::ReadAssignTarget(reference);
    interp::AssignToTarget(form_, target, reference, value, true, typeFlag, call_.context, reading);
}

void ActionCallReader::BringFormToFront() {
    // A form that is a window of the window layer comes back to the front.
    if (auto* window = dynamic_cast<ui::Window*>(&form_)) ui::SetForegroundWindow(window);
}

const Text& ActionCallReader::TablePrefix() const {
    return call_.context ? call_.context->tablePrefix : form_.TablePrefix();
}

void ActionCallReader::Fail(int code, const Text& message, const Text& errorId) const {
    ActionError::Set(call_.Error(), code, message, errorId, call_.actionId);
}

void ActionCallReader::Succeed() const { ActionError::Clear(call_.Error()); }

bool RegisterActionFamily(std::span<const ActionRoutineEntry> family) {
    bool all = true;
    for (const ActionRoutineEntry& entry : family) {
        all = RegisterActionRoutine(entry.number, entry.routine) && all;
        RegisterActionRow(entry.number, entry.row);
    }
    return all;
}

// An exception the routine lets out becomes its failure, as in a list.
int RunActionRoutine(const ActionRoutine& routine, FormHost& form, const ActionCall& call, const ActionArgs& args) {
    ActionCallReader action(form, call, args);
    try {
        return routine(action);
    } catch (...) {
        FailActionOnException(call);
        return 0;
    }
}

}  // namespace wc
