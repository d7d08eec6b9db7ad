// Commands read from recorded template text, kept in their parsed form. A
// loop body is replayed once per row and a page header once per page; the
// template reader parses each of their commands the first time and later
// reads of the same characters at the same position copy the kept command.
//
// A kept command is used only when the characters from its position on are
// still the ones it was parsed from, read with the same encoding and ANSI
// code page, so a block recorded again, another template in the next run or
// a changed code page never gets a stale command. What depends on the moment
// of reading (body evaluation, placeholders, the trace) is not kept: the
// reader does it at every read. Recorded text that is being recorded into
// another block at the same time is not the business of this cache: the
// reader reads it character by character as before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wc {

struct ParameterNumber;
struct TemplateCommand;

// How the body of a kept command is finished at each read.
enum class BodyEvaluation : unsigned char { None, WhenOutputEnabled, Always };

// What reading one command wrote into the caller's command: the name, the
// count, the parameters below parameterSlots (a parameter slot after the
// count may have been cleared by an empty parameter) and, when bodyWritten,
// the body (before its evaluation).
struct ParsedCommand {
    Text name;
    int count = 0;
    std::vector<Text> parameters;
    // The same parameters as numbers.
    std::vector<ParameterNumber> numbers;
    bool bodyWritten = false;
    Text body;
    BodyEvaluation evaluation = BodyEvaluation::None;
    // Given when the command is kept: a number no other kept command of
    // the process has, so that a copy of it can be recognised.
    std::uint64_t serial = 0;
};

// How the characters were turned into text: a wide template as it is, a
// narrow one through the ANSI code page of the given generation.
struct ParseEncoding {
    bool wide = false;
    std::uint64_t codePage = 0;
    bool operator==(const ParseEncoding&) const = default;
};

class ParsedCommandCache {
public:
    // The command parsed from text at start with this encoding, or null;
    // end receives the position after its characters.
    const ParsedCommand* Find(std::u16string_view text, int start, const ParseEncoding& encoding, int& end) const;
    // Keeps the command parsed from the characters [start, end) of text.
    void Keep(std::u16string_view text, int start, int end, const ParseEncoding& encoding, ParsedCommand command);

private:
    struct Entry {
        std::u16string source;
        ParseEncoding encoding;
        ParsedCommand command;
        // The next entry that starts at the same position, or -1.
        int next = -1;
    };
    std::vector<Entry> entries_;
    // By start position: the first entry that starts there, or -1.
    std::vector<int> firstAt_;
};

// The parameters of a parsed command as numbers.
void ConvertParameters(ParsedCommand& parsed);
// The kept command written into the caller's command as reading it would,
// with its numbers.
void CopyParsedCommand(const ParsedCommand& parsed, TemplateCommand& command);

}  // namespace wc
