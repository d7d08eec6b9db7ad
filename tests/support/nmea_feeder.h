// A GPS receiver's side of a serial cable for tests: NMEA sentences with
// their checksums, and a feeder thread that writes a stream over and over
// on the master side of a pseudo-terminal pair, so that a reader which
// drops waiting input before it reads still finds the stream.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace wc::test {

// "$" + body + "*" + the checksum + CR LF.
inline std::string NmeaSentence(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return "$" + body + "*" + hex + "\r\n";
}

// Every wait for room is bounded, so the stop is seen; destruction joins.
class NmeaFeeder {
public:
    NmeaFeeder(int fd, std::string stream) : fd_(fd), stream_(std::move(stream)), thread_([this] { Run(); }) {}
    ~NmeaFeeder() {
        stop_ = true;
        thread_.join();
    }
    NmeaFeeder(const NmeaFeeder&) = delete;
    NmeaFeeder& operator=(const NmeaFeeder&) = delete;

private:
    void Run() {
        std::size_t at = 0;
        while (!stop_) {
            pollfd wait{fd_, POLLOUT, 0};
            if (::poll(&wait, 1, 50) <= 0) continue;
            ssize_t put = ::write(fd_, stream_.data() + at, std::min<std::size_t>(64, stream_.size() - at));
            if (put > 0) at = (at + static_cast<std::size_t>(put)) % stream_.size();
        }
    }
    int fd_;
    std::string stream_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace wc::test
