// The least page an action's reader needs outside a real form: page "1",
// no table prefix, its own local variables, over a bare interpreter state.
// For the benchmarks and fuzz targets that run a routine without the UI.
#pragma once

#include "interpreter/interpreter_state.h"

namespace wc::test {

struct MinimalState final : InterpreterState {};

class MinimalForm : public FormHost {
public:
    explicit MinimalForm(InterpreterState& app) : app_(app) {}
    InterpreterState& App() override { return app_; }
    const Text& PageId() const override { return page_; }
    const Text& TablePrefix() const override { return prefix_; }
    VariableStore& LocalVariables() override { return locals_; }

private:
    InterpreterState& app_;
    Text page_{u"1"};
    Text prefix_;
    VariableStore locals_{kLocalVariables};
};

}  // namespace wc::test
