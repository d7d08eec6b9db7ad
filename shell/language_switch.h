// The language switch of a project: the labels of one language copied from
// MFLBL into the definition tables of the main project and of every linked
// sub-project, all in one savepoint, and the language made DEF_LANG.
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;

struct LanguageSwitchFailure {
    int code = 0;
    Text message;
    Text errorId;
};

// Switches to the language (a number from 1); false with the failure, every
// change of the savepoint undone.
bool SwitchLanguage(ApplicationState& app, int language, LanguageSwitchFailure& failure);

}  // namespace wc
