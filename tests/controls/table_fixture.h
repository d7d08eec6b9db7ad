// The fixture of the Table control tests: a page with a data database of
// 450 orders and table 1 over them (name, amount with a sum, day), and its
// columns from MFPTD.
#pragma once

#include <string>
#include <vector>

#include "controls/table_control.h"
#include "controls_fixture.h"
#include "data/query.h"

namespace wc::test {

class TableControlTest : public test::ControlsTest {
protected:
    TableControlTest() {
        Page(1, "P", 240, 320);
        app.DataConnection = std::make_unique<DatabaseConnection>();
        app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false);
        Data("Create Table ORDERS (N Integer, NAME Text, AMOUNT Real, DAY Text)");
        Data("Begin");
        for (int n = 1; n <= 450; ++n) {
            std::string name = n == 7 ? "Banana" : "Item" + std::to_string(n);
            Data("Insert Into ORDERS Values (" + std::to_string(n) + ", '" + name + "', " + std::to_string(n) +
                 ".5, '202401" + (n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1) + "')");
        }
        Data("Commit");
    }

    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }

    void TableColumnRow(int control, int order, const std::string& caption, int width, int type, int result,
                        std::vector<test::Col> extra = {}) {
        std::vector<test::Col> cols = {{"PTDIDC", control}, {"PTDPAR", 0},     {"PTDORD", order},
                                       {"PTDTXT", caption}, {"PTDWDT", width}, {"PTDALI", 1},
                                       {"PTDIPT", type},    {"PTDIND", result}};
        bool visibility = false;
        for (const test::Col& e : extra) {
            cols.push_back(e);
            visibility = visibility || e.name == "PTDVSB";
        }
        if (!visibility) cols.push_back({"PTDVSB", 1});
        Insert("MFPTD", cols);
    }

    // Table 1: name, amount with two decimals and a sum, day shown DD/MM/YYYY.
    void OrdersTable(std::vector<test::Col> extra = {}) {
        std::vector<test::Col> cols = {{"PGDTOS", 3},
                                       {"PGDSQA", "\"Select NAME, AMOUNT, DAY From ORDERS Order By N\""},
                                       {"PGDSHD", 1},
                                       {"PGDEVN", "X1\x02X6\x02X16"}};
        for (const test::Col& e : extra) cols.push_back(e);
        Control(1, 1, kControlTable, 0, 0, 240, 200, cols);
        TableColumnRow(1, 2, "Amount", 60, 2, 2, {{"PTDRND", "2"}, {"PTDCAL", "2"}});
        TableColumnRow(1, 1, "Name", 80, 1, 1, {{"PTDVAR", "5"}});
        TableColumnRow(1, 3, "Day", 70, 3, 3, {{"PTDMKV", "YYYYMMDD"}, {"PTDMSK", "DD/MM/YYYY"}, {"PTDLVR", "4"}});
        Trace(1, 1, "X16", 1, "header");
        Trace(1, 1, "X6", 1, "selchange");
    }

    // A table of a statement's name and amount (with a sum) at the page's top.
    void StatementTable(int id, const std::string& sql) {
        Control(1, id, kControlTable, 0, 0, 240, 100, {{"PGDTOS", 3}, {"PGDSQA", "\"" + sql + "\""}});
        TableColumnRow(id, 1, "Name", 80, 1, 1);
        TableColumnRow(id, 2, "Amount", 60, 2, 2, {{"PTDCAL", "2"}});
    }

    CMyListCtrl& Table(int id = 1) { return dynamic_cast<CMyListCtrl&>(Control(id)); }
};

}  // namespace wc::test
