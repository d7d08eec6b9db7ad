// The CipherLab reader's blocking read in its generic form (the data
// reference first), which the generic read action runs for ScannerType 4.
#pragma once

#include "interpreter/action_call_reader.h"

namespace wc {

int CipherLabGenericReadBarcode(ActionCallReader& action);

}  // namespace wc
