// The record of one run of an action list: its temporary variables (TVAR),
// the error record that its actions fill, the record count and popup answer,
// the table-name prefix of the run and the project variable store (VAR) that
// the prefix names.
//
// The interpreter makes one for every run that is given none, binds its error
// record, record count and popup answer (shared ones of the application state
// under the global keyword state, the run's own otherwise) and releases it
// when the run ends.
#pragma once

#include <memory>

#include "foundation/variable_store.h"
#include "interpreter/interim_foundation.h"
#include "platform/text.h"

namespace wc {

struct EventContext {
    static constexpr int kTemporaryVariables = 100;

    VariableStore temporaryVariables{kTemporaryVariables};
    ActionError* error = nullptr;
    int* recordCount = nullptr;
    int* popupAnswer = nullptr;
    Text tablePrefix;
    // The VAR store of the project that tablePrefix names; borrowed.
    VariableStore* variables = nullptr;

    // The records of a run that does not share those of the application
    // state; error, recordCount and popupAnswer point here then.
    ActionError ownError;
    int ownRecordCount = 0;
    int ownPopupAnswer = 0;
};

}  // namespace wc
