// Decoding and encoding the "<n>" character-code notation.
#include "foundation/char_codes.h"

#include "foundation/code_pages.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

// The smallest code value from `least` to 255 that occurs in its exact form
// "<n>" in the text, or 0 when none does.
int SmallestCodeFrom(const Text& text, int least) {
    int smallest = 0;
    std::u16string_view units = text.view();
    for (std::size_t at = units.find(u'<'); at != std::u16string_view::npos;
         at = units.find(u'<', at + 1)) {
        std::size_t i = at + 1;
        // Only a first digit 1 to 9 counts, so forms with a leading zero such as "<07>" are left
        // as text, and "<0>" is left for the last step of DecodeCharCodes.
        if (i >= units.size() || units[i] < u'1' || units[i] > u'9') continue;
        int value = 0;
        int digits = 0;
        // At most four digits are read. A longer number then stops on a digit rather than ">", and
        // "<1000>" fails the range check, so neither is decoded.
        while (i < units.size() && units[i] >= u'0' && units[i] <= u'9' && digits < 4) {
            value = value * 10 + (units[i] - u'0');
            ++i;
            ++digits;
        }
        if (i >= units.size() || units[i] != u'>' || value < least || value > 255) continue;
        if (smallest == 0 || value < smallest) smallest = value;
    }
    return smallest;
}

// Control bytes, the double quote and "<" are written as codes; encoding "<" keeps a literal "<"
// from being read back as the start of a code.
bool IsEncodedByte(unsigned code) { return code < 32 || code == 34 || code == 60; }

void AppendCode(Text& out, unsigned code) {
    out += u'<';
    out += IntToText(static_cast<int>(code));
    out += u'>';
}

}  // namespace

Text DecodeCharCodes(Text text) {
    text.Replace(u"<10>", u"\n");
    text.Replace(u"<13>", u"\r");
    if (text.Find(u'<') >= 0 && text.Find(u'>') >= 0) {
        // Passes for values that do not occur change nothing; skip to the next
        // value that does.
        for (int n = SmallestCodeFrom(text, 1); n != 0; n = SmallestCodeFrom(text, n + 1)) {
            Text code = u'<' + IntToText(n) + u'>';
            text.Replace(code.view(), Text(static_cast<char16_t>(n)).view());
        }
    }
    // The search above starts at 1 and rejects a leading zero, so the zero unit is handled here,
    // with an explicit length of one.
    text.Replace(u"<0>", std::u16string_view(u"\0", 1));
    return text;
}

Text EncodeCharCodes(const Text& text, bool all) {
    Text out;
    for (char16_t unit : text.view()) {
        unsigned code = unit & 0xFF;
        if (all || IsEncodedByte(code)) {
            AppendCode(out, code);
        } else {
            out += unit;
        }
    }
    return out;
}

Text EncodeBytesAsCharCodes(const char* bytes, int count) {
    Text out;
    for (int i = 0; bytes && i < count; ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (IsEncodedByte(byte)) {
            AppendCode(out, byte);
        } else {
            // Bytes that stay literal are mapped through the ANSI code page rather than widened
            // directly.
            out += AnsiByteToChar(byte);
        }
    }
    return out;
}

Text CharCodeToText(int code, bool ansi) {
    if (ansi) {
        auto byte = static_cast<unsigned char>(code & 0xFF);
        // In ANSI mode, code 0 (or any code whose low byte is 0) gives empty text, while the wide
        // path keeps a single zero unit.
        return byte == 0 ? Text() : Text(AnsiByteToChar(byte));
    }
    return Text(static_cast<char16_t>(code & 0xFFFF));
}

}  // namespace wc
