// The one-instance rule of the client: the first start holds a lock file in
// the device root and listens on a local socket beside it; a second start
// finds the lock taken and asks the first, through the socket, to bring its
// window to the front, then ends. When the first instance has no window yet,
// the second asks again, up to 40 times 250 ms apart, and then starts all
// the same. Only a peer of the same user is listened to or believed.
#pragma once

#include <filesystem>
#include <functional>
#include <thread>

namespace wc {

enum class InstanceStart {
    First,            // this process is the one instance
    ActivatedOther,   // the running instance came to the front: end with -1
    StartedAnyway,    // the running instance showed no window after every try
};

class SingleInstance {
public:
    static constexpr int kSearchTries = 40;
    static constexpr unsigned kSearchPauseMs = 250;

    // Runs on the listener thread when a second start asks; answers whether a
    // window of this instance was brought to the front.
    using ActivateRequest = std::function<bool()>;

    // Lock file and socket live in the folder (normally the device root).
    explicit SingleInstance(std::filesystem::path folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock, or asks the running instance; the pauses between tries
    // go through the clock service.
    InstanceStart Start(ActivateRequest onActivate);

private:
    bool TakeLock();
    bool Listen();
    void ServeRequests();
    void AnswerOne(int connection);
    bool AskRunningInstance();

    std::filesystem::path folder_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int stopFd_ = -1;
    bool socketFileBound_ = false;
    ActivateRequest onActivate_;
    std::thread listener_;
};

}  // namespace wc
