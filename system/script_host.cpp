// The script host over Duktape; see script_host.h.
#include "system/script_host.h"

#include <duktape.h>

#include <cstdlib>

#include "foundation/code_pages.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

duk_context* Engine(void* engine) { return static_cast<duk_context*>(engine); }

duk_ret_t ToStringCall(duk_context* context, void*) {
    duk_to_string(context, -1);
    return 1;
}

// The value on the top of the stack as text, as the device's engine gave
// it: booleans as "True" and "False", no text for undefined and null nor
// for a value whose own text form fails.
Text ValueText(duk_context* context) {
    if (duk_is_undefined(context, -1) || duk_is_null(context, -1)) return Text();
    if (duk_is_boolean(context, -1)) return duk_get_boolean(context, -1) ? u"True" : u"False";
    duk_dup(context, -1);
    if (duk_safe_call(context, ToStringCall, nullptr, 1, 1) != 0) {
        duk_pop(context);
        return Text();
    }
    Text text = Text::FromUtf8(duk_get_string(context, -1));
    duk_pop(context);
    return text;
}

Text ErrorProperty(duk_context* context, const char* name) {
    duk_get_prop_string(context, -1, name);
    Text value = duk_is_undefined(context, -1) ? Text() : Text::FromUtf8(duk_safe_to_string(context, -1));
    duk_pop(context);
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

ScriptHost::ScriptHost() : engine_(duk_create_heap_default()) {}

ScriptHost::~ScriptHost() {
    if (engine_) duk_destroy_heap(Engine(engine_));
}

bool ScriptHost::Evaluate(const Text& script, const std::vector<ScriptBinding>& bindings, Text& result, Text& error) {
    duk_context* context = Engine(engine_);
    if (!context) return false;
    for (const ScriptBinding& binding : bindings) {
        if (binding.number) {
            duk_push_number(context, TextToDouble(binding.value));
        } else {
            const std::string utf8 = ToUtf8(binding.value);
            duk_push_lstring(context, utf8.data(), utf8.size());
        }
        duk_put_global_string(context, binding.name.c_str());
    }
    const std::string source = ToUtf8(script);
    duk_push_lstring(context, source.data(), source.size());
    duk_push_string(context, "script");
    if (duk_pcompile(context, DUK_COMPILE_EVAL) != 0) {
        Text line = ErrorProperty(context, "lineNumber");
        Text message = ErrorProperty(context, "message");
        error = u"Line: " + (line.IsEmpty() ? Text(u"0") : line) + u" Char: 0\r\n" +
                (message.IsEmpty() ? Text(u"Undetermined error!") : message);
        duk_pop(context);
        return false;
    }
    if (duk_pcall(context, 0) != 0) {
        error = duk_is_error(context, -1) ? ErrorProperty(context, "message")
                                          : Text::FromUtf8(duk_safe_to_string(context, -1));
        duk_pop(context);
        return false;
    }
    result = ValueText(context);
    duk_pop(context);
    return true;
}

}  // namespace wc
