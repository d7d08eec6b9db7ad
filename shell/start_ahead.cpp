// The start's work done ahead on a thread.
#include "shell/start_ahead.h"

#include <openssl/crypto.h>

#include <chrono>
#include <system_error>

#include "data/crypt_vfs.h"
#include "data/page_cipher.h"
#include "data/terminal_startup.h"
#include "foundation/files.h"
#include "foundation/terminal_identifier.h"
#include "platform/device_fs.h"
#include "platform/openssl_configuration.h"
#include "shell/project_keys.h"
#include "shell/start_decision.h"

namespace wc {

namespace {

// Far longer than the identifier takes; past it the caller asks itself.
constexpr std::chrono::seconds kLongestWait{10};

// The project a start without a packaged application or StartProject
// setting opens right away; "" when it shows the list or synchronises first.
Text ProjectToOpen(const StartCommand& command) {
    StartDecision decision = DecideStart(Text(), Text(), command, Text());
    return decision.kind == StartDecision::Kind::OpenProject ? decision.project : Text();
}

void PrepareProjectKey(const StartCommand& command) {
    const Text project = ProjectToOpen(command);
    if (project.IsEmpty()) return;
    const Text definitionPath = TerminalProgramFolder(ModuleFileName(), Text()) + u"\\" + project + u"\\" + project + u".WPR";
    // The opener reads the key only for a project that is there (reading it
    // may log that the secrets file is missing).
    if (!FileExists(definitionPath)) return;
    std::string key = ProjectPackageKey().ToUtf8();
    db::PrepareFileKeyMaterial(ToHostPath(definitionPath).string(), key);
    OPENSSL_cleanse(key.data(), key.size());
}

}  // namespace

StartAhead::StartAhead(const StartCommand& command) : identifier_(identifierMade_.get_future()) {
    // OpenSSL's clean-up at exit only frees memory that the ending process
    // gives back anyway (every context holding key material is freed and
    // wiped by its owner); asked for before OpenSSL's first use.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    DeferOpenSslConfiguration();
    try {
        // Neither the identifier's digest nor the key's derivation needs
        // OpenSSL's set-up (reading its configuration, loading its
        // providers, making its cipher methods), which the project's opener
        // needs right after the key: the two run side by side.
        setUp_ = std::thread([] { db::PrepareCipherMethods(); });
        thread_ = std::thread([this, command] {
            identifierMade_.set_value(GetDeviceIdentifier(u"3.0.0"));
            PrepareProjectKey(command);
        });
    } catch (const std::system_error&) {
        // Without a thread everything is made where it is needed, as before.
    }
}

StartAhead::~StartAhead() {
    Finish();
    db::ForgetPreparedKeyMaterial();
}

void StartAhead::Finish() {
    if (thread_.joinable()) thread_.join();
    if (setUp_.joinable()) setUp_.join();
}

std::optional<Text> StartAhead::DeviceIdentifier() {
    if (thread_.joinable() && identifier_.valid() && identifier_.wait_for(kLongestWait) == std::future_status::ready) {
        std::optional<Text> made = identifier_.get();
        if (made) return made;
        // A machine without a system machine id keeps one in the device
        // root, which the start may create only after the thread asked.
    }
    return GetDeviceIdentifier(u"3.0.0");
}

}  // namespace wc
