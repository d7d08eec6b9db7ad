// The FOR EACH sources that need no database: the pieces of a delimited text,
// the elements of an XML text, a counting loop and the elements of a JSON
// array. Each opens from the entry's parameter pieces (after the syntax
// marker and the kind), evaluating its expressions once in the run's context,
// and assigns one element per fetch to the references the entry names.
// The database and table-control sources live with the table actions; both
// kinds are RecordLoop objects that the interpreter drives alike.
#pragma once

#include <memory>
#include <vector>

#include "interpreter/record_loops.h"

namespace wc {

// The FOR EACH source kinds, as P2 numbers them.
enum RecordLoopKind : int {
    kLoopTableControl = 1,
    kLoopProcedure = 2,
    kLoopTableSet = 3,
    kLoopProfileSql = 4,
    kLoopDelimitedText = 5,
    kLoopXmlElements = 6,
    kLoopCounter = 7,
    kLoopJsonArray = 8,
};

// Opens a source of kind 5 to 8 from the entry's pieces (all of them, the
// marker and the kind included). Null after a failure, which the call's
// error record then holds.
std::unique_ptr<RecordLoop> OpenTextRecordLoop(FormHost& form, const ActionCall& call, int kind,
                                               const std::vector<Text>& pieces);

}  // namespace wc
