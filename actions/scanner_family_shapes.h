// The routine shapes every scanner family's own actions share: connect,
// close and cancel (one or two driver steps), start scan, the blocking
// read, and setting and reading the enabled symbologies. A family is one
// constexpr ScannerFamily row (its action numbers, how its driver is
// reached, its driver calls, its error ids and what it does differently)
// and one call of RegisterScannerFamily from its Register<Family>Actions.
// The generic scanner actions find a family's routines by action number,
// so a family is reachable from them once it is registered.
//
// Every routine reports through the run's error record: a driver's
// nonzero result is stored unchanged with the driver's error text and the
// call site's error id; a success clears the record. Symbology codes are
// written as signed decimals by every family, so one vendor symbology
// reads the same whichever family delivered it.
#pragma once

#include <span>
#include <vector>

#include "devices/scanners/symbology_maps.h"
#include "forms/device_driver_registry.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/action_rows.h"
#include "interpreter/actions.h"
#include "platform/text.h"

namespace wc {

// One or two driver steps: connect (load, then open), close (close, then
// unload), cancel (one step). A failed first step stops; a failed second
// step runs afterFailedSecond when the family undoes the first (a failed
// open unloads what the load loaded).
template <class Driver>
struct ScannerSteps {
    int number = 0;   // 0: the family has no such action
    int (*first)(Driver&, ActionCallReader&) = nullptr;
    const char16_t* firstId = u"";
    int (*second)(Driver&, ActionCallReader&) = nullptr;
    const char16_t* secondId = u"";
    void (*afterFailedSecond)(Driver&) = nullptr;
};

// Start scan: pieces 1 and 2, as written, are the data and type references.
// Where `targets` names the family's pair they are stored there before the
// driver is called (and stay even when the start fails); without it the
// driver's start takes them and keeps them only when it succeeds.
template <class Driver>
struct ScannerStart {
    int number = 0;
    ScanReferences& (*targets)(Driver&) = nullptr;
    int (*start)(Driver&, ActionCallReader&, const ScanReferences&) = nullptr;
    const char16_t* errorId = u"";
};

// The blocking read: pieces 1 and 2 the data and type references (as
// written), piece 3 the time-out in ms and piece 4 the soft trigger (both
// evaluated; the trigger is pulled only for exactly 1). A driver hands the
// symbology back as a code or as a text it formatted itself: one of the two
// calls is set.
template <class Driver>
struct ScannerRead {
    int number = 0;
    int (*readCode)(Driver&, ActionCallReader&, int timeout, bool softTrigger, Text& data, SymbologyCode& code) = nullptr;
    int (*readText)(Driver&, ActionCallReader&, int timeout, bool softTrigger, Text& data, Text& type) = nullptr;
    const char16_t* errorId = u"";
};

// Set and get of the enabled symbologies. Set: piece 2 is the list text
// (codes separated by carriage returns; at most 128). Get: pieces 1 and 2
// the list and count references, piece 3 the output separator.
template <class Driver>
struct ScannerSymbologies {
    int setNumber = 0;   // 0: reached only through the generic actions
    int getNumber = 0;
    int (*set)(Driver&, std::span<const SymbologyCode>) = nullptr;
    int (*get)(Driver&, std::vector<SymbologyCode>&) = nullptr;
    const char16_t* setId = u"";
    const char16_t* getId = u"";
    bool lowEightBits = false;   // the library takes each code's low 8 bits
};

template <class Driver>
struct ScannerFamily {
    Driver& (*driver)(ActionCallReader&) = nullptr;
    ScannerSteps<Driver> connect;
    ScannerSteps<Driver> close;
    ScannerStart<Driver> start;
    ScannerSteps<Driver> cancel;
    ScannerRead<Driver> read;
    ScannerSymbologies<Driver> symbologies;
};

// The list text of a set action as codes: items between carriage returns,
// empty ones skipped, each read as a decimal number (TextToInt), at most
// kMaxSymbologyCodes; with lowEightBits each code keeps its low 8 bits.
std::vector<SymbologyCode> SymbologyCodesOfList(const Text& list, bool lowEightBits);
// The list text of a get action: the nonzero codes as signed decimals
// joined by the separator, and how many there are.
Text SymbologyListText(std::span<const SymbologyCode> codes, const Text& separator, int& count);
// The output separator of piece 3: evaluated, its "<n>" codes decoded, a
// carriage return when empty.
Text SymbologyListSeparator(ActionCallReader& action, const Text& piece);

// Reports one driver call of a family's own routine: a nonzero result with
// the driver's text under the id, else success. True on success.
template <class Driver>
bool ReportScannerResult(ActionCallReader& action, Driver& driver, int result, const char16_t* errorId) {
    if (result != 0) {
        action.Fail(result, driver.ErrorText(), errorId);
        return false;
    }
    action.Succeed();
    return true;
}

// The shapes, each run with the family's driver and row.
template <class Driver>
int RunScannerSteps(ActionCallReader& action, Driver& driver, const ScannerSteps<Driver>& steps) {
    if (int result = steps.first(driver, action); result != 0) {
        action.Fail(result, driver.ErrorText(), steps.firstId);
        return 0;
    }
    if (steps.second) {
        if (int result = steps.second(driver, action); result != 0) {
            action.Fail(result, driver.ErrorText(), steps.secondId);
            if (steps.afterFailedSecond) steps.afterFailedSecond(driver);
            return 0;
        }
    }
    action.Succeed();
    return 0;
}

template <class Driver>
int RunScannerStart(ActionCallReader& action, Driver& driver, const ScannerStart<Driver>& row) {
    const ScanReferences references{action.Piece(0), action.Piece(1)};
    if (row.targets) row.targets(driver) = references;
    if (int result = row.start(driver, action, references); result != 0) {
        action.Fail(result, driver.ErrorText(), row.errorId);
        return 0;
    }
    action.Succeed();
    return 0;
}

template <class Driver>
int RunScannerRead(ActionCallReader& action, Driver& driver, const ScannerRead<Driver>& row) {
    const Text dataReference = action.Piece(0);
    const Text typeReference = action.Piece(1);
    const int timeout = action.EvaluateInt(action.Piece(2));
    const bool softTrigger = action.EvaluateInt(action.Piece(3)) == 1;
    Text data;
    Text type;
    int result = 0;
    if (row.readCode) {
        SymbologyCode code = 0;
        result = row.readCode(driver, action, timeout, softTrigger, data, code);
        if (result == 0) type = IntToText(code);
    } else {
        result = row.readText(driver, action, timeout, softTrigger, data, type);
    }
    if (result != 0) {
        action.Fail(result, driver.ErrorText(), row.errorId);
        return 0;
    }
    action.Assign(dataReference, data, VariableStore::kText);
    action.Assign(typeReference, type, VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

template <class Driver>
int RunScannerSetSymbologies(ActionCallReader& action, Driver& driver, const ScannerSymbologies<Driver>& row) {
    const std::vector<SymbologyCode> codes = SymbologyCodesOfList(action.EvaluateText(action.Piece(1)), row.lowEightBits);
    if (int result = row.set(driver, codes); result != 0) {
        action.Fail(result, driver.ErrorText(), row.setId);
        return 0;
    }
    action.Succeed();
    return 0;
}

template <class Driver>
int RunScannerGetSymbologies(ActionCallReader& action, Driver& driver, const ScannerSymbologies<Driver>& row) {
    const Text listReference = action.Piece(0);
    const Text countReference = action.Piece(1);
    const Text separator = SymbologyListSeparator(action, action.Piece(2));
    std::vector<SymbologyCode> codes;
    if (int result = row.get(driver, codes); result != 0) {
        action.Fail(result, driver.ErrorText(), row.getId);
        return 0;
    }
    int count = 0;
    const Text list = SymbologyListText(codes, separator, count);
    action.Assign(listReference, list, VariableStore::kText);
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// Registers the family's routines under the numbers its row gives (0 is
// left out), and the designer's rows of those actions. Both must outlive the
// run: constexprs of the family.
template <class Driver>
void RegisterScannerFamily(const ScannerFamily<Driver>& family, std::span<const NumberedActionRow> rows) {
    RegisterActionRows(rows);
    const ScannerFamily<Driver>* f = &family;
    auto steps = [f](const ScannerSteps<Driver>& row) {
        if (row.number == 0) return;
        RegisterActionRoutine(row.number, [f, &row](ActionCallReader& action) {
            return RunScannerSteps(action, f->driver(action), row);
        });
    };
    steps(family.connect);
    steps(family.close);
    steps(family.cancel);
    if (family.start.number != 0) {
        RegisterActionRoutine(family.start.number, [f](ActionCallReader& action) {
            return RunScannerStart(action, f->driver(action), f->start);
        });
    }
    if (family.read.number != 0) {
        RegisterActionRoutine(family.read.number, [f](ActionCallReader& action) {
            return RunScannerRead(action, f->driver(action), f->read);
        });
    }
    if (family.symbologies.setNumber != 0) {
        RegisterActionRoutine(family.symbologies.setNumber, [f](ActionCallReader& action) {
            return RunScannerSetSymbologies(action, f->driver(action), f->symbologies);
        });
    }
    if (family.symbologies.getNumber != 0) {
        RegisterActionRoutine(family.symbologies.getNumber, [f](ActionCallReader& action) {
            return RunScannerGetSymbologies(action, f->driver(action), f->symbologies);
        });
    }
}

}  // namespace wc
