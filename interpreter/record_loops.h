// The sources of FOR EACH loops (the items of a control, query results, a
// text, an XML document, a counted loop, a JSON array ...). The table actions
// install the opener; the interpreter opens a loop at FOR EACH, fetches a
// record at FOR EACH and at every NEXT, and closes the loop when it ends, at
// BREAK and at EXIT.
#pragma once

#include <functional>
#include <memory>

#include "foundation/action_records.h"
#include "interpreter/form_host.h"

namespace wc {

class RecordLoop {
public:
    virtual ~RecordLoop() = default;
    // Takes the record at the loop's position, assigns its values to the
    // loop's targets and advances; false when no record is left.
    virtual bool Fetch(FormHost& form, EventContext& context, const Text& tablePrefix,
                       int actionId) = 0;
    // Whether the last fetch ended the loop by a failure (which it reported
    // in the run's error record) rather than by the end of its records.
    virtual bool Failed() const { return false; }
    // Releases the source; called once when the loop ends.
    virtual void Close() {}
};

// Opens the source that a FOR EACH entry names (the call's parameters, with
// the run's context); null when it cannot be opened, after reporting why in
// the call's error record.
using RecordLoopOpener = std::function<std::unique_ptr<RecordLoop>(FormHost& form, const ActionCall& call)>;

// Installs the opener (an empty function restores the default, which reports
// that FOR EACH sources are not built yet).
void SetRecordLoopOpener(RecordLoopOpener opener);

}  // namespace wc
