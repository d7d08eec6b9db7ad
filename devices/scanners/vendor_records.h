// The byte records some vendor libraries exchange with their drivers:
// 32-bit little-endian words and zero-ended UTF-16 texts at fixed offsets,
// never read or written past the record's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/text.h"

namespace wc {

inline void PutRecordWord(std::uint8_t* record, std::size_t at, std::uint32_t value) {
    std::memcpy(record + at, &value, 4);
}

inline std::uint32_t RecordWord(const std::uint8_t* record, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, record + at, 4);
    return value;
}

// The zero-ended UTF-16 text at `at`, within the record's `size` bytes.
inline Text RecordWideText(const std::uint8_t* record, std::size_t size, std::size_t at) {
    Text text;
    for (std::size_t i = at; i + 1 < size; i += 2) {
        auto unit = static_cast<char16_t>(record[i] | (record[i + 1] << 8));
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

}  // namespace wc
