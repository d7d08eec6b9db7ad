// The GS1 actions through an action list: 408 builds GS1 data from its
// elements, 58 stores the values of scanned data into the references of
// its requests, with or without a symbology identifier in front.
#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "actions/scanner_action_fixture.h"

namespace wc {
namespace {

using test::Literal;
using test::Params;

// kGs is ASCII 29, the group separator. kElement separates elements or requests, and kField
// separates the fields inside one of them.
const std::string kGs = "\x1D";
const std::string kElement = "\x04";
const std::string kField = "\x05";

// An element of action 408: identifier, value literal, decimals.
std::string Element(const std::string& identifier, const std::string& value, const std::string& decimals = "0") {
    return identifier + kField + Literal(value) + kField + decimals;
}

// A request of action 58: the identifier and a reference written as a
// literal, which the action evaluates.
std::string Request(const std::string& identifier, const std::string& reference) {
    return identifier + kField + Literal(reference);
}

// The destructor unregisters actions 58 and 408 so that their routines are not left registered for
// other tests.
class Gs1ActionsTest : public test::ScannerActionTest {
protected:
    Gs1ActionsTest() { RegisterGs1Actions(); }
    ~Gs1ActionsTest() override {
        UnregisterActionRoutine(58);
        UnregisterActionRoutine(408);
    }
};

// A separator follows only a variable-length value and only when another element comes after it.
// For "310y" with 1.5 and 3 decimals, y becomes 3 and 1.5 × 10^3 = 1500 is padded to 001500.
// Separator pieces 256 and 0 both give kGs, and 124 gives "|".
TEST_F(Gs1ActionsTest, BuildingJoinsTheElementsWithSeparatorsOnlyAfterVariableValues) {
    const std::string gtin = Element("01", "01234567890128");
    const std::string batch = Element("10", "ABC");
    struct Case {
        const char* name;
        std::string elements;
        std::string separator;
        std::string data;
    };
    const Case cases[] = {
        {"fixed first: no separator", gtin + kElement + batch, "29", "0101234567890128" "10ABC"},
        {"variable first: a separator", batch + kElement + gtin, "29", "10ABC" + kGs + "0101234567890128"},
        {"a measure with its decimals", Element("310y", "1.5", "3"), "29", "3103001500"},
        {"separator 256 is the group separator", batch + kElement + gtin, "256", "10ABC" + kGs + "0101234567890128"},
        {"separator 0 is the group separator", batch + kElement + gtin, "0", "10ABC" + kGs + "0101234567890128"},
        {"an own separator", batch + kElement + gtin, "124", "10ABC|0101234567890128"},
        {"unknown identifiers and empty elements add nothing",
         batch + kElement + kElement + Element("XY", "1") + kElement + gtin, "29",
         "10ABC" + kGs + "0101234567890128"},
    };
    for (const Case& c : cases) {
        // VAR(1) is reset before each case, so every result comes from this run.
        SetVar(1, "old");
        ActionError error = RunList({{408, Params({c.elements, "VAR(1)", c.separator})}});
        EXPECT_EQ(Var(1), c.data) << c.name;
        // RunList returns code -9 in every case. The assertion's message says this code is not the
        // action's own error record.
        EXPECT_EQ(error.code, -9) << c.name << ": the error record is not the action's";
    }
}

TEST_F(Gs1ActionsTest, ParsingStoresEachRequestedValue) {
    // The label holds a fixed-length GTIN, a batch ended by kGs, and 3103000500, a measure with 3
    // decimals.
    const std::string label = "0101234567890128" + kGs + "10ABC" + kGs + "3103000500";
    struct Case {
        const char* name;
        std::string scanned;   // VAR(5)
        std::string data;      // piece 1
        std::string requests;
        std::vector<std::string> vars;   // VAR(1) to VAR(3) afterwards
    };
    const std::string all =
        Request("01", "VAR(1)") + kElement + Request("10", "VAR(2)") + kElement + Request("3102", "VAR(3)");
    // Request 3102 still matches the 3103 element and takes the decimals from the data: 000500
    // with 3 decimals is stored as "000.500". Prefixes such as "]C1" and "C9]C1", whether in the
    // piece or in the variable, are skipped.
    const Case cases[] = {
        {"data in a variable", label, "VAR(5)", all, {"01234567890128", "ABC", "000.500"}},
        {"a prefix written in the piece", label, "]C1VAR(5)", all, {"01234567890128", "ABC", "000.500"}},
        {"a prefix held in the variable", "]C1" + label, "VAR(5)", all, {"01234567890128", "ABC", "000.500"}},
        {"the long prefix held in the variable", "C9]C1" + label, "VAR(5)", all, {"01234567890128", "ABC", "000.500"}},
        {"one identifier into two references", label, "VAR(5)",
         Request("10", "VAR(1)") + kElement + Request("10", "VAR(2)"), {"ABC", "ABC", "old"}},
        {"the later of a repeated identifier stays", "10ABC" + kGs + "10DEF", "VAR(5)", Request("10", "VAR(1)"),
         {"DEF", "old", "old"}},
        {"703 by its sequence digit, by 703 and by 703y", "7031" "0123ABC", "VAR(5)",
         Request("7031", "VAR(1)") + kElement + Request("7032", "VAR(2)") + kElement + Request("703y", "VAR(3)"),
         {"0123ABC", "old", "0123ABC"}},
        {"a counted value by its first two digits", "232ABCDE", "VAR(5)", Request("235", "VAR(1)"),
         {"ABCDE", "old", "old"}},
        {"values before data without an identifier stay", "10ABC" + kGs + "4711", "VAR(5)", all,
         {"old", "ABC", "old"}},
    };
    for (const Case& c : cases) {
        // VAR(1) to VAR(3) start as "old", so any reference the data does not fill stays "old".
        for (int n : {1, 2, 3}) SetVar(n, "old");
        SetVar(5, c.scanned);
        // The third piece "29" makes kGs the separator that ends variable values in the scanned
        // data.
        RunList({{58, Params({c.data, c.requests, "29"})}});
        EXPECT_EQ((std::vector<std::string>{Var(1), Var(2), Var(3)}), c.vars) << c.name;
    }
}

}  // namespace
}  // namespace wc
