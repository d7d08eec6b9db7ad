// The first recorded failure of the run.
#include "platform/exit_status.h"

#include <mutex>

namespace wc {

namespace {

// Constructed on first use, so the lock exists whenever any recording function needs it.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
int recordedCode = kExitOk;
std::string& Message() {
    static std::string message;
    return message;
}

}  // namespace

void RecordExitFailure(int code, const std::string& message) {
    std::lock_guard<std::mutex> hold(Lock());
    // Only the first non-OK code is kept. Recording kExitOk never clears a failure;
    // ClearExitFailure does.
    if (recordedCode != kExitOk || code == kExitOk) return;
    recordedCode = code;
    Message() = message;
}

int RecordedExitCode() {
    std::lock_guard<std::mutex> hold(Lock());
    return recordedCode;
}

const std::string& RecordedExitMessage() {
    std::lock_guard<std::mutex> hold(Lock());
    return Message();
}

void ClearExitFailure() {
    std::lock_guard<std::mutex> hold(Lock());
    recordedCode = kExitOk;
    // After this, the next failure recorded becomes the first again.
    Message().clear();
}

}  // namespace wc
