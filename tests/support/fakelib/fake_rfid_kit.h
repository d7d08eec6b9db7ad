// What the fake RFID reader libraries share beside the vendor kit
// (fake_vendor.h): hex texts of the call log and of the control API, and
// the thread on which a fake delivers what the real library would from a
// thread of its own (joined before the next delivery and when the fake is
// unloaded).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fake {

inline std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; bytes && i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

inline std::vector<std::uint8_t> Bytes(const char* hex) {
    std::vector<std::uint8_t> out;
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t i = 0; hex && hex[i] && hex[i + 1]; i += 2) {
        out.push_back(static_cast<std::uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    }
    return out;
}

// Hex ids separated by commas.
inline std::vector<std::vector<std::uint8_t>> IdList(const char* list) {
    std::vector<std::vector<std::uint8_t>> ids;
    std::string text = list ? list : "";
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        ids.push_back(Bytes(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return ids;
}

class DeliveryThread {
public:
    ~DeliveryThread() { Join(); }
    void Run(std::function<void()> work) {
        Join();
        thread_ = std::thread(std::move(work));
    }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

}  // namespace fake
