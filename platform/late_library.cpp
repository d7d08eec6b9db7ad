// Loading of the libraries bound on first use, through the dynamic loader.
#include "platform/late_library.h"

#include <dlfcn.h>

#include <map>

#include "platform/log.h"
#include "platform/text.h"

namespace wc {

namespace {

// Starts at 0 while each LateLibrary starts at ~0u, so the first Get of every binding always
// loads. Each redirect added or removed bumps it, and bindings then load again.
std::atomic<unsigned> g_generation{0};

// A function-local static, built on its first call, so redirects work whatever order static
// objects are constructed in.
std::mutex& RedirectLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::string>& Redirects() {
    static std::map<std::string, std::string> redirects;
    return redirects;
}

// Returns a copy made under the lock: a redirect that ends during the load cannot change the name
// in use.
std::string FileToLoad(const char* file) {
    std::lock_guard<std::mutex> guard(RedirectLock());
    auto it = Redirects().find(file);
    return it != Redirects().end() ? it->second : std::string(file);
}

void LogFailure(const std::string& reason) { LogLine("library", Text::FromUtf8(reason)); }

}  // namespace

namespace late {

void* Open(const char* file, std::string* error) {
    std::string name = FileToLoad(file);
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror can return null, hence the "not found" fallback; the message names the requested
        // file, not the redirected one.
        const char* why = dlerror();
        *error = "cannot load " + std::string(file) + ": " + (why ? why : "not found");
        LogFailure(*error);
    }
    return library;
}

void* Symbol(void* library, const char* file, const char* name, std::string* error) {
    void* symbol = dlsym(library, name);
    if (!symbol) {
        *error = std::string(file) + " has no " + name;
        LogFailure(*error);
    }
    return symbol;
}

unsigned Generation() { return g_generation.load(std::memory_order_acquire); }

}  // namespace late

RedirectLateLibrary::RedirectLateLibrary(std::string file, std::string replacement) : file_(std::move(file)) {
    {
        std::lock_guard<std::mutex> guard(RedirectLock());
        Redirects()[file_] = std::move(replacement);
    }
    // Bumped only after the map has changed and the lock is released, so a binding that sees the
    // new generation also finds the new redirect.
    g_generation.fetch_add(1, std::memory_order_acq_rel);
}

RedirectLateLibrary::~RedirectLateLibrary() {
    {
        std::lock_guard<std::mutex> guard(RedirectLock());
        Redirects().erase(file_);
    }
    g_generation.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace wc
