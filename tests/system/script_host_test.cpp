// The script host: values of scripts evaluated as one expression, the error
// texts of syntax and run-time errors, values and errors whose own code
// throws or never ends, scripts stopped by the time limit whatever their
// steps cost, the bound on the engine's heap, and placeholder values bound
// as script values.
#include <gtest/gtest.h>

#include "system/script_host.h"

#include <chrono>

namespace wc {
namespace {

// Long enough for every script that ends, on a loaded machine too.
constexpr std::chrono::seconds kAmple{20};
// The limit of the scripts that never end.
constexpr std::chrono::milliseconds kShort{200};

TEST(ScriptHostTest, ValuesAndErrors) {
    struct Case {
        const char* name;
        Text script;
        bool succeeds;
        Text text;  // the result, or the start of the error
    } cases[] = {
        {"arithmetic", u"1+2", true, u"3"},
        {"a string", u"'a' + \"b\"", true, u"ab"},
        {"the last statement's value", u"var x = 6; x * 7", true, u"42"},
        {"a boolean as the device's engine wrote it", u"1 < 2", true, u"True"},
        {"undefined has no text", u"undefined", true, u""},
        {"null has no text", u"null", true, u""},
        {"an object's text", u"({})", true, u"[object Object]"},
        {"an object whose text form fails", u"({toString: function() { throw 1; }})", true, u""},
        {"a syntax error names its line", u"1 +\n(", false, u"Line: 2 Char: 0\r\n"},
        {"a run-time error gives its description", u"missingName.x", false, u"identifier 'missingName' undefined"},
        {"a thrown value", u"throw 'stop'", false, u"stop"},
        {"an error whose message cannot be read",
         u"var e = new Error('x'); Object.defineProperty(e, 'message', {get: function() { throw 1; }}); throw e;",
         false, u"Undetermined error!"},
        {"a thrown object whose text form throws", u"throw {toString: function() { throw 2; }}", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptHost host(kAmple);
        ASSERT_TRUE(host.Ready());
        Text result;
        Text error;
        EXPECT_EQ(host.Evaluate(c.script, {}, result, error), c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(result, c.text);
        } else {
            EXPECT_TRUE(error.StartsWith(c.text.view())) << error.ToUtf8();
        }
    }
}

// Whatever the script does to keep running, it stops at its limit with the
// limit's error, and the host goes at once.
TEST(ScriptHostTest, ScriptsStopAtTheirTimeLimit) {
    struct Case {
        const char* name;
        Text script;
    } cases[] = {
        {"a loop", u"for (;;) {}"},
        {"a loop that catches what stops it", u"for (;;) { try { for (;;) {} } catch (e) {} }"},
        {"a finally block that loops", u"try { for (;;) {} } finally { for (;;) {} }"},
        {"a getter of the error's message that loops",
         u"var e = new Error('x'); Object.defineProperty(e, 'message', {get: function() { for (;;) {} }}); throw e;"},
        {"a value whose text form never ends", u"({toString: function() { for (;;) {} }})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptHost host(kShort);
        Text result;
        Text error;
        EXPECT_FALSE(host.Evaluate(c.script, {}, result, error));
        EXPECT_EQ(error, u"Error executing javascript!\r\nThe script ran past its time limit of 200 ms.");
    }
    // A finalizer that never ends does not hold the host's end.
    {
        ScriptHost host(kShort);
        Text result;
        Text error;
        EXPECT_TRUE(host.Evaluate(u"var kept = {}; Duktape.fin(kept, function() { for (;;) {} }); 1", {}, result,
                                  error));
        EXPECT_EQ(result, u"1");
    }
}

// Scripts whose single steps cost much (a text copied whole at each piece
// added, a join that copies what it has joined so far at every few thousand
// pieces, a regular expression that backtracks for minutes on forty
// characters, a pass over an array of 2^32 - 1 empty places) end soon after
// their limit with the limit's failure, whatever catches them. How soon is
// measured in the README's figures; the bound here only tells a stop at the
// limit from a run that ends by itself minutes later.
TEST(ScriptHostTest, CostlyStepsStopAtTheTimeLimit) {
    constexpr std::chrono::seconds kLimit{1};
    constexpr std::chrono::seconds kGenerous{5};
    const Text fortyAs = u"'" + Text(std::u16string(40, u'a')) + u"'";
    struct Case {
        const char* name;
        Text script;
    } cases[] = {
        {"a text built piece by piece", u"var s = ''; for (;;) { s += '0123456789'; }"},
        {"50 MB joined from 819,200 pieces",
         u"var p = new Array(65).join('x'); var a = []; for (var i = 0; i < 819200; i++) a.push(p); "
         u"a.join('').length"},
        {"a backtracking regular expression", u"/(a+)+b/.test(" + fortyAs + u")"},
        {"the same in a loop that catches", u"for (;;) { try { /(a+)+b/.test(" + fortyAs + u"); } catch (e) {} }"},
        {"a pass over a sparse array", u"var a = []; a.length = 4294967295; a.forEach(function() {}); 1"},
        {"a value whose text form never ends", u"({toString: function() { for (;;) {} }})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        ScriptHost host(kLimit);
        Text result;
        Text error;
        EXPECT_FALSE(host.Evaluate(c.script, {}, result, error));
        // The join may meet the heap's bound before the time limit.
        EXPECT_TRUE(error == u"Error executing javascript!\r\nThe script ran past its time limit of 1000 ms." ||
                    error.StartsWith(u"Error executing javascript!\r\nThe script ran past its memory limit"))
            << error.ToUtf8();
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit + kGenerous);
    }
}

// A script that grows without end fails with the bound's error; the bound
// leaves the engine sound, so a script that catches the failure goes on,
// and a value whose text would not fit fails the script. Only a run that
// ends on the bound gets its error: a script that met it, recovered and then
// failed for a reason of its own gets its own outcome.
TEST(ScriptHostTest, TheHeapIsBounded) {
    constexpr std::size_t kBound = 8u << 20;
    const Text boundError = u"Error executing javascript!\r\nThe script ran past its memory limit of 8 MB.";
    // Meets the bound once, catches the failure and drops its data.
    const Text meetTheBound = u"var s = 'x'; try { for (;;) s += s; } catch (e) { s = null; } ";
    struct Case {
        const char* name;
        Text script;
        bool succeeds;
        Text text;  // the result or the error
    } cases[] = {
        {"a text doubled without end", u"var s = 'x'; for (;;) s += s;", false, boundError},
        {"objects gathered without end", u"var a = []; for (;;) a.push({n: a.length});", false, boundError},
        {"a failure caught", u"var s = 'x'; try { for (;;) s += s; } catch (e) { s = null; } 'caught'", true,
         u"caught"},
        {"a value whose text would not fit",
         u"var p = new Array(1001).join('x'); var a = []; for (var i = 0; i < 8000; i++) a.push(p); a", false,
         boundError},
        {"a megabyte text fits", u"'x'.repeat(1000000).length", true, u"1000000"},
        {"the failure caught and thrown again", u"var s = 'x'; try { for (;;) s += s; } catch (e) { s = null; throw e; }",
         false, boundError},
        {"an error of its own after a failure caught", meetTheBound + u"throw new Error('own')", false, u"own"},
        {"a run-time error after a failure caught", meetTheBound + u"null.x", false,
         u"cannot read property 'x' of null"},
        {"a thrown value after a failure caught", meetTheBound + u"throw 'own'", false, u"own"},
        {"a thrown object whose text form throws after a failure caught",
         meetTheBound + u"throw {toString: function() { throw 2; }}", false, u""},
        {"a value whose text form throws after a failure caught",
         meetTheBound + u"({toString: function() { throw 1; }})", true, u""},
        {"a run-time error after garbage the engine collected when it met the bound",
         u"for (var i = 0; i < 16; i++) { var o = {}; o.self = o; o.data = new Uint8Array(1000000); } null.x", false,
         u"cannot read property 'x' of null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptHost host(kAmple, kBound);
        ASSERT_TRUE(host.Ready());
        Text result;
        Text error;
        EXPECT_EQ(host.Evaluate(c.script, {}, result, error), c.succeeds);
        EXPECT_EQ(c.succeeds ? result : error, c.text) << error.ToUtf8();
    }
}

TEST(ScriptHostTest, PlaceholdersBecomeBoundValues) {
    std::vector<ScriptBinding> bindings;
    auto arithmetic = [](const Text& expression) { return expression == u"VAR(1)" ? Text(u"4") : Text(u"x y"); };
    auto text = [](const Text&) { return Text(u"it's \"quoted\" \\ ');alert(1);//"); };
    Text script = BindScriptPlaceholders(u"[\x06VAR(1)\x06 * 2, \x05VAR(2)\x05, \x06VAR(9)\x06]",
                                         arithmetic, text, bindings);
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_TRUE(bindings[0].number);
    EXPECT_FALSE(bindings[1].number);
    EXPECT_FALSE(bindings[2].number);  // not a number: a string
    EXPECT_EQ(script.Find(u"alert"), -1);
    ScriptHost host(kAmple);
    Text result;
    Text error;
    ASSERT_TRUE(host.Evaluate(u"var a = " + script + u"; a[0] + '|' + a[1] + '|' + a[2]", bindings, result, error))
        << error.ToUtf8();
    EXPECT_EQ(result, u"8|it's \"quoted\" \\ ');alert(1);//|x y");
}

}  // namespace
}  // namespace wc
