// Work that every start needs and that rests on nothing the start sets up,
// done on two threads of its own from the beginning of the program so that
// it overlaps the screen's and the launcher's set-up: on one the device
// identifier, then the key material of the project the command line names
// (found where the project opener will look for it and derived under the
// key the opener will use); on the other OpenSSL's own set-up with its
// cipher methods. A wrong guess (another project, another key, a file
// replaced meanwhile) costs only the thread's time: the opener then derives
// as it always did.
#pragma once

#include <future>
#include <optional>
#include <thread>

#include "platform/text.h"
#include "shell/start_decision.h"

namespace wc {

class StartAhead {
public:
    // command: the process command line, as the launcher gets it.
    explicit StartAhead(const StartCommand& command);
    // Waits for the threads, then wipes prepared material that nobody took.
    ~StartAhead();
    StartAhead(const StartAhead&) = delete;
    StartAhead& operator=(const StartAhead&) = delete;

    // What GetDeviceIdentifier(u"3.0.0") gives, made on the thread; made
    // here instead when the thread could not start, is far too late or made
    // none (a machine id kept in a device root not yet created).
    std::optional<Text> DeviceIdentifier();
    // Waits until the work ahead is done; the material stays prepared.
    void Finish();

private:
    std::promise<std::optional<Text>> identifierMade_;
    std::future<std::optional<Text>> identifier_;
    std::thread thread_;
    std::thread setUp_;
};

}  // namespace wc
