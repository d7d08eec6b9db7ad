// The interpreter's part of the application state: the project's variable
// stores, the records that action lists share, the values the expression
// language reads (pressed key, clicked column, speech recognition, number
// formats, folders) and the settings the interpreter follows while it runs.
// It builds on the data layer's part, whose connections and names the
// interpreter reads as well.
//
// The part exists only as a base of the whole state (shell/application_state.h);
// the interpreter and the form host hand it around, so that this layer never
// sees what the layers above keep.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/data_state.h"
#include "foundation/action_records.h"
#include "foundation/variable_store.h"
#include "platform/text.h"

namespace wc {

class InterpreterState : public DataState {
public:
    // --- Settings of the open project that the interpreter reads
    bool GlobalKeywordState = true;
    Text ProjectFolder;
    Text CommandLine;              // the command line given at start
    int IdleTime = 0;              // PRJ_IDLE_TIME: period of a form's idle timer
    Text DecimalSeparator = Text(u".");
    Text ThousandSeparator;
    Text CurrencySymbol;
    int CurrencyDecimalPlaces = -1;
    int DefaultLanguage = 1;       // DEF_LANG: the language of label texts, from 1

    // --- Variables and the state that action lists share
    // VAR of the main project, and one store per linked sub-project in the
    // order of the non-empty items of SubProjectAliases.
    static constexpr int kProjectVariableCount = 1000;
    VariableStore ProjectVariables{kProjectVariableCount};
    std::vector<std::unique_ptr<VariableStore>> LinkedProjectVariables;
    // The page a form closing with result 10 returns to (page id, table prefix).
    Text ReturnTargetPageId;
    Text ReturnTargetPrefix;

    // --- Input and speech values read by the expression language
    int KeyPressed = 0;            // KEYPRESSED: code of the last key of a form
    int ClickedColumn = 0;         // CLICKEDCOLUMN: last table header clicked, from 1
    int RecognitionConfidence = 0;
    // A byte: the recognition library writes one byte through its address.
    std::uint8_t RecognitionExtraEvent = 0;
    int RecognitionAccuracy = 0;

    // --- Records shared by every event run while the global keyword state is
    // on: the error record, the record count and the last popup choice.
    ActionError SharedActionError;
    int SharedRecordCount = 0;
    int SharedLastChoice = 0;

protected:
    // Only the whole state makes one, so that a layer above may go from this
    // part to the whole.
    InterpreterState();
    ~InterpreterState();
};

}  // namespace wc
