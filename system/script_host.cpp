// The script host over Duktape; see script_host.h.
#include "system/script_host.h"

#include <duktape.h>

#include <cstdlib>

#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "platform/late_library.h"

// Duktape is loaded with the first script instead of at start; the macros of
// its header that name these functions are spelled out below.
#define WC_DUKTAPE_FUNCTIONS(X)                                                                             \
    X(duk_create_heap) X(duk_destroy_heap) X(duk_compile_raw) X(duk_pcall) X(duk_safe_call) X(duk_dup)       \
    X(duk_pop) X(duk_push_number) X(duk_push_lstring) X(duk_push_string) X(duk_put_global_string)            \
    X(duk_get_prop_string) X(duk_get_boolean) X(duk_get_string) X(duk_get_error_code) X(duk_is_boolean)      \
    X(duk_is_null) X(duk_is_undefined) X(duk_safe_to_lstring) X(duk_to_string)

namespace wc {

namespace {

WC_LATE_BOUND_API(DuktapeApi, WC_DUKTAPE_FUNCTIONS)

const DuktapeApi* Duktape() {
    static LateLibrary<DuktapeApi> library("libduktape.so.207");
    return library.Get();
}

duk_context* Engine(void* engine) { return static_cast<duk_context*>(engine); }

duk_ret_t ToStringCall(duk_context* context, void*) {
    const DuktapeApi& duk = *Duktape();
    duk.duk_to_string(context, -1);
    return 1;
}

// The value on the top of the stack as text, as the device's engine gave
// it: booleans as "True" and "False", no text for undefined and null nor
// for a value whose own text form fails.
Text ValueText(duk_context* context) {
    const DuktapeApi& duk = *Duktape();
    if (duk.duk_is_undefined(context, -1) || duk.duk_is_null(context, -1)) return Text();
    if (duk.duk_is_boolean(context, -1)) return duk.duk_get_boolean(context, -1) ? u"True" : u"False";
    duk.duk_dup(context, -1);
    if (duk.duk_safe_call(context, ToStringCall, nullptr, 1, 1) != 0) {
        duk.duk_pop(context);
        return Text();
    }
    Text text = Text::FromUtf8(duk.duk_get_string(context, -1));
    duk.duk_pop(context);
    return text;
}

Text ErrorProperty(duk_context* context, const char* name) {
    const DuktapeApi& duk = *Duktape();
    duk.duk_get_prop_string(context, -1, name);
    Text value =
        duk.duk_is_undefined(context, -1) ? Text() : Text::FromUtf8(duk.duk_safe_to_lstring(context, -1, nullptr));
    duk.duk_pop(context);
    return value;
}

// The text of a value a number may stand for: all of it read as a number.
bool IsNumberText(const Text& text) {
    std::string bytes = NarrowCopy(text);
    if (bytes.empty()) return false;
    char* end = nullptr;
    std::strtod(bytes.c_str(), &end);
    return end && *end == '\0';
}

}  // namespace

Text BindScriptPlaceholders(const Text& script, const std::function<Text(const Text&)>& arithmetic,
                            const std::function<Text(const Text&)>& text, std::vector<ScriptBinding>& bindings) {
    Text out = script;
    for (char16_t mark : {u'\x0006', u'\x0005'}) {
        for (;;) {
            int open = out.Find(mark);
            int close = open < 0 ? -1 : out.Find(mark, open + 1);
            if (close < 0) break;
            const Text expression = out.Mid(open + 1, close - open - 1);
            ScriptBinding binding;
            binding.name = "__wclient_value_" + std::to_string(bindings.size());
            if (mark == u'\x0006') {
                binding.value = arithmetic(expression);
                binding.number = IsNumberText(binding.value);
            } else {
                binding.value = text(expression);
            }
            // Blanks keep the name apart from what stands beside it.
            out = out.Left(open) + u" " + Text::FromUtf8(binding.name) + u" " + out.Mid(close + 1);
            bindings.push_back(std::move(binding));
        }
    }
    return out;
}

ScriptHost::ScriptHost() {
    if (const DuktapeApi* duk = Duktape()) engine_ = duk->duk_create_heap(nullptr, nullptr, nullptr, nullptr, nullptr);
}

ScriptHost::~ScriptHost() {
    if (engine_) Duktape()->duk_destroy_heap(Engine(engine_));
}

bool ScriptHost::Evaluate(const Text& script, const std::vector<ScriptBinding>& bindings, Text& result, Text& error) {
    duk_context* context = Engine(engine_);
    if (!context) return false;
    // An engine was made: the library is bound.
    const DuktapeApi& duk = *Duktape();
    for (const ScriptBinding& binding : bindings) {
        if (binding.number) {
            duk.duk_push_number(context, TextToDouble(binding.value));
        } else {
            const std::string utf8 = ToUtf8(binding.value);
            duk.duk_push_lstring(context, utf8.data(), utf8.size());
        }
        duk.duk_put_global_string(context, binding.name.c_str());
    }
    const std::string source = ToUtf8(script);
    duk.duk_push_lstring(context, source.data(), source.size());
    duk.duk_push_string(context, "script");
    if (duk.duk_compile_raw(context, nullptr, 0, 2 | DUK_COMPILE_EVAL | DUK_COMPILE_SAFE) != 0) {
        Text line = ErrorProperty(context, "lineNumber");
        Text message = ErrorProperty(context, "message");
        error = u"Line: " + (line.IsEmpty() ? Text(u"0") : line) + u" Char: 0\r\n" +
                (message.IsEmpty() ? Text(u"Undetermined error!") : message);
        duk.duk_pop(context);
        return false;
    }
    if (duk.duk_pcall(context, 0) != 0) {
        error = duk.duk_get_error_code(context, -1) != 0
                    ? ErrorProperty(context, "message")
                    : Text::FromUtf8(duk.duk_safe_to_lstring(context, -1, nullptr));
        duk.duk_pop(context);
        return false;
    }
    result = ValueText(context);
    duk.duk_pop(context);
    return true;
}

}  // namespace wc
