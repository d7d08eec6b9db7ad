// The action routines of the shell: switching project (17), starting the
// configuration program (296), the project-setting actions (223, 435, 479,
// 480) and the language switch (280). Each takes the form whose list runs and
// a copy of the entry's call, and reports through the call's error record.
#pragma once

#include "foundation/action_records.h"
#include "interpreter/actions.h"

namespace wc {

int SwitchProjectAction(FormHost& form, const ActionCall& call);            // 17
int RunConfigurationProgramAction(FormHost& form, const ActionCall& call);  // 296
int StoreTerminalCodeAction(FormHost& form, const ActionCall& call);        // 223
int ReadDefaultLanguageAction(FormHost& form, const ActionCall& call);      // 435
int ReadProjectParameterAction(FormHost& form, const ActionCall& call);     // 479
int SetProjectParameterAction(FormHost& form, const ActionCall& call);      // 480
int SwitchLanguageAction(FormHost& form, const ActionCall& call);           // 280

// Enters the routines above into the interpreter's action table.
void RegisterShellActionRoutines();

}  // namespace wc
