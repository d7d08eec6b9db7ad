// The cache of commands parsed from recorded template text (see the header).
#include "printing/engine/parsed_commands.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "foundation/numbers.h"
#include "printing/engine/print_job.h"

namespace wc {

namespace {

// A template with more distinct replayed commands than this starts its
// cache again rather than growing it without bound.
constexpr std::size_t kEntryLimit = 4096;

// Process-wide; fetch_add keeps serials distinct across threads, and adding 1 makes the first
// serial 1, so 0 marks a command that was never kept.
std::atomic<std::uint64_t> gLastSerial{0};

}  // namespace

// Walks the chain of entries that start at this position, newest first since Keep prepends. An
// entry matches when the encoding is equal and the text from start begins with its source; end is
// set just past that source.
const ParsedCommand* ParsedCommandCache::Find(std::u16string_view text, int start, const ParseEncoding& encoding,
                                              int& end) const {
    // No chain exists beyond firstAt_, so such a position has nothing kept.
    if (start < 0 || static_cast<std::size_t>(start) >= firstAt_.size()) return nullptr;
    const std::u16string_view rest = text.substr(std::min(static_cast<std::size_t>(start), text.size()));
    for (int i = firstAt_[static_cast<std::size_t>(start)]; i >= 0; i = entries_[static_cast<std::size_t>(i)].next) {
        const Entry& entry = entries_[static_cast<std::size_t>(i)];
        // Compared as bytes: the comparison of char16_t texts goes unit by unit.
        if (entry.encoding == encoding && rest.size() >= entry.source.size() &&
            std::memcmp(rest.data(), entry.source.data(), entry.source.size() * sizeof(char16_t)) == 0) {
            end = start + static_cast<int>(entry.source.size());
            return &entry.command;
        }
    }
    return nullptr;
}

void ParsedCommandCache::Keep(std::u16string_view text, int start, int end, const ParseEncoding& encoding,
                              ParsedCommand command) {
    // Empty, negative or out-of-range spans are not kept.
    if (start < 0 || end <= start || static_cast<std::size_t>(end) > text.size()) return;
    // A full cache is emptied together with firstAt_, so no chain head still points into the
    // cleared entries. A pointer returned by Find stays valid only until the next Keep, because
    // push_back can move the entries.
    if (entries_.size() >= kEntryLimit) {
        entries_.clear();
        firstAt_.clear();
    }
    const auto at = static_cast<std::size_t>(start);
    if (firstAt_.size() <= at) firstAt_.resize(at + 1, -1);
    Entry entry;
    entry.source.assign(text.substr(at, static_cast<std::size_t>(end - start)));
    entry.encoding = encoding;
    entry.command = std::move(command);
    // Serial is assigned here, so a kept command's serial is never 0.
    entry.command.serial = gLastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    // Prepends: the new entry's index is the entries count before push_back, and the old head
    // becomes its next.
    entry.next = firstAt_[at];
    firstAt_[at] = static_cast<int>(entries_.size());
    entries_.push_back(std::move(entry));
}

// numbers runs parallel to parameters; each entry holds both the double and the int reading of the
// same text.
void ConvertParameters(ParsedCommand& parsed) {
    parsed.numbers.resize(parsed.parameters.size());
    for (std::size_t i = 0; i < parsed.parameters.size(); ++i) {
        parsed.numbers[i] = {TextToDouble(parsed.parameters[i]), TextToInt(parsed.parameters[i])};
    }
}

// Indexes the caller's fixed-size parameters and numbers, so parsed must hold no more parameters
// than they do. The body is copied only when reading wrote one, leaving the caller's body
// otherwise. copiedSerial records which kept command the copy came from.
void CopyParsedCommand(const ParsedCommand& parsed, TemplateCommand& command) {
    command.name = parsed.name;
    command.count = parsed.count;
    for (std::size_t i = 0; i < parsed.parameters.size(); ++i) command.parameters[i] = parsed.parameters[i];
    std::copy(parsed.numbers.begin(), parsed.numbers.end(), command.numbers.begin());
    command.numbersKnown = static_cast<int>(parsed.numbers.size());
    if (parsed.bodyWritten) command.body = parsed.body;
    command.copiedSerial = parsed.serial;
}

// Indices below numbersKnown use the numbers converted when the command was kept; later ones are
// converted from the parameter text at each call.
ParameterNumber TemplateCommand::Number(int i) const {
    if (i < numbersKnown) return numbers[static_cast<std::size_t>(i)];
    const Text& parameter = parameters[static_cast<std::size_t>(i)];
    return {TextToDouble(parameter), TextToInt(parameter)};
}

double TemplateCommand::Double(int i) const {
    return i < numbersKnown ? numbers[static_cast<std::size_t>(i)].value : TextToDouble(parameters[static_cast<std::size_t>(i)]);
}

int TemplateCommand::Int(int i) const {
    return i < numbersKnown ? numbers[static_cast<std::size_t>(i)].whole : TextToInt(parameters[static_cast<std::size_t>(i)]);
}

}  // namespace wc
