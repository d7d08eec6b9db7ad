// Fuzzes the GS1 parser with scanned data: the first byte picks the
// separator, the rest is the data, one character per byte. Every value
// stays within the longest value the table allows (70, with a decimal
// point 71), and each element formats again.
#include <cstddef>
#include <cstdint>

#include "devices/scanners/gs1_parser.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Gs1Parser parser(data[0] % 2 == 0 ? Gs1Parser::kGroupSeparator : data[0]);
    Text text;
    for (std::size_t i = 1; i < size; ++i) text += static_cast<char16_t>(data[i]);
    Gs1Parser::Parsed parsed = parser.Parse(text);
    for (const Gs1Parser::Element& element : parsed.elements) {
        if (element.value.GetLength() > 71) __builtin_trap();
        if (parser.FindIdentifier(element.key.view()) < 0) __builtin_trap();
        Text identifier = element.key;
        bool separatorNeeded = false;
        parser.FormatElement(identifier, element.value, element.extra ? *element.extra - u'0' : 0, separatorNeeded);
    }
    return 0;
}
