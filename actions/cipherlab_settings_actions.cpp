// The CipherLab reader's symbology settings (365) and preferences (363):
// the function of the library that serves a group (or the preferences) on
// the detected engine reads the engine's values into one variable per
// pointer, the pieces the project gave replace theirs, and the same
// function writes them back. The functions are tables: which function
// serves which group on which engine class, and which field or parameter
// feeds which pointer. Every function is called through the exact
// prototype of its pointer count.
#include <array>
#include <vector>

#include "actions/action_families.h"
#include "devices/scanners/cipherlab.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Mode passed to CallCipherLabConfig when a function fills its variables; kWrite is passed to the
// same function to store them back.
constexpr int kRead = 114;
constexpr int kWrite = 119;
// Size of the pointer tables, as an int so that the loops can compare against it.
constexpr int kMaxPointers = static_cast<int>(kMaxCipherLabPointers);
// Failure message of both actions when the reader state has no library loaded; each action uses
// its own error id.
constexpr char16_t kNotConnectedToScanner[] = u"Not connected to scanner!";

// What feeds a pointer: a field (or parameter) from 1 on, a pass-through
// variable, the derived variable of group 17 or a null pointer.
constexpr std::int8_t P = 0;
// P (0) matches no field, because fields start at 1, so its variable keeps the value read. D marks
// group 17's derived variable. Null makes RunChain pass nullptr in that place.
constexpr std::int8_t D = -1;
constexpr std::int8_t Null = -2;
using Pointers = std::array<std::int8_t, kMaxPointers>;

// Pointer i is fed by field i + 1: Fields(3) gives {1, 2, 3, P, ...}, and every place past count
// is P.
constexpr Pointers Fields(int count) {
    Pointers pointers{};
    for (int i = 0; i < count; ++i) pointers[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i + 1);
    return pointers;
}

// A call with a null name is an unused slot of GroupRow::calls, which the action skips. count is
// the number of pointers passed, and missingId is the error id used when the entry point is not
// found.
struct ConfigCall {
    const char* name = nullptr;
    int count = 0;
    Pointers pointers{};
    const char16_t* missingId = u"";
    const char* messageName = nullptr;   // when the message spells the name otherwise
};

// Bit flags, so one GroupRow can serve several engine classes by OR-ing them (groups 7, 12 and 17
// do this).
enum EngineClass : unsigned { kSe955 = 1, kSe4500 = 2, k4507 = 4, kSm1 = 8, k1D = 16 };

// Up to three functions run as one chain for a group on the engine classes in classes.
struct GroupRow {
    int group;
    unsigned classes;
    std::array<ConfigCall, 3> calls;
};

// Number of fields each group takes, indexed by group number; index 0 is never used because groups
// outside 1 to 17 end the action first.
constexpr int kGroupFields[18] = {0, 15, 9, 10, 3, 7, 6, 1, 7, 6, 4, 6, 5, 8, 6, 12, 3, 7};

// clang-format off
constexpr GroupRow kGroups[] = {
    {1, kSe955, {{{"Upc_1D_SE955", 15, Fields(15), u"1.1324"}}}},
    {1, kSe4500, {{{"Upc_2D_SE4500", 14, Fields(14), u"1.1844"}}}},
    {1, k4507, {{{"Upc_2D_4507", 14, Fields(14), u"1.1325"}}}},
    {1, kSm1, {{{"Upc_1D_SM1", 13, Fields(13), u"1.1874", "UPC_1D_SM1"}}}},
    {1, k1D, {{{"Ean13UpcA_1D", 9, {1, 4, 4, P, P, P, P, 6, P}, u"1.1325"},
               {"UpcE_1D", 8, {2, 4, 4, 3, 12, 7, P, P}, u"1.1325"}}}},
    {2, kSe955, {{{"EanJan_1D_SE955", 8, Fields(8), u"1.1326"}}}},
    {2, kSe4500, {{{"EanJan_2D_SE4500", 9, {1, 2, 3, 4, 5, 6, 7, P, P}, u"1.1845"}}}},
    {2, k4507, {{{"EanJan_2D_4507", 7, Fields(7), u"1.1327"}}}},
    {2, kSm1, {{{"EanJan_1D_SM1", 6, Fields(6), u"1.1875", "EANJAN_1D_SM1"}}}},
    {2, k1D, {{{"Ean8_1D", 5, {1, P, P, 9, P}, u"1.1327"},
               {"Ean13UpcA_1D", 9, {2, P, P, P, P, 9, P, P, P}, u"1.1327"}}}},
    {3, kSe955, {{{"Code39_1D_SE955", 9, Fields(9), u"1.1328"}}}},
    {3, kSe4500, {{{"Code39_2D_SE4500", 9, Fields(9), u"1.1846"}}}},
    {3, k4507, {{{"Code39_2D_4507", 9, Fields(9), u"1.1329"}}}},
    {3, kSm1, {{{"Code39_1D_SM1", 8, {1, 3, 4, 5, 6, 7, 8, 9}, u"1.1876", "CODE39_1D_SM1"}}}},
    {3, k1D, {{{"Code39_1D", 5, {1, 5, 6, 7, 10}, u"1.1329"}}}},
    {4, kSe955, {{{"Code93_1D_SE955", 3, Fields(3), u"1.1330"}}}},
    {4, kSe4500, {{{"Code93_2D_SE4500", 3, Fields(3), u"1.1848"}}}},
    {4, k4507, {{{"Code93_2D_4507", 3, Fields(3), u"1.1331"}}}},
    {4, kSm1, {{{"Code93_1D_SM1", 3, Fields(3), u"1.1877"}}}},
    {4, k1D, {{{"Code93_1D", 1, Fields(1), u"1.1847"}}}},
    {5, kSe955, {{{"Interleaved2OF5_1D_SE955", 6, Fields(6), u"1.1332"}}}},
    {5, kSe4500, {{{"Interleaved2OF5_2D_SE4500", 6, Fields(6), u"1.1850"}}}},
    {5, k4507, {{{"Interleaved2OF5_2D_4507", 6, Fields(6), u"1.1333"}}}},
    {5, kSm1, {{{"Interleaved2Of5_1D_SM1", 5, Fields(5), u"1.1878", "INTERLEAVED2OF5_1D_SM1"}}}},
    // The fifth pointer has a variable of its own, so the two settings do
    // not share one.
    {5, k1D, {{{"Interleaved25_1D", 7, {1, 4, 5, 7, P, 2, 3}, u"1.1849"}}}},
    {6, kSe955, {{{"Industrial2OF5_1D_SE955", 3, Fields(3), u"1.1334"}}}},
    {6, kSe4500, {{{"Industrial2OF5_2D_SE4500", 3, Fields(3), u"1.1335"}}}},
    {6, k4507, {{{"Industrial2OF5_2D_4507", 3, Fields(3), u"1.1851"}}}},
    {6, kSm1, {{{"Industrial2Of5_1D_SM1", 3, Fields(3), u"1.1879", "INDUSTRIAL2OF5_1D_SM1"}}}},
    {6, k1D, {{{"Industrial25_1D", 7, {1, 4, 5, 6, P, 2, 3}, u"1.1852"}}}},
    {7, kSe4500, {{{"Chinese2OF5_2D_SE4500", 1, Fields(1), u"1.1853"}}}},
    {7, k4507, {{{"Chinese2OF5_2D_4507", 1, Fields(1), u"1.1337"}}}},
    {7, kSe955 | kSm1 | k1D, {{{"Chinese2OF5_1D_SE955", 1, Fields(1), u"1.1336"}}}},
    {8, kSe955, {{{"Codabar_1D_SE955", 5, Fields(5), u"1.1338"}}}},
    {8, kSe4500, {{{"CodaBar_2D_SE4500", 5, Fields(5), u"1.1856"}}}},
    {8, k4507, {{{"Codabar_2D_4507", 5, Fields(5), u"1.1855"}}}},
    {8, kSm1, {{{"Codabar_1D_SM1", 5, Fields(5), u"1.1880", "CODABAR_1D_SM1"}}}},
    {8, k1D, {{{"CodaBar_1D", 3, {1, 6, 7}, u"1.1386"}}}},
    {9, kSe955, {{{"Msi_1D_SE955", 6, Fields(6), u"1.1340"}}}},
    {9, kSe4500, {{{"Msi_2D_SE4500", 6, Fields(6), u"1.1854"}}}},
    {9, k4507, {{{"Msi_2D_4507", 6, Fields(6), u"1.1341"}}}},
    {9, kSm1, {{{"Msi_1D_SM1", 6, Fields(6), u"1.1881", "MSI_1D_SM1"}}}},
    {9, k1D, {{{"Msi_1D", 6, {1, 4, 5, P, 2, 3}, u"1.1380"}}}},
    {10, kSe955, {{{"GS1_DataBar_1D_SE955", 4, Fields(4), u"1.1342", "IGS1_DataBar_1D_SE955"}}}},
    {10, kSe4500, {{{"GS1_DataBar_2D_SE4500", 4, Fields(4), u"1.1857"}}}},
    {10, k4507, {{{"GS1_DataBar_2D_4507", 4, Fields(4), u"1.1343"}}}},
    {10, kSm1, {{{"GS1_DataBar_1D_SM1", 3, Fields(3), u"1.1882", "GS1_DATABAR_1D_SM1"}}}},
    {10, k1D, {{{"GS1_DataBar_1D", 9, {2, 1, P, P, P, P, P, P, P}, u"1.1381"}}}},
    {11, kSe955, {{{"Code128_1D_SE955", 3, Fields(3), u"1.1344"}}}},
    {11, kSe4500, {{{"Code128_2D_SE4500", 5, Fields(5), u"1.1858"}}}},
    {11, k4507, {{{"Code128_2D_4507", 5, Fields(5), u"1.1345"}}}},
    {11, kSm1, {{{"Code128_1D_SM1", 3, Fields(3), u"1.1883", "CODE128_1D_SM1"}}}},
    {11, k1D, {{{"Code128_1D", 1, {1}, u"1.1382"}, {"Isbt128_1D", 1, {3}, u"1.1383"},
                {"GS1_128_1D", 3, {2, 6, Null}, u"1.1384"}}}},
    {12, kSe4500, {{{"Code11_2D_SE4500", 5, Fields(5), u"1.1347"}}}},
    {12, k4507, {{{"Code11_2D_4507", 5, Fields(5), u"1.1347"}}}},
    {12, kSe955 | kSm1 | k1D, {{{"Code11_1D_SE955", 5, Fields(5), u"1.1346"}}}},
    {13, kSe4500, {{{"PostalCode_2D_SE4500", 8, Fields(8), u"1.1859"}}}},
    {13, k4507, {{{"PostalCode_2D_4507", 8, Fields(8), u"1.1348"}}}},
    {14, kSe4500, {{{"Composite_2D_SE4500", 6, Fields(6), u"1.1860"}}}},
    {14, k4507, {{{"Composite_2D_4507", 6, Fields(6), u"1.1349"}}}},
    {15, kSe4500, {{{"Symbologies_2D_SE4500", 12, Fields(12), u"1.1861"}}}},
    {15, k4507, {{{"Symbologies_2D_4507", 12, Fields(12), u"1.1350"}}}},
    {16, k4507, {{{"MacroPDF_2D_4507", 3, Fields(3), u"1.1351"}}}},
    {17, kSe4500, {{{"Matrix2OF5_2D_SE4500", 6, {1, 2, 3, P, 5, 6}, u"1.1862"}}}},
    {17, k4507, {{{"Matrix2Of5_2D_4507", 6, {1, 2, 3, P, 5, 6}, u"1.1387"}}}},
    {17, kSe955 | kSm1 | k1D, {{{"Matrix25_1D", 7, {1, 5, 6, 7, D, 2, 3}, u"1.1388"}}}},
};
// clang-format on

EngineClass SymbologyClassOf(int engineType) {
    // Any engine type not listed, 0 included, is treated as a 1D engine.
    switch (engineType) {
    case 11: case 12: case 128: return kSe955;
    case 13: case 512: return kSe4500;
    case 64: return k4507;
    case 1024: return kSm1;
    default: return k1D;
    }
}

// The variables of one function call.
struct CallVariables {
    // Points into the constant table; the variables follow its pointer layout place by place.
    const ConfigCall* call;
    // Starts at zero and is filled by the read chain; index i is the variable behind pointer i.
    std::array<std::int32_t, kMaxCipherLabPointers> values{};
};

// The functions of a chain, called in order while none answers a negative
// result; the last result. The pointers are made at each call, to the
// variables where they are now.
int RunChain(const std::vector<void*>& functions, std::vector<CallVariables>& variables, int mode) {
    int result = 0;
    for (std::size_t i = 0; i < functions.size(); ++i) {
        std::vector<std::int32_t*> pointers;
        for (int p = 0; p < variables[i].call->count; ++p) {
            // A Null place gets nullptr, so its zero value is never read or written by the
            // library.
            const bool null = variables[i].call->pointers[static_cast<std::size_t>(p)] == Null;
            pointers.push_back(null ? nullptr : &variables[i].values[static_cast<std::size_t>(p)]);
        }
        result = CallCipherLabConfig(functions[i], mode, pointers);
        // A negative result stops the chain, so later functions are neither read nor written in
        // that pass.
        if (result < 0) break;
    }
    return result;
}

// 365.
int SymbologySettingsAction(ActionCallReader& action) {
    // The group is evaluated before the library check, but a missing library fails with -912 even
    // for a group outside 1 to 17.
    const int group = action.EvaluateInt(action.Piece(0));
    CipherLabReaderState& state = CipherLabStateOf(ApplicationOf(action.Form()));
    if (!state.Library()) return action.Fail(-912, kNotConnectedToScanner, u"1.1323"), 0;
    // Outside 1 to 17 the action succeeds without calling the library.
    if (group < 1 || group > 17) return action.Succeed(), 0;
    const EngineClass engineClass = SymbologyClassOf(state.EngineType);
    const GroupRow* row = nullptr;
    for (const GroupRow& r : kGroups) {
        // If no row matches, row stays null. Groups 13 to 16 have no row for SE955, SM1 or 1D
        // engines, so on those engines the action calls nothing and still succeeds.
        if (r.group == group && (r.classes & engineClass)) row = &r;
    }
    std::vector<const ConfigCall*> calls;
    std::vector<void*> functions;
    for (std::size_t i = 0; row && i < row->calls.size(); ++i) {
        const ConfigCall& call = row->calls[i];
        if (!call.name) continue;
        // Every entry point of the chain is looked up before any is called, so a missing one ends
        // the action before anything is read.
        void* function = FindLibrarySymbol(state.Library(), call.name);
        if (!function) {
            // For example, Upc_1D_SM1 is reported as "UPC_1D_SM1".
            const Text name = Text::FromUtf8(call.messageName ? call.messageName : call.name);
            action.Fail(-804, u"Error loading " + name + u" function from CipherLab9xxxReaderDll_CE.dll!",
                        Text(call.missingId));
            return 0;
        }
        calls.push_back(&call);
        functions.push_back(function);
    }
    std::vector<CallVariables> variables;
    // One zeroed set of variables per function, in chain order, matching functions index by index.
    for (const ConfigCall* call : calls) variables.push_back(CallVariables{call});
    // A positive result is a success only from a generation-1 library, and
    // in group 16 from any.
    auto judge = [&](int result) -> bool {
        int code = result;
        // For example, a result of 3 in group 5 from a library whose generation is not 1 becomes
        // -3 and fails with -905, "Error setting configurations(-3)!" and id 1.1354; from
        // generation 1, or in group 16, the same 3 is a success.
        if (result > 0 && group != 16 && state.ApiGeneration != 1) code = -result;
        if (code >= 0) return true;
        if (code == -101) action.Fail(-905, u"Error setting configurations(-101)! Reader not initialized!", u"1.1352");
        else if (code == -253) action.Fail(-905, u"Error setting configurations(-253)! Wrong reader type!", u"1.1353");
        else action.Fail(-905, u"Error setting configurations(" + IntToText(code) + u")!", u"1.1354");
        return false;
    };
    // A failed read ends the action before anything is written.
    if (!calls.empty() && !judge(RunChain(functions, variables, kRead))) return 0;
    bool ordersGiven = false;
    // Piece numbers equal field numbers because piece 0 holds the group.
    for (int field = 1; field <= kGroupFields[group]; ++field) {
        const Text piece = action.Piece(field);
        // An empty piece is not evaluated and keeps the value the engine reported.
        if (piece.IsEmpty()) continue;
        // Only a given field 2 or 3 makes the derived variable be recomputed.
        if (field == 2 || field == 3) ordersGiven = true;
        const std::int32_t value = TextToInt(action.EvaluateText(piece));
        for (std::size_t c = 0; c < calls.size(); ++c) {
            for (int i = 0; i < calls[c]->count; ++i) {
                // One field can feed several variables: in group 1 on a 1D engine, field 4 sets
                // places 1 and 2 of both Ean13UpcA_1D and UpcE_1D.
                if (calls[c]->pointers[static_cast<std::size_t>(i)] == field) variables[c].values[static_cast<std::size_t>(i)] = value;
            }
        }
    }
    // Group 17's derived variable: whether field 3 exceeds field 2.
    for (std::size_t c = 0; c < calls.size() && ordersGiven; ++c) {
        // The values compared are those after replacement: with field 2 read as 4 and field 3
        // given as 10, the derived variable becomes 1.
        const Pointers& p = calls[c]->pointers;
        int derived = -1, second = -1, third = -1;
        for (int i = 0; i < calls[c]->count; ++i) {
            if (p[static_cast<std::size_t>(i)] == D) derived = i;
            if (p[static_cast<std::size_t>(i)] == 2) second = i;
            if (p[static_cast<std::size_t>(i)] == 3) third = i;
        }
        // Only chains with a D place (group 17's Matrix25_1D) and with places fed by both field 2
        // and field 3 are changed.
        if (derived < 0 || second < 0 || third < 0) continue;
        auto& v = variables[c].values;
        v[static_cast<std::size_t>(derived)] = v[static_cast<std::size_t>(third)] > v[static_cast<std::size_t>(second)] ? 1 : 0;
    }
    // The same functions write back every variable; P places return what was read.
    if (!calls.empty() && !judge(RunChain(functions, variables, kWrite))) return 0;
    // Also reached when the chain is empty, that is, for a group the engine has no row for.
    action.Succeed();
    return 0;
}

// --- 363: the preferences

enum PreferenceClass { kPrefSe955, kPref4507, kPrefSm1, kPref1D };
// How a given value is turned into the stored one; zero-initialized map entries are kAsGiven.
enum ValueMap : std::uint8_t { kAsGiven, kOneGivesFive, kFourGivesOne, kTwoGivesTen };

// A preference function runs only when one of its trigger parameters is given; count pointers are
// passed, and places past the listed maps are kAsGiven.
struct PreferenceCall {
    PreferenceClass engineClass;
    const char* name;
    std::array<std::int8_t, 7> triggers;   // parameters, 0 ends the list
    int count;
    std::array<std::int8_t, 7> pointers;   // parameter from 1 on, P a pass-through
    std::array<ValueMap, 7> maps;          // by pointer
    std::array<const char16_t*, 7> ids;    // missing, read -101, -253, other, write -101, -253, other
};

// clang-format off
constexpr PreferenceCall kPreferences[] = {
    {kPrefSe955, "UserPreferences_1D_SE955", {1, 2, 3, 4, 5}, 7, {1, 2, 3, 4, P, P, 5},
     {kAsGiven, kOneGivesFive}, {u"1.1316", u"1.1317", u"1.1318", u"1.1319", u"1.1320", u"1.1321", u"1.1322"}},
    {kPref4507, "UserPreferences_2D_4507", {1, 3, 5}, 3, {1, 3, 5}, {},
     {u"1.1302", u"1.1303", u"1.1304", u"1.1305", u"1.1306", u"1.1307", u"1.1308"}},
    {kPref4507, "SymbologySecurityLevel_2D_4507", {4, 6, 7}, 3, {4, 6, 7}, {kAsGiven, kAsGiven, kTwoGivesTen},
     {u"1.1309", u"1.1310", u"1.1311", u"1.1312", u"1.1313", u"1.1314", u"1.1315"}},
    {kPrefSm1, "USERPREFERENCES_1D_SM1", {1, 3, 4, 5}, 4, {1, 3, 4, 5}, {},
     {u"1.1867", u"1.1868", u"1.1869", u"1.1870", u"1.1871", u"1.1872", u"1.1873"}},
    {kPref1D, "UserPreferences_1D", {4, 5}, 3, {5, 4, P}, {kFourGivesOne},
     {u"1.1316", u"1.1317", u"1.1318", u"1.1319", u"1.1320", u"1.1321", u"1.1322"}},
};
// clang-format on

PreferenceClass PreferenceClassOf(int engineType) {
    // Unlike the symbology mapping, types 13 and 512 fall to the 1D class here.
    switch (engineType) {
    case 11: case 12: case 128: return kPrefSe955;
    case 64: return kPref4507;
    case 1024: return kPrefSm1;
    default: return kPref1D;
    }
}

// For example, kOneGivesFive gives 5 for 1 and 6 for 0, 2 or 7; kAsGiven returns the value
// unchanged.
std::int32_t Mapped(ValueMap map, std::int32_t value) {
    switch (map) {
    case kOneGivesFive: return value == 1 ? 5 : 6;
    case kFourGivesOne: return value == 4 ? 1 : 6;
    case kTwoGivesTen: return value == 2 ? 10 : 6;
    default: return value;
    }
}

// One preference function: false when it ended the action.
bool RunPreference(ActionCallReader& action, CipherLabReaderState& state, const PreferenceCall& call,
                   const std::array<Text, 7>& pieces) {
    // Zero entries in triggers are skipped, so only the listed parameters count.
    bool given = false;
    for (std::int8_t parameter : call.triggers) {
        if (parameter > 0 && !pieces[static_cast<std::size_t>(parameter - 1)].IsEmpty()) given = true;
    }
    // With no trigger given, the function is neither looked up nor called, and the action goes on.
    if (!given) return true;
    void* function = FindLibrarySymbol(state.Library(), call.name);
    if (!function) {
        action.Fail(-804, u"Error loading " + Text::FromUtf8(call.name) + u" function from CipherLab9xxxReaderDll_CE.dll!",
                    Text(call.ids[0]));
        return false;
    }
    // The variables start at zero, and the first count of them are passed.
    std::array<std::int32_t, 7> values{};
    std::vector<std::int32_t*> pointers;
    for (int i = 0; i < call.count; ++i) pointers.push_back(&values[static_cast<std::size_t>(i)]);
    auto failed = [&](int result, bool reading) {
        const Text verb = reading ? Text(u"reading") : Text(u"writing");
        // Read failures use ids 1 to 3 and write failures ids 4 to 6: a write result of -253 uses
        // ids[5].
        const std::size_t base = reading ? 1 : 4;
        if (result == -101) action.Fail(-905, u"Error " + verb + u" preferences(-101)! Reader not initialized!", Text(call.ids[base]));
        else if (result == -253) action.Fail(-905, u"Error " + verb + u" preferences(-253)! Wrong reader type!", Text(call.ids[base + 1]));
        else action.Fail(-905, u"Error " + verb + u" preferences(" + IntToText(result) + u")!", Text(call.ids[base + 2]));
        return false;
    };
    // A failed read ends the action before this function writes anything.
    if (int result = CallCipherLabConfig(function, kRead, pointers); result < 0) return failed(result, true);
    // Parameters in the order of their numbers.
    for (int parameter = 1; parameter <= 7; ++parameter) {
        const Text& piece = pieces[static_cast<std::size_t>(parameter - 1)];
        for (int i = 0; i < call.count; ++i) {
            // P (0) never equals a parameter from 1 to 7, so pass-through places keep the value
            // read; an empty piece is not evaluated.
            if (call.pointers[static_cast<std::size_t>(i)] != parameter || piece.IsEmpty()) continue;
            // For UserPreferences_1D, parameter 5 fills place 0 through kFourGivesOne (4 gives 1,
            // anything else 6), and parameter 4 fills place 1 as given.
            values[static_cast<std::size_t>(i)] = Mapped(call.maps[static_cast<std::size_t>(i)], action.EvaluateInt(piece));
        }
    }
    if (int result = CallCipherLabConfig(function, kWrite, pointers); result < 0) return failed(result, false);
    return true;
}

// 363.
int PreferencesAction(ActionCallReader& action) {
    std::array<Text, 7> pieces;
    // All seven pieces are kept as written; a piece is evaluated only when a function of the
    // engine uses it.
    for (int i = 0; i < 7; ++i) pieces[static_cast<std::size_t>(i)] = action.Piece(i);
    CipherLabReaderState& state = CipherLabStateOf(ApplicationOf(action.Form()));
    if (!state.Library()) return action.Fail(-912, kNotConnectedToScanner, u"1.1301"), 0;
    const PreferenceClass engineClass = PreferenceClassOf(state.EngineType);
    // A 4507 engine runs its two functions in table order; if the second fails, the first has
    // already written its values.
    for (const PreferenceCall& call : kPreferences) {
        if (call.engineClass == engineClass && !RunPreference(action, state, call, pieces)) return 0;
    }
    action.Succeed();
    return 0;
}

// Same layout as the RFID table: number, routine, then title, arguments, result and failures.
constexpr ActionRoutineEntry kCipherLabSettingsActions[] = {
    {363, PreferencesAction,
     {u"Set the CipherLab reader's preferences",
      u"values 1 to 7 (numbers, each empty keeps the reader's value; they have no names of their own: each "
      u"is the setting of the reader library's preference function at its place, and which the engine takes "
      u"depends on its type). SE955 engines (types 11, 12, 128): values 1 to 5, value 2 mapped (1 gives 5, any "
      u"other 6). The 4507 engine (64): 1, 3 and 5 as its user preferences, then 4, 6 and 7 as its symbology "
      u"security level, value 7 mapped (2 gives 10, any other 6). The SM1 engine (1024): 1, 3, 4 and 5. Any "
      u"other engine (13 and 512 among them): 4 and 5, value 5 mapped (4 gives 1, any other 6). Values an "
      u"engine does not take are not evaluated",
      u"reads the engine's user preferences (and on a 4507 engine its symbology security level), "
      u"replaces the values given and writes them back; a function none of whose values is given is not "
      u"called",
      u"-912 \"Not connected to scanner!\" 1.1301; -804 \"Error loading <function> function from "
      u"CipherLab9xxxReaderDll_CE.dll!\" 1.1302, 1.1309, 1.1316, 1.1867 (by engine); -905 \"Error "
      u"reading preferences(-101)! Reader not initialized!\" 1.1303, 1.1310, 1.1317, 1.1868; -905 "
      u"\"Error reading preferences(-253)! Wrong reader type!\" 1.1304, 1.1311, 1.1318, 1.1869; -905 "
      u"\"Error reading preferences(<the library's result>)!\" 1.1305, 1.1312, 1.1319, 1.1870; -905 "
      u"\"Error writing preferences(-101)! Reader not initialized!\" 1.1306, 1.1313, 1.1320, 1.1871; "
      u"-905 \"Error writing preferences(-253)! Wrong reader type!\" 1.1307, 1.1314, 1.1321, 1.1872; "
      u"-905 \"Error writing preferences(<the library's result>)!\" 1.1308, 1.1315, 1.1322, 1.1873"}},
    {365, SymbologySettingsAction,
     {u"Set the CipherLab reader's symbology settings",
      u"group (number: 1 to 17, the symbology family; any other does nothing) · the group's fields "
      u"(text, read as numbers; each empty keeps the reader's value)",
      u"reads the engine's settings of the symbology family, replaces the fields given and writes them "
      u"back",
      u"-912 \"Not connected to scanner!\" 1.1323; -804 \"Error loading <function> function from "
      u"CipherLab9xxxReaderDll_CE.dll!\" 1.1324 to 1.1351, 1.1380 to 1.1388, 1.1844 to 1.1862, 1.1874 "
      u"to 1.1883 (by group and engine); -905 \"Error setting configurations(-101)! Reader not "
      u"initialized!\" 1.1352; -905 \"Error setting configurations(-253)! Wrong reader type!\" 1.1353; "
      u"-905 \"Error setting configurations(<the library's result>)!\" 1.1354"}},
};

}  // namespace

// Makes 363 and 365 known to the interpreter.
void RegisterCipherLabSettingsActions() { RegisterActionFamily(kCipherLabSettingsActions); }

}  // namespace wc
