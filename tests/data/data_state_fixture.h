// The data layer's part of the application state, standing on its own for
// tests of the data layer (in the client it is a base of the whole state).
#pragma once

#include "data/data_state.h"

namespace wc::test {

struct TestDataState final : DataState {};

}  // namespace wc::test
