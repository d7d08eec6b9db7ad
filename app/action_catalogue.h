// The registration of every action routine that the client has built. Each
// subsystem that builds action routines adds the call of its registration
// function to RegisterAllActionRoutines; the program calls it once at start.
#pragma once

namespace wc {

void RegisterAllActionRoutines();

}  // namespace wc
