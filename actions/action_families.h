// The families of action routines, one file each (actions/<family>_actions.cpp):
// each family is one table of {number, routine} registered with one call,
// and RegisterActionFamilies calls every family's registration once, before
// the first action list runs. A family adds its call here when it is built.
#pragma once

namespace wc {

void RegisterActionFamilies();

void RegisterDatabaseActions();  // 134, 222, 300, 301 and the table value test
void RegisterQvxActions();       // 317 to 320
void RegisterProjectActions();   // 17, 223, 280, 296, 435, 479, 480
void RegisterPageActions();      // 1, 16, 23, 253, 491
void RegisterRefreshActions();   // 21, 24, 43 and the form commands that run them

}  // namespace wc
