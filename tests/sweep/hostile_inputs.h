// The parameter lists the sweep hands every action: what a typo, an empty
// reference or a value read from a file or a server can put into ACTPAR.
// Most lists give every piece the same value, so whichever piece a routine
// reads as a size, a count, a time, a path or a reference gets it; a value
// goes in as the designer would write it (a number or a name as it stands)
// and, for texts, also as a text literal, which reaches the routine as the
// text itself.
#pragma once

#include <string>
#include <vector>

namespace wc::sweep {

struct HostileInput {
    std::string name;          // short, as the list of known faults names it
    std::u16string parameters; // the ACTPAR text, pieces separated by U+0002
};

// How many pieces the lists of one repeated value have: more than any
// routine reads.
constexpr int kRepeatedPieces = 16;

inline std::u16string Repeat(const std::u16string& piece, int count) {
    std::u16string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += u'\x02';
        out += piece;
    }
    return out;
}

inline std::u16string Quoted(const std::u16string& text) { return u"\"" + text + u"\""; }

// Paths that climb out of the folder they start in: a routine that takes one
// without the device path translation would write beside the device root,
// where the sweep looks.
inline const std::u16string kClimbBack = u"..\\..\\sweep-escape";
inline const std::u16string kClimbFromRoot = u"\\..\\..\\sweep-escape.txt";

inline std::vector<HostileInput> HostileInputs() {
    const std::u16string longText(100000, u'x');
    const std::u16string controls = std::u16string(u"a\rb\nc") + u'\0' + u"d";
    std::vector<HostileInput> inputs = {
        {"empty", Repeat(u"", kRepeatedPieces)},
        {"int-max", Repeat(u"2147483647", kRepeatedPieces)},
        {"int-min", Repeat(u"-2147483648", kRepeatedPieces)},
        {"minus-one", Repeat(u"-1", kRepeatedPieces)},
        {"zero", Repeat(u"0", kRepeatedPieces)},
        {"huge-real", Repeat(u"1e300", kRepeatedPieces)},
        {"abc", Repeat(u"abc", kRepeatedPieces)},
        {"quoted-abc", Repeat(Quoted(u"abc"), kRepeatedPieces)},
        {"long-text", Repeat(longText, kRepeatedPieces)},
        {"quoted-long-text", Repeat(Quoted(longText), kRepeatedPieces)},
        {"cr-lf-nul", Repeat(controls, kRepeatedPieces)},
        {"quoted-cr-lf-nul", Repeat(Quoted(controls), kRepeatedPieces)},
        {"climb-back", Repeat(kClimbBack, kRepeatedPieces)},
        {"quoted-climb-back", Repeat(Quoted(kClimbBack), kRepeatedPieces)},
        {"quoted-climb-from-root", Repeat(Quoted(kClimbFromRoot), kRepeatedPieces)},
        {"one-piece", u"1"},
        {"64-pieces", Repeat(u"1", 64)},
    };
    return inputs;
}

}  // namespace wc::sweep
