// Text conversions the speech libraries need at their borders: the client
// hands UTF-16 texts to both libraries and UTF-8 texts to the recognition
// library. Kept here so that the libraries carry no code of the client.
#pragma once

#include <cstddef>
#include <string>

namespace speechlibs {

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
std::string Utf16ToUtf8(const char16_t* text);
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);
// Length of the longest prefix of at most `limit` bytes that ends on a
// character boundary.
std::size_t Utf8PrefixLength(const std::string& text, std::size_t limit);
// Copies the text into a buffer of `capacity` bytes, cut on a character
// boundary, always terminated.
void CopyUtf8(const std::string& text, char* buffer, std::size_t capacity);

}  // namespace speechlibs
