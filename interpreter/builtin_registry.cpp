// The one place that calls the registration of every family of built-in
// functions. A family adds its call here when it is built.
#include "interpreter/builtin_functions.h"

namespace wc {

void RegisterStandardFunctions() {}

}  // namespace wc
