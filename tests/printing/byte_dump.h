// Printer bytes as readable text in test expectations and messages.
#pragma once

#include <initializer_list>
#include <string>

namespace wc::test {

// "1B 24 00 00": two hex digits per byte, blank-separated.
inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The bytes of the listed codes.
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

}  // namespace wc::test
