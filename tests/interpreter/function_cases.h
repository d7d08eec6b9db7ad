// Helpers of the built-in function tests: a table of named cases (the value
// a body gave and the value expected), and a Table control's rows.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "interpreter/form_host.h"
#include "platform/text.h"

namespace wc::test {

struct FunctionCase {
    const char* what;
    Text actual;
    Text expected;
};

inline void ExpectAll(std::initializer_list<FunctionCase> cases) {
    for (const FunctionCase& c : cases)
        EXPECT_EQ(c.actual.ToUtf8(), c.expected.ToUtf8()) << c.what;
}

// One character U+0000.
inline const Text kNul(std::size_t{1}, u'\0');

class TableRows : public TableControlRows {
public:
    explicit TableRows(std::vector<std::vector<Text>> rows) : rows_(std::move(rows)) {}
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    Text CellText(int row, int column) const override {
        if (column < 0 || column >= static_cast<int>(rows_[row].size())) return Text();
        return rows_[row][column];
    }

private:
    std::vector<std::vector<Text>> rows_;
};

}  // namespace wc::test
