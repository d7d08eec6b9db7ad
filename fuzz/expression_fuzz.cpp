// Fuzz target of the expression language: arbitrary bytes become an
// expression (each byte one unit, so the marker U+0011 and the class and
// level digits come up often) evaluated by every evaluator, assigned as a
// reference and classified, on a form with a few controls and variables.
#include <cstddef>
#include <cstdint>

#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "interpreter/interpreter_state.h"
#include "platform/message_box.h"

namespace {

using namespace wc;

// The interpreter's part of the state, standing on its own for the fuzzer.
struct FuzzState final : InterpreterState {};

class FuzzForm : public FormHost {
public:
    explicit FuzzForm(InterpreterState& app) : app_(app) {}
    InterpreterState& App() override { return app_; }
    const Text& PageId() const override { return pageId_; }
    const Text& TablePrefix() const override { return prefix_; }
    VariableStore& LocalVariables() override { return locals_; }
    int FindControlIdByName(const Text& name) override { return name.EqualsNoCase(u"qty") ? 12 : -1; }
    bool GetControlValue(int id, Text& value) override {
        value = id == 12 ? control_ : Text();
        return id == 12;
    }
    ControlValueType GetValueType(int id) override {
        return id == 12 ? ControlValueType::Numeric : ControlValueType::None;
    }
    bool SetControlValue(int id, const Text& value) override {
        if (id != 12) return false;
        control_ = value;
        return true;
    }

private:
    InterpreterState& app_;
    Text pageId_{u"7"};
    Text prefix_;
    Text control_{u"3"};
    VariableStore locals_{kLocalVariables};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzState app;
    // The evaluators' message boxes are answered at once, without output.
    static const MessageBoxHandler previous =
        SetMessageBoxHandler([](const Text&, const Text&, unsigned) { return kIdOk; });
    if (size == 0) return 0;
    FuzzForm form(app);
    auto context = MakeEventContext(form);
    context->error = &app.SharedActionError;
    context->recordCount = &app.SharedRecordCount;
    context->lastChoice = &app.SharedLastChoice;
    app.ProjectVariables.Set(1, Text(u"12.5"), true, 0);
    context->localVariables[2] = Text(u"abc");

    Text expression;
    for (std::size_t i = 1; i < size; ++i) expression += static_cast<char16_t>(data[i]);
    int level = 1 + (data[0] >> 4) % 12;
    switch (data[0] & 7) {
        case 0: EvaluateText(form, expression, context.get(), level); break;
        case 1: EvaluateArithmetic(form, expression, context.get(), level); break;
        case 2: EvaluateCondition(form, expression, context.get(), level); break;
        case 3: EvaluateComparison(form, expression, context.get(), level); break;
        case 4: IsNumericExpression(form, expression, context.get(), level); break;
        case 5: AssignReference(form, expression, Text(u"v"), true, data[0] >> 7, context.get()); break;
        case 6: EvaluateTerm(form, expression, context.get(), level, ExpressionKind::Condition); break;
        default: EvaluateTerm(form, expression, nullptr, level, ExpressionKind::Arithmetic); break;
    }
    return 0;
}
