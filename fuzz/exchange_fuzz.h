// Shared by the fuzz targets of the table imports: the interpreter's state
// over in-memory project and data databases (profile tables and the tables
// T, L, K and CLIENTS), a form on it, a call with its error record, and
// small statement helpers that stop the run when a statement of the target
// itself fails.
#pragma once

#include <sqlite3.h>

#include <initializer_list>
#include <memory>

#include "data/database_connection.h"
#include "data/query.h"
#include "foundation/numbers.h"
#include "fuzz/fuzz_files.h"
#include "interpreter/interpreter_state.h"
#include "tests/support/action_pieces.h"
#include "tests/support/minimal_form.h"

namespace wc::fuzz {

using FuzzState = test::MinimalState;
using FuzzForm = test::MinimalForm;

// A structure definition's parts joined by their separators.
inline Text Records(std::initializer_list<Text> records) { return test::JoinWith(u'\x0001', records); }
inline Text Pieces(std::initializer_list<Text> pieces) { return test::JoinWith(u'\x0002', pieces); }
inline Text Items(std::initializer_list<Text> items) { return test::JoinWith(u'\x0004', items); }
inline Text Fields(std::initializer_list<Text> fields) { return test::JoinWith(u'\x0005', fields); }

// A call of an import action in a run whose error record and RECORDCOUNT
// the target reads.
struct ImportCall {
    EventContext context;
    ActionError error;
    int recordCount = -1;
    ActionCall call;

    ImportCall(int actionId, const Text& parameters) : call{actionId, parameters, &context} {
        context.error = &error;
        context.recordCount = &recordCount;
    }
    ImportCall(const ImportCall&) = delete;
    ImportCall& operator=(const ImportCall&) = delete;

    // What holds after any import: its savepoint released on every way out,
    // and a failure named by its id.
    void CheckEnd(DatabaseConnection& data) const {
        if (sqlite3_get_autocommit(*data.HandleRef()) == 0) __builtin_trap();
        if (error.code != 0 && error.errorId.IsEmpty()) __builtin_trap();
    }
};

inline void Run(DatabaseConnection& connection, const char16_t* sql) {
    Query query(&connection);
    if (!query.Execute(Text(sql))) __builtin_trap();
}

inline long long Count(DatabaseConnection& connection, const char16_t* sql) {
    Query query(&connection);
    if (!query.Execute(Text(sql)) || !query.MoveFirst()) __builtin_trap();
    return TextToInt(query.GetFieldText(0));
}

inline FuzzState& ExchangeState() {
    static FuzzState* state = [] {
        FuzzRoot();
        auto* made = new FuzzState;
        made->ProjectConnection = std::make_unique<DatabaseConnection>();
        made->DataConnection = std::make_unique<DatabaseConnection>();
        if (!made->ProjectConnection->Open(u":memory:", u"", 1000, false) ||
            !made->DataConnection->Open(u":memory:", u"", 1000, false)) {
            __builtin_trap();
        }
        Run(*made->ProjectConnection, u"Create Table MFTAB(TABTAB Text, TABIDP Integer)");
        Run(*made->ProjectConnection,
            u"Create Table MFODB(ODBIDP Integer, ODBNOM Text, ODBTYP Text, ODBODB Text, ODBDBN Text, ODBOUS Text, "
            u"ODBOPW Text, ODBOLP Text, ODBPRT Text, ODBCST Text, ODBNUM Text, ODBLTM Text, ODBRTM Text, "
            u"ODBUAQ Text, ODBNLO Text, ODBPRF Text, ODBPTH Text)");
        Run(*made->DataConnection, u"Create Table T(M_SYN Text, ID Integer, NAME Text)");
        Run(*made->DataConnection, u"Create Table L(M_SYN Text, ID Integer, QTY Integer)");
        Run(*made->DataConnection, u"Create Table K(M_SYN Text, ID Integer Primary Key, NAME Text)");
        Run(*made->DataConnection,
            u"Create Table CLIENTS(M_SYN Text, CODE Text Primary Key, NAME Text, CREDIT Real, BORN Text, "
            u"ORIGIN Text)");
        made->MainProjectName = u"Main";
        return made;
    }();
    return *state;
}

}  // namespace wc::fuzz
