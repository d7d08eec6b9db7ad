// What a run of one structure record shares in the XML and JSON imports:
// the record read through an action reader of its own, the source read at
// the top level, the data source of the record's table with the top-level
// savepoint, the row statement, and the two ways a run ends: released,
// closed and reporting its insert log, or after a failure that has been
// reported (the savepoint released all the same: nothing is rolled back).
#pragma once

#include <memory>

#include "comms/exchange/row_statement.h"
#include "data/data_source.h"
#include "foundation/numbers.h"
#include "foundation/action_records.h"
#include "interpreter/action_call_reader.h"

namespace wc {

// The error ids of one import action.
struct ImportIds {
    const char16_t* missingFile;
    const char16_t* unreadableFile;
    const char16_t* openSource;
    const char16_t* beginSavepoint;
    const char16_t* releaseSavepoint;
    const char16_t* stopAtFailure;
    const char16_t* insertLog;
    // The release failure names the last statement too.
    bool releaseNamesStatement;
};

class ImportRun {
protected:
    ImportRun(FormHost& form, const ActionCall& call, const ImportIds& ids, const char16_t* savepoint)
        : action_(form, call, kArgs), form_(form), ids_(ids), savepoint_(savepoint) {}

    int Number(const Text& piece) { return TextToInt(action_.EvaluateArithmetic(piece)); }
    // Reports a failure and ends the run as failed.
    bool Fail(int code, const Text& message, const char16_t* id);
    // Ends the run after a failure already reported.
    bool EndFailed();
    // The source text: the file of piece 2 (kind 1) or piece 2 evaluated again.
    bool LoadSource(int kind, const Text& source, Text& text);
    // Opens the data source of the table (the local data database without
    // one) and, when asked, begins the savepoint on a local one.
    bool OpenTarget(const Text& table, bool savepointWhenLocal);
    void MakeRowStatement(RowSettings settings);
    // Releases the savepoint, closes the data source, reports the insert log.
    bool EndRun();

    ActionCallReader action_;
    FormHost& form_;
    std::unique_ptr<DataSource> source_;
    std::unique_ptr<RowStatement> row_;

private:
    static inline const ActionArgs kArgs{};
    const ImportIds& ids_;
    const char16_t* savepoint_;
    bool savepointOpen_ = false;
};

}  // namespace wc
