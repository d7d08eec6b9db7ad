// The interpreter's figures beside the same logic in embedded Lua 5.4, each
// with the ratio of the medians of interleaved pairs:
//  - an event of 1,000 actions (assignments with arithmetic, IF/ELSE, text
//    joins, LEFT(, MID(, ROUND() run through the client's own routines (the
//    assignment 33 of actions/, the interpreter's IF, ELSE and END IF),
//    beside the same logic as a Lua chunk compiled once and run;
//  - the same event read from MFACT and run, beside the Lua chunk compiled
//    from its text and run: once as the client runs an event whose list it
//    has kept, once with the list read afresh (as after a change to the
//    project definition);
//  - both again with 10,000 actions;
//  - one arithmetic expression of 10 terms, beside the same expression as a
//    Lua chunk compiled once.
// Before the timing, one run of each side from the same start is compared
// value by value, so both do the same work.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "figures/paired_figures.h"
#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "platform/message_box.h"
#include "tests/interpreter/fixtures.h"

namespace {

using namespace wc;
using bench::Figure;
using test::Mark;
using test::Op;

constexpr int kAssign = 33;
constexpr int kIf = 31;
constexpr int kElse = 25;
constexpr int kEndIf = 32;
constexpr int kPage = 7;
constexpr int kControl = 12;

// VAR(1..20) are the running numbers, VAR(21..40) their rounded thirds,
// VAR(41) a counter, LVAR(1..10) texts, TVAR(1..50) the run's temporaries.
constexpr int kNumbers = 20;
constexpr int kCounter = 41;
constexpr int kTexts = 10;

struct EventRow {
    int number;
    Text parameters;
};

// One event in both forms: the MFACT rows and the Lua chunk.
struct Event {
    std::vector<EventRow> rows;
    std::string lua;
};

Text Ref(const char16_t* store, int index) { return store + IntText(index) + u")"; }

// Action 33: target, 1 for a text expression (0 for arithmetic), expression.
Text Assignment(const Text& target, bool asText, const Text& expression) {
    return target + u"\x02" + (asText ? u"1" : u"0") + u"\x02" + expression;
}

// Ten actions per block k (a = k % 20 + 1, b = k % 10 + 1, c = (k + 1) % 10 + 1,
// t = k % 50 + 1); each row and its Lua line:
//   33  VAR(a) = VAR(a) * 3 + k % 7           VAR[a] = (VAR[a] * 3 + k) % 7
//   31  IF VAR(a) > 3                         if VAR[a] > 3 then
//   33  LVAR(b) = "row " + LEFT(LVAR(c), 4) + k     LVAR[b] = "row " .. LEFT(LVAR[c], 4) .. k
//   25  ELSE                                  else
//   33  LVAR(b) = MID(LVAR(c), 2, 3) + "-" + k      LVAR[b] = MID(LVAR[c], 2, 3) .. "-" .. k
//   32  END IF                                end
//   33  VAR(a+20) = ROUND(VAR(a) / 3, 2)      VAR[a+20] = ROUND(VAR[a] / 3, 2)
//   33  TVAR(t) = VAR(a+20) + k - 1           TVAR[t] = VAR[a+20] + k - 1
//   33  LVAR(c) = "name " + TVAR(t)           LVAR[c] = "name " .. TVAR[t]
//   33  VAR(41) = VAR(41) + 1                 VAR[41] = VAR[41] + 1
// The client's operators run from left to right, so the Lua parentheses
// group as they do. The client keeps every value as text and Lua keeps
// numbers as numbers: that difference is the interpreter's to close.
Event MakeEvent(int blocks) {
    Event event;
    event.lua = "local VAR, LVAR, LEFT, MID, ROUND = VAR, LVAR, LEFT, MID, ROUND\n"
                "local TVAR = {}\n";  // a run starts with empty temporaries, as an event's context does
    auto add = [&event](int number, Text parameters, const std::string& lua) {
        event.rows.push_back({number, std::move(parameters)});
        event.lua += lua + "\n";
    };
    for (int k = 0; k < blocks; ++k) {
        const Text kt = IntText(k);
        const std::string ks = std::to_string(k);
        const int a = k % kNumbers + 1;
        const int b = k % kTexts + 1;
        const int c = (k + 1) % kTexts + 1;
        const int t = k % 50 + 1;
        const std::string va = "VAR[" + std::to_string(a) + "]";
        const std::string vr = "VAR[" + std::to_string(a + kNumbers) + "]";
        const std::string lb = "LVAR[" + std::to_string(b) + "]";
        const std::string lc = "LVAR[" + std::to_string(c) + "]";
        const std::string tv = "TVAR[" + std::to_string(t) + "]";
        add(kAssign,
            Assignment(Ref(u"VAR(", a), false, Ref(u"VAR(", a) + Op(u"*") + u"3" + Op(u"+") + kt + Op(u"%") + u"7"),
            va + " = (" + va + " * 3 + " + ks + ") % 7");
        add(kIf, Ref(u"VAR(", a) + Op(u">", 3) + u"3", "if " + va + " > 3 then");
        add(kAssign,
            Assignment(Ref(u"LVAR(", b), true,
                       u"\"row \"" + Op(u"+") + u"LEFT(" + Ref(u"LVAR(", c) + Mark(2) + u"4)" + Op(u"+") + kt),
            lb + " = \"row \" .. LEFT(" + lc + ", 4) .. " + ks);
        add(kElse, Text(), "else");
        add(kAssign,
            Assignment(Ref(u"LVAR(", b), true,
                       u"MID(" + Ref(u"LVAR(", c) + Mark(2) + u"2" + Mark(2) + u"3)" + Op(u"+") + u"\"-\"" +
                           Op(u"+") + kt),
            lb + " = MID(" + lc + ", 2, 3) .. \"-\" .. " + ks);
        add(kEndIf, Text(), "end");
        add(kAssign,
            Assignment(Ref(u"VAR(", a + kNumbers), false,
                       u"ROUND(" + Ref(u"VAR(", a) + Op(u"/", 1, 2) + u"3" + Mark(2) + u"2)"),
            vr + " = ROUND(" + va + " / 3, 2)");
        add(kAssign, Assignment(Ref(u"TVAR(", t), false, Ref(u"VAR(", a + kNumbers) + Op(u"+") + kt + Op(u"-") + u"1"),
            tv + " = " + vr + " + " + ks + " - 1");
        add(kAssign, Assignment(Ref(u"LVAR(", c), true, u"\"name \"" + Op(u"+") + Ref(u"TVAR(", t)),
            lc + " = \"name \" .. " + tv);
        add(kAssign, Assignment(Ref(u"VAR(", kCounter), false, Ref(u"VAR(", kCounter) + Op(u"+") + u"1"),
            "VAR[" + std::to_string(kCounter) + "] = VAR[" + std::to_string(kCounter) + "] + 1");
    }
    return event;
}

// The Lua side: VAR and LVAR as global tables, LEFT, MID and ROUND as the
// plain functions the client's built-ins are.
class Lua {
public:
    Lua() : state_(luaL_newstate()) {
        luaL_openlibs(state_);
        Check(luaL_dostring(state_,
                            "VAR, LVAR = {}, {}\n"
                            "function LEFT(s, n) return string.sub(s, 1, n) end\n"
                            "function MID(s, p, n) return string.sub(s, p, p + n - 1) end\n"
                            "function ROUND(x, d) local m = 10 ^ d; return math.floor(x * m + 0.5) / m end\n"),
              "prelude");
    }
    ~Lua() { lua_close(state_); }
    Lua(const Lua&) = delete;
    Lua& operator=(const Lua&) = delete;

    // Compiles a chunk and keeps it; the result names it for Run.
    int Compile(const std::string& text) {
        Check(luaL_loadbuffer(state_, text.data(), text.size(), "=event"), "compile");
        return luaL_ref(state_, LUA_REGISTRYINDEX);
    }
    void Run(int chunk, int results = 0) {
        lua_rawgeti(state_, LUA_REGISTRYINDEX, chunk);
        Check(lua_pcall(state_, 0, results, 0), "run");
        lua_pop(state_, results);
    }
    void CompileAndRun(const std::string& text) {
        Check(luaL_loadbuffer(state_, text.data(), text.size(), "=event"), "compile");
        Check(lua_pcall(state_, 0, 0, 0), "run");
    }

    void SetNumber(const char* table, int index, lua_Integer value) {
        lua_getglobal(state_, table);
        lua_pushinteger(state_, value);
        lua_rawseti(state_, -2, index);
        lua_pop(state_, 1);
    }
    void SetText(const char* table, int index, const std::string& value) {
        lua_getglobal(state_, table);
        lua_pushstring(state_, value.c_str());
        lua_rawseti(state_, -2, index);
        lua_pop(state_, 1);
    }
    // A value as the client would show it: numbers without a trailing ".0".
    std::string Shown(const char* table, int index) {
        lua_getglobal(state_, table);
        lua_rawgeti(state_, -1, index);
        std::string shown = TopShown();
        lua_pop(state_, 2);
        return shown;
    }
    // The value of a chunk run for one result.
    std::string Result(int chunk) {
        lua_rawgeti(state_, LUA_REGISTRYINDEX, chunk);
        Check(lua_pcall(state_, 0, 1, 0), "run");
        std::string shown = TopShown();
        lua_pop(state_, 1);
        return shown;
    }

private:
    std::string TopShown() {
        if (lua_isinteger(state_, -1)) return std::to_string(lua_tointeger(state_, -1));
        if (lua_type(state_, -1) == LUA_TNUMBER) {
            char text[40];
            std::snprintf(text, sizeof text, "%.14g", lua_tonumber(state_, -1));
            return text;
        }
        std::string text = lua_tostring(state_, -1) ? lua_tostring(state_, -1) : "";
        if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
        return text;
    }
    void Check(int status, const char* what) {
        if (status == LUA_OK) return;
        std::fprintf(stderr, "lua %s: %s\n", what, lua_tostring(state_, -1));
        std::exit(1);
    }

    lua_State* state_;
};

// The client's side of one event: a form, its project with the event's rows
// in MFACT, and the same rows as a list in memory.
class ClientEvent {
public:
    explicit ClientEvent(const Event& event) {
        db_.Exec("Begin");
        int order = 0;
        for (const EventRow& row : event.rows) {
            db_.AddAction({kPage, kControl, "X1", order, row.number, row.parameters.str(), order + 1});
            ++order;
        }
        db_.Exec("Commit");
        // Made in one pass, as a list read from MFACT is, so both lie alike in memory.
        order = 0;
        for (const EventRow& row : event.rows) {
            calls_.push_back(ActionCall{++order, row.parameters, nullptr});
            numbers_.push_back(row.number);
        }
        db_.statements.reserve(1 << 16);
    }

    test::FakeForm& Form() { return form_; }
    test::TestInterpreterState& App() { return app_; }

    void RunOnly() {
        benchmark::DoNotOptimize(
            ExecuteActions(form_, calls_, numbers_, kControl, 0, {}, nullptr, nullptr, nullptr, true));
    }
    void ReadAndRun(bool afresh) {
        db_.stamped = !afresh;
        db_.statements.clear();
        benchmark::DoNotOptimize(RunEventActions(form_, IntText(kPage), kControl, Text(u"X1"), nullptr, true));
    }

private:
    test::TestInterpreterState app_;
    test::FakeForm form_{app_};
    test::ProjectDb db_{app_};
    std::vector<ActionCall> calls_;
    std::vector<int> numbers_;
};

// Both sides from the same start: VAR(1..41) 0, LVAR(1..10) "name 0".
void StartBoth(ClientEvent& client, Lua& lua) {
    for (int i = 1; i <= kCounter; ++i) {
        client.App().ProjectVariables.Set(i, Text(u"0"), true, VariableStore::kNumeric);
        lua.SetNumber("VAR", i, 0);
    }
    for (int i = 1; i <= kTexts; ++i) {
        client.Form().LocalVariables().Set(i, Text(u"name 0"), true, VariableStore::kText);
        lua.SetText("LVAR", i, "name 0");
    }
}

// Compares every variable the event writes; prints the first difference.
bool SameValues(ClientEvent& client, Lua& lua) {
    for (int i = 1; i <= kCounter; ++i) {
        std::string ours = client.App().ProjectVariables.Get(i).ToUtf8();
        std::string theirs = lua.Shown("VAR", i);
        if (ours != theirs) {
            std::printf("the sides differ: VAR(%d) is %s here and %s in Lua\n", i, ours.c_str(), theirs.c_str());
            return false;
        }
    }
    for (int i = 1; i <= kTexts; ++i) {
        std::string ours = client.Form().LocalVariables().Get(i).ToUtf8();
        std::string theirs = lua.Shown("LVAR", i);
        if (ours != theirs) {
            std::printf("the sides differ: LVAR(%d) is %s here and %s in Lua\n", i, ours.c_str(), theirs.c_str());
            return false;
        }
    }
    return true;
}

void EventFigures(int blocks, int repeat, const char* runOnlyName, const char* readName, const char* afreshName) {
    Event event = MakeEvent(blocks);
    ClientEvent client(event);
    Lua lua;
    int chunk = lua.Compile(event.lua);
    StartBoth(client, lua);
    client.RunOnly();
    lua.Run(chunk);
    if (!SameValues(client, lua)) std::exit(1);
    Figure(runOnlyName, "the same logic in Lua 5.4, run only", repeat, [&] { client.RunOnly(); },
           [&] { lua.Run(chunk); });
    Figure(readName, "the same in Lua 5.4, compile and run", repeat, [&] { client.ReadAndRun(false); },
           [&] { lua.CompileAndRun(event.lua); });
    Figure(afreshName, "the same in Lua 5.4, compile and run", repeat, [&] { client.ReadAndRun(true); },
           [&] { lua.CompileAndRun(event.lua); });
}

// VAR(1) + 2 * VAR(2) - 3 + VAR(3) * 4 - VAR(4) + 5 / 2 + 7, from left to right.
void ExpressionFigure() {
    test::TestInterpreterState app;
    test::FakeForm form{app};
    auto context = MakeEventContext(form);
    Lua lua;
    const int values[] = {12, 5, 7, 3};
    for (int i = 1; i <= 4; ++i) {
        app.ProjectVariables.Set(i, IntText(values[i - 1]), true, VariableStore::kNumeric);
        lua.SetNumber("VAR", i, values[i - 1]);
    }
    Text expression = Ref(u"VAR(", 1) + Op(u"+") + u"2" + Op(u"*") + Ref(u"VAR(", 2) + Op(u"-") + u"3" + Op(u"+") +
                      Ref(u"VAR(", 3) + Op(u"*") + u"4" + Op(u"-") + Ref(u"VAR(", 4) + Op(u"+") + u"5" + Op(u"/") +
                      u"2" + Op(u"+") + u"7";
    int chunk = lua.Compile("local VAR = VAR\n"
                            "return ((((((((VAR[1] + 2) * VAR[2]) - 3) + VAR[3]) * 4) - VAR[4]) + 5) / 2) + 7");
    std::string ours = EvaluateArithmetic(form, expression.view(), context.get()).ToUtf8();
    std::string theirs = lua.Result(chunk);
    if (ours != theirs) {
        std::printf("the sides differ: the expression is %s here and %s in Lua\n", ours.c_str(), theirs.c_str());
        std::exit(1);
    }
    Figure("one arithmetic expression of 10 terms", "the same expression in Lua 5.4, compiled", 20000,
           [&] { benchmark::DoNotOptimize(EvaluateArithmetic(form, expression.view(), context.get())); },
           [&] { lua.Run(chunk, 1); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) bench::FigureFilter() = argv[1];
    SetMessageBoxHandler([](const Text& text, const Text&, unsigned) {
        std::fprintf(stderr, "message box: %s\n", text.ToUtf8().c_str());
        return kIdOk;
    });
    RegisterFormActions();
    bench::PrintFigureHeader();
    EventFigures(100, 20, "event of 1,000 actions, run only", "event of 1,000 actions read from MFACT, run",
                 "the same, the list read afresh");
    EventFigures(1000, 3, "event of 10,000 actions, run only", "event of 10,000 actions read from MFACT, run",
                 "the same, the list read afresh");
    ExpressionFigure();
    return 0;
}
