// The prompts of a print asked with the client's own input dialogs: the
// date and time dialog for date and time prompts, the soft keyboard for
// every other prompt. Each dialog runs modally over the printing form; a
// dialog that is not confirmed is a cancelled prompt.
#pragma once

#include "printing/engine/print_job.h"

namespace wc {

class ApplicationState;

namespace ui {
class Window;
}  // namespace ui

class DialogTemplatePrompts final : public TemplatePrompts {
public:
    // Neither is owned; the owner may be null (the dialog then has none).
    DialogTemplatePrompts(ApplicationState* state, ui::Window* owner) : state_(state), owner_(owner) {}

    std::optional<Text> Ask(Kind kind, int maxLength) override;

private:
    ApplicationState* state_;
    ui::Window* owner_;
};

}  // namespace wc
