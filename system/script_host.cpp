// The script host over Duktape; see script_host.h. The engine is built in
// the tree with its execution time-out check (system/duktape_copy.cmake),
// which calls wc_script_timed_out with the heap's user data: the host's
// watch. The heap's allocations go through the host's allocator, which
// counts them against the watch's memory limit.
#include "system/script_host.h"

#include <duktape.h>
#include <time.h>

#include <cstdlib>

#include "foundation/code_pages.h"
#include "foundation/numbers.h"

namespace {

std::int64_t Nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The time the engine asks for often: the monotonic clock as of the last
// tick, cheap to read. It never runs ahead of the monotonic clock, which
// sets the deadline, so a script is never stopped before its limit.
std::int64_t CoarseNow() { return Nanoseconds(CLOCK_MONOTONIC_COARSE); }

}  // namespace

extern "C" int wc_script_timed_out(void* udata) {
    auto* watch = static_cast<wc::ScriptHost::Watch*>(udata);
    // Once past the limit the answer stays yes, so that no catch or finally
    // of the script runs on.
    if (!watch->expired && CoarseNow() >= watch->deadline) watch->expired = true;
    return watch->expired ? 1 : 0;
}

namespace wc {

namespace {

// Each block the engine gets carries its size in front, so that a free or
// a reallocation knows what it gives back. The header keeps the block's
// alignment that of malloc.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

void* BlockStart(void* block) { return static_cast<char*>(block) - kBlockHeader; }

std::size_t BlockSize(void* block) { return *static_cast<std::size_t*>(BlockStart(block)); }

void* HeapRealloc(void* udata, void* block, duk_size_t size) {
    auto* watch = static_cast<ScriptHost::Watch*>(udata);
    const std::size_t old = block ? BlockSize(block) : 0;
    if (block && size == 0) {
        watch->memoryUsed -= old;
        std::free(BlockStart(block));
        return nullptr;
    }
    if (size > old && size - old > watch->memoryLimit - watch->memoryUsed) {
        // The engine collects its garbage and tries again before it
        // reports the failure as an error of the script.
        watch->memoryRefused = true;
        return nullptr;
    }
    void* start = std::realloc(block ? BlockStart(block) : nullptr, kBlockHeader + size);
    if (!start) return nullptr;
    *static_cast<std::size_t*>(start) = size;
    watch->memoryUsed += size;
    watch->memoryUsed -= old;
    return static_cast<char*>(start) + kBlockHeader;
}

void* HeapAlloc(void* udata, duk_size_t size) { return HeapRealloc(udata, nullptr, size); }

void HeapFree(void* udata, void* block) {
    if (block) HeapRealloc(udata, block, 0);
}

duk_context* Engine(void* engine) { return static_cast<duk_context*>(engine); }

Text StringAt(duk_context* context, duk_idx_t index) {
    duk_size_t length = 0;
    const char* bytes = duk_get_lstring(context, index, &length);
    return bytes ? Text::FromUtf8(std::string_view(bytes, length)) : Text();
}

duk_ret_t ToStringCall(duk_context* context, void*) {
    duk_to_string(context, -1);
    return 1;
}

// A protected call works on the caller's stack frame: its argument is the
// top of the stack, not index 0.
duk_ret_t PropertyTextCall(duk_context* context, void* name) {
    duk_get_prop_string(context, -1, static_cast<const char*>(name));
    if (!duk_is_undefined(context, -1)) duk_to_string(context, -1);
    return 1;
}

bool IsAllocationFailure(duk_context* context);

// A property of the value on the top of the stack as text, read in a
// protected call (a getter may throw or run on); false when the value has
// no such property or reading it failed. A read that failed because an
// allocation failed sets outOfMemory. The stack is left as it was.
bool PropertyText(duk_context* context, const char* name, Text& text, bool* outOfMemory = nullptr) {
    duk_dup(context, -1);
    const bool called = duk_safe_call(context, PropertyTextCall, const_cast<char*>(name), 1, 1) == 0;
    const bool read = called && !duk_is_undefined(context, -1);
    if (read) text = StringAt(context, -1);
    if (!called && outOfMemory && IsAllocationFailure(context)) *outOfMemory = true;
    duk_pop(context);
    return read;
}

// Whether the value on the top of the stack is what the engine throws when
// an allocation still fails after its collections: an Error with the
// message "alloc failed", or, when making that error failed too, its fixed
// error with the message "error in error handling". Neither has an error
// code of its own, so the message tells them apart.
bool IsAllocationFailure(duk_context* context) {
    if (duk_get_error_code(context, -1) != DUK_ERR_ERROR) return false;
    Text message;
    return PropertyText(context, "message", message) &&
           (message == u"alloc failed" || message == u"error in error handling");
}

// The text form of the value on the top of the stack, made in a protected
// call (a toString of the script's may throw or run on); "" when it fails.
// A text form that failed because an allocation failed sets outOfMemory.
// The stack is left as it was.
Text SafeText(duk_context* context, bool& outOfMemory, bool* made = nullptr) {
    duk_dup(context, -1);
    Text text;
    const bool ok = duk_safe_call(context, ToStringCall, nullptr, 1, 1) == 0;
    if (ok) text = StringAt(context, -1);
    if (!ok && IsAllocationFailure(context)) outOfMemory = true;
    if (made) *made = ok;
    duk_pop(context);
    return text;
}

// The value on the top of the stack as text, as the device's engine gave
// it: booleans as "True" and "False", no text for undefined and null nor
// for a value whose own text form fails.
Text ValueText(duk_context* context, bool& made, bool& outOfMemory) {
    made = true;
    if (duk_is_undefined(context, -1) || duk_is_null(context, -1)) return Text();
    if (duk_is_boolean(context, -1)) return duk_get_boolean(context, -1) ? u"True" : u"False";
    return SafeText(context, outOfMemory, &made);
}

// What one evaluation hands to the protected call that runs it.
struct Run {
    const std::vector<ScriptBinding>* bindings;
    std::string source;
    bool compiled = false;
};

// Binds the values, compiles the script and calls it; leaves its value.
duk_ret_t CompileAndCall(duk_context* context, void* data) {
    Run& run = *static_cast<Run*>(data);
    for (const ScriptBinding& binding : *run.bindings) {
        if (binding.number) {
            duk_push_number(context, TextToDouble(binding.value));
        } else {
            const std::string utf8 = ToUtf8(binding.value);
            duk_push_lstring(context, utf8.data(), utf8.size());
        }
        duk_put_global_string(context, binding.name.c_str());
    }
    duk_push_lstring(context, run.source.data(), run.source.size());
    duk_push_string(context, "script");
    duk_compile(context, DUK_COMPILE_EVAL);
    run.compiled = true;
    duk_call(context, 0);
    return 1;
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

ScriptHost::ScriptHost(std::chrono::milliseconds timeLimit, std::size_t memoryLimit)
    : watch_(std::make_unique<Watch>()) {
    watch_->limit = timeLimit;
    watch_->memoryLimit = memoryLimit;
    engine_ = duk_create_heap(HeapAlloc, HeapRealloc, HeapFree, watch_.get(), nullptr);
}

ScriptHost::~ScriptHost() {
    if (engine_) duk_destroy_heap(Engine(engine_));
}

bool ScriptHost::Evaluate(const Text& script, const std::vector<ScriptBinding>& bindings, Text& result, Text& error) {
    duk_context* context = Engine(engine_);
    if (!context) return false;
    watch_->deadline = Nanoseconds(CLOCK_MONOTONIC) + std::chrono::nanoseconds(watch_->limit).count();
    watch_->memoryRefused = false;
    Run run{&bindings, ToUtf8(script)};
    bool ran = duk_safe_call(context, CompileAndCall, &run, 0, 1) == 0;
    // Whether the step that failed (the script, or a look at what it made)
    // failed because an allocation did: a failure the script caught, or one
    // a collection and retry overcame, leaves no mark.
    bool outOfMemory = !ran && IsAllocationFailure(context);
    if (ran) {
        // A value whose text form threw has no text; one whose text form
        // met a limit fails the script as the script itself would have.
        bool made = true;
        result = ValueText(context, made, outOfMemory);
        if (!made && (watch_->expired || outOfMemory)) ran = false;
    } else if (!run.compiled) {
        Text line;
        Text message;
        PropertyText(context, "lineNumber", line, &outOfMemory);
        PropertyText(context, "message", message, &outOfMemory);
        error = u"Line: " + (line.IsEmpty() ? Text(u"0") : line) + u" Char: 0\r\n" +
                (message.IsEmpty() ? Text(u"Undetermined error!") : message);
    } else if (duk_get_error_code(context, -1) != 0) {
        if (!PropertyText(context, "message", error, &outOfMemory)) error = u"Undetermined error!";
    } else {
        // A thrown value that is no error object: its text.
        error = SafeText(context, outOfMemory);
    }
    // A script stopped by a limit, or an error whose message ran into one.
    // An allocation that failed while the heap's bound had refused none (the
    // engine's own limit on one object's size, the system's memory) is an
    // error of the script like any other.
    if (!ran && watch_->expired) {
        error = u"Error executing javascript!\r\nThe script ran past its time limit of " +
                Int64ToText(watch_->limit.count()) + u" ms.";
    } else if (!ran && outOfMemory && watch_->memoryRefused) {
        error = u"Error executing javascript!\r\nThe script ran past its memory limit of " +
                Int64ToText(std::int64_t(watch_->memoryLimit >> 20)) + u" MB.";
    }
    duk_pop(context);
    return ran;
}

}  // namespace wc
