// The runtime of the fake vendor libraries (fake_vendor.h) and their
// control API. Each fake library links its own copy, so two fakes loaded at
// once keep apart. Emitting and posting run on a thread of the fake, as a
// vendor library's own thread would; the thread is joined before the next
// one starts and when the library is unloaded.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "fake_vendor.h"

namespace fake {

namespace {

struct State {
    std::mutex mutex;
    std::vector<std::string> log;
    std::map<std::string, int> results;
    Label label;
    VendorPostFunction post = nullptr;
    std::uintptr_t window = 0;
    unsigned message = 0;
    std::function<void(const Label&)> labelCallback;
    std::map<std::string, std::function<void(std::intptr_t, std::intptr_t)>> callbacks;
    std::thread emitter;

    ~State() { Join(); }
    void Join() {
        if (emitter.joinable()) emitter.join();
    }
};

State& Fake() {
    static State state;
    return state;
}

std::string Utf8(const char16_t* text) {
    std::string out;
    for (; *text; ++text) {
        char32_t c = *text;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

void Append(std::string& line, long long value) { line += " " + std::to_string(value); }
void Append(std::string& line, unsigned long long value) { line += " " + std::to_string(value); }
void Append(std::string& line, double value) { line += " " + std::to_string(value); }
void Append(std::string& line, const char* text) { line += text ? " \"" + std::string(text) + "\"" : " null"; }
void Append(std::string& line, const char16_t* text) { line += text ? " \"" + Utf8(text) + "\"" : " null"; }
void Append(std::string& line, const void* pointer) { line += pointer ? " ptr" : " null"; }
void Append(std::string& line, Codes codes) {
    line += " [";
    for (int i = 0; codes.codes && i < codes.count; ++i) line += (i ? "," : "") + std::to_string(codes.codes[i]);
    line += "]";
}

void Log(std::string line) {
    State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.log.push_back(std::move(line));
}

int Result(const char* entryPoint) {
    State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.results.find(entryPoint);
    return found == state.results.end() ? 0 : found->second;
}

Label CurrentLabel() {
    State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.label;
}

void CopyLabel(const Label& label, char16_t* buffer, int capacity) {
    if (!buffer || capacity <= 0) return;
    std::size_t count = std::min(label.data.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, label.data.data(), count * sizeof(char16_t));
    buffer[count] = u'\0';
}

void KeepPoster(VendorPostFunction post, std::uintptr_t window, unsigned message) {
    State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.post = post;
    state.window = window;
    state.message = message;
}

void KeepLabelCallback(std::function<void(const Label&)> callback) {
    State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.labelCallback = std::move(callback);
}

void KeepCallback(const std::string& name, std::function<void(std::intptr_t, std::intptr_t)> callback) {
    State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.callbacks[name] = std::move(callback);
}

void ForgetDelivery() {
    State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.post = nullptr;
    state.labelCallback = nullptr;
    state.callbacks.clear();
}

void RunOnFakeThread(std::function<void()> work) {
    State& state = Fake();
    state.Join();
    state.emitter = std::thread(std::move(work));
}

}  // namespace fake

using fake::Fake;

// The control API the tests call (fake_vendor_control.h).

FAKE_EXPORT void FakeVendorReset() {
    fake::State& state = Fake();
    state.Join();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.log.clear();
    state.results.clear();
    state.label = fake::Label();
}

FAKE_EXPORT void FakeVendorSetResult(const char* entryPoint, int result) {
    fake::State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.results[entryPoint] = result;
}

FAKE_EXPORT void FakeVendorSetLabel(const char16_t* data, int code) {
    fake::State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.label = fake::Label{data ? data : u"", code};
}

// The call log, one call a line; the length it needs, copied as far as the
// buffer holds (ended by a zero).
FAKE_EXPORT int FakeVendorCallLog(char* buffer, int size) {
    fake::State& state = Fake();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::string text;
    for (const std::string& line : state.log) text += line + "\n";
    if (buffer && size > 0) {
        std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), count);
        buffer[count] = '\0';
    }
    return static_cast<int>(text.size());
}

// From the fake's own thread: posts a message through the poster the
// library was given (0 for `message` uses the number it was given with);
// a text, when given, travels where textPlace says.
FAKE_EXPORT void FakeVendorPost(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, const char16_t* text,
                                int textPlace) {
    fake::State& state = Fake();
    state.Join();
    std::u16string copy = text ? text : u"";
    bool withText = text != nullptr;
    state.emitter = std::thread([message, wParam, lParam, copy, withText, textPlace] {
        fake::State& s = Fake();
        VendorPostFunction post = nullptr;
        std::uintptr_t window = 0;
        unsigned number = message;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            post = s.post;
            window = s.window;
            if (number == 0) number = s.message;
        }
        if (post) post(window, number, wParam, lParam, withText ? copy.c_str() : nullptr, textPlace);
    });
}

// From the fake's own thread: the label becomes the current one and goes
// out by the label callback the library was given, else as its message
// through its poster.
FAKE_EXPORT void FakeVendorEmitLabel(const char16_t* data, int code) {
    FakeVendorSetLabel(data, code);
    fake::State& state = Fake();
    state.Join();
    state.emitter = std::thread([] {
        fake::State& s = Fake();
        std::function<void(const fake::Label&)> callback;
        VendorPostFunction post = nullptr;
        std::uintptr_t window = 0;
        unsigned message = 0;
        fake::Label label;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            callback = s.labelCallback;
            post = s.post;
            window = s.window;
            message = s.message;
            label = s.label;
        }
        if (callback) callback(label);
        else if (post) post(window, message, 0, 0, nullptr, kVendorNoText);
    });
}

void fake::EmitCurrentLabel() {
    Label label = CurrentLabel();
    FakeVendorEmitLabel(label.data.c_str(), label.code);
}

// Waits until what the fake's thread was asked to do is done.
FAKE_EXPORT void FakeVendorJoin() { Fake().Join(); }

// Fires a kept callback on the caller's thread; 0 when none is kept under
// the name.
FAKE_EXPORT int FakeVendorFireCallback(const char* name, std::intptr_t first, std::intptr_t second) {
    std::function<void(std::intptr_t, std::intptr_t)> callback;
    {
        fake::State& state = Fake();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto found = state.callbacks.find(name);
        if (found == state.callbacks.end()) return 0;
        callback = found->second;
    }
    callback(first, second);
    return 1;
}
