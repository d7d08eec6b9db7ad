// The template reader of a print job: where template characters come from
// (a replayed header, footer, block or loop, or the file), how one command
// is parsed with its parameters and body, body evaluation, document
// placeholders, command aliases and the command trace. Commands of a
// replayed block are parsed once and kept (printing/engine/parsed_commands.h).
//
// A template is text with two-letter commands such as <LN 1 2 3 4> or
// <SQ 1>"SELECT ..."</SQ>. Anything outside a command is skipped. The reader
// reports nothing: text that is not a well-formed command ends the template
// and the driver decides whether that is an error.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "foundation/code_pages.h"
#include "foundation/secrets.h"
#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"
#include "printing/engine/parsed_commands.h"
#include "printing/engine/print_job.h"

namespace wc {

namespace {

enum class BodyRule { None, FirstOpen, FirstOpenOutsideQuotes };

struct BodyCommand {
    std::u16string_view name;
    BodyRule rule;
    bool evaluated;
};

// The key of scrambled templates, a setting of the secrets file; the value
// below when the file does not set it.
constexpr char16_t kTemplateKeySecret[] = u"TemplateKey";
constexpr char16_t kDefaultTemplateKey[] = u"wctk";

constexpr BodyCommand kBodyCommands[] = {
    {u"CT", BodyRule::FirstOpen, false},
    {u"DN", BodyRule::FirstOpen, false},
    {u"NC", BodyRule::FirstOpen, true},
    {u"SQ", BodyRule::FirstOpenOutsideQuotes, true},
    {u"DF", BodyRule::FirstOpenOutsideQuotes, true},
};

// IM carries a body only with exactly five parameters.
constexpr int kImageBodyParameters = 5;
// IM with six parameters evaluates its first one as the body instead.
constexpr int kImageInlineParameters = 6;

// A command name folded to lower case once, for comparing it without regard
// to case with the many names a command is checked against (a comparison
// that ignores case folds both sides at every character). The names it is
// compared with are ASCII.
class FoldedName {
public:
    explicit FoldedName(const Text& name) : folded_(name.Lower()) {}
    bool Is(std::u16string_view asciiName) const {
        const std::u16string_view folded = folded_.view();
        if (folded.size() != asciiName.size()) return false;
        for (std::size_t i = 0; i < folded.size(); ++i) {
            const char16_t c = asciiName[i];
            if (folded[i] != (c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c)) return false;
        }
        return true;
    }

private:
    Text folded_;
};

const BodyCommand* FindBodyCommand(const FoldedName& name, int count) {
    if (name.Is(u"IM")) {
        static constexpr BodyCommand image{u"IM", BodyRule::FirstOpenOutsideQuotes, true};
        return count == kImageBodyParameters ? &image : nullptr;
    }
    for (const BodyCommand& entry : kBodyCommands) {
        if (name.Is(entry.name)) return &entry;
    }
    return nullptr;
}

// Takes the next character of a text being replayed; the position stays at
// the end once the text is exhausted.
bool ReplayChar(const Text& text, int& position, char16_t& out) {
    const std::u16string_view units = text.view();
    if (position >= static_cast<int>(units.size())) return false;
    out = position < 0 ? u'\0' : units[static_cast<std::size_t>(position)];
    ++position;
    return true;
}

void AppendUtf16Le(std::string& bytes, const Text& text) {
    for (char16_t unit : text.view()) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
}

}  // namespace

void PrintJob::PrepareTemplateReader(TextFileReader& reader) const {
    if (!scrambledTemplates) return;
    reader.SetDescramble(true);
    reader.SetKey(ReadSecret(kTemplateKeySecret, kDefaultTemplateKey));
}

bool PrintJob::IsWideTemplate() const {
    return templateReader != nullptr && templateReader->Encoding() != TextFileAnsi;
}

void PrintJob::SelectCharSource() {
    source_.replayed = nullptr;
    source_.position = nullptr;
    source_.recorders.clear();
    source_.recount = nullptr;
    auto replay = [this](Text& text, int& position) {
        source_.replayed = &text;
        source_.position = &position;
    };
    if (headerLine >= 0) return replay(headerText, headerLine);
    if (footerLine >= 0) return replay(footerText, footerLine);
    const bool slotRecords = loopCollecting.Any() || blockCollecting.Any();
    const int replayedBlock = blockLine.First();
    if (replayedBlock >= 0) return replay(blockText[replayedBlock], blockLine.Advancing(replayedBlock));
    // The loop that replays: the one started last, else the highest slot
    // whose loop has a replay position.
    const int replaying = runningLoops.empty() ? loopLine.Last() : runningLoops.back();
    if (replaying >= 0) {
        replay(loopText[replaying], loopLine.Advancing(replaying));
        if (loopLine[replaying] < 0) {
            source_.recount = &loopLine;
            source_.recountSlot = replaying;
        }
        if (!slotRecords) return;
        // An inner loop collected while an outer loop replays, whatever its
        // record-set number; a block only in a slot above the replaying one.
        for (int m = 0; m < slotCount; ++m) {
            if (m != replaying && loopCollecting[m]) source_.recorders.push_back(&loopText[m]);
            if (m > replaying && blockCollecting[m]) source_.recorders.push_back(&blockText[m]);
        }
        return;
    }
    if (collectingFooter) source_.recorders.push_back(&footerText);
    if (collectingHeader) source_.recorders.push_back(&headerText);
    if (!slotRecords) return;
    for (int n = 0; n < slotCount; ++n) {
        if (loopCollecting[n]) source_.recorders.push_back(&loopText[n]);
        if (blockCollecting[n]) source_.recorders.push_back(&blockText[n]);
    }
}

int PrintJob::NextSourceChar(char16_t& out) {
    if (source_.replayed != nullptr) {
        if (!ReplayChar(*source_.replayed, *source_.position, out)) return 0;
        if (source_.recount != nullptr) {
            source_.recount->Recount(static_cast<std::size_t>(source_.recountSlot));
            source_.recount = nullptr;
        }
    } else {
        if (templateReader == nullptr) return 0;
        if (IsWideTemplate()) {
            if (!templateReader->ReadWideChar(out)) return 0;
        } else {
            std::uint8_t byte = 0;
            if (!templateReader->ReadByteChar(byte)) return 0;
            out = byte;
        }
    }
    if (!source_.recorders.empty()) {
        for (Text* recorder : source_.recorders) *recorder += out;
    }
    return 1;
}

int PrintJob::NextTemplateChar(char16_t& out) {
    SelectCharSource();
    return NextSourceChar(out);
}

void PrintJob::TakeRaw(Text& target) {
    std::u16string& units = target.str();
    if (IsWideTemplate()) {
        units.assign(raw_);
    } else {
        units.resize(raw_.size());
        if (!raw_.empty()) {
            const std::array<char16_t, 256>& chars = AnsiByteChars();
            for (std::size_t i = 0; i < raw_.size(); ++i) units[i] = chars[static_cast<unsigned char>(raw_[i])];
        }
    }
    raw_.clear();
}

int PrintJob::ReadCommand(TemplateCommand& command) {
    for (;;) {
        if (ReadOneCommand(command) == 0) return 0;
        if (IsCommandName(command.name, u"DF")) {
            traceFile = command.body;
            traceOn = traceFile.IsEmpty() ? 0 : 1;
            continue;
        }
        if (traceOn) TraceCommand(command);
        return 1;
    }
}

int PrintJob::ReadOneCommand(TemplateCommand& command) {
    if (traceOn) {
        command.body.Empty();
        command.copiedSerial = 0;
    }
    SelectCharSource();
    // A replayed block that nothing records at the same time gives the same
    // characters at every replay: its commands are parsed once.
    ParseEncoding encoding;
    const bool keepable = reuseParsedCommands != 0 && source_.replayed != nullptr && source_.recorders.empty() &&
                          CurrentParseEncoding(encoding);
    const int start = keepable ? *source_.position : 0;
    if (keepable) {
        if (parsedCommands_ == nullptr) parsedCommands_ = std::make_unique<ParsedCommandCache>();
        int end = 0;
        if (const ParsedCommand* kept = parsedCommands_->Find(source_.replayed->view(), start, encoding, end)) {
            *source_.position = end;
            const bool holdsCopy = command.keepsCopies && command.copiedSerial == kept->serial &&
                                   kept->evaluation == BodyEvaluation::None;
            if (!holdsCopy) CopyParsedCommand(*kept, command);
            FinishBody(command, kept->evaluation);
            return 1;
        }
    }
    command.numbersKnown = 0;
    command.copiedSerial = 0;
    ParsedCommand shape;
    if (ParseCommand(command, shape) == 0) return 0;
    if (keepable) {
        shape.name = command.name;
        shape.count = command.count;
        shape.parameters.assign(command.parameters.begin(), command.parameters.begin() + shape.parameters.size());
        ConvertParameters(shape);
        for (ParameterNumber& number : shape.numbers) ScaleParameter(number);
        if (shape.bodyWritten) shape.body = command.body;
        parsedCommands_->Keep(source_.replayed->view(), start, *source_.position, encoding, std::move(shape));
    }
    FinishBody(command, shape.evaluation);
    return 1;
}

bool PrintJob::CurrentParseEncoding(ParseEncoding& encoding) const {
    encoding.wide = IsWideTemplate();
    encoding.codePage = encoding.wide ? 0 : AnsiByteCharsGeneration();
    return encoding.wide || encoding.codePage != 0;
}

void PrintJob::FinishBody(TemplateCommand& command, BodyEvaluation evaluation) const {
    if (evaluation == BodyEvaluation::Always || (evaluation == BodyEvaluation::WhenOutputEnabled && outputEnabled)) {
        command.body = EvaluateBody(command.body);
    }
}

int PrintJob::ParseCommand(TemplateCommand& command, ParsedCommand& shape) {
    // The parameter slots written, for the shape of what was read.
    std::size_t slotsWritten = 0;
    char16_t c = 0;
    do {
        if (!NextSourceChar(c)) return 0;
    } while (c != u'<');

    auto endsName = [](char16_t ch) { return ch == u'>' || ch == u' '; };
    Text name;
    if (!NextSourceChar(c) || endsName(c)) return 0;
    name += c;
    if (c == u'/') {
        if (!NextSourceChar(c) || endsName(c)) return 0;
        name += c;
    }
    if (!NextSourceChar(c) || endsName(c)) return 0;
    name += c;
    command.name = name;
    command.count = 0;

    if (!NextSourceChar(c)) return 0;
    if (c != u'>') {
        if (c != u' ') return 0;
        bool listComplete = false;
        while (!listComplete) {
            raw_.clear();
            bool quoted = false;
            if (!NextSourceChar(c)) return 0;
            for (;;) {
                if (c == u'>' || c == u' ') {
                    listComplete = c == u'>';
                    break;
                }
                if (c == u'"' || c == u'\'') {
                    const char16_t quote = c;
                    for (;;) {
                        if (!NextSourceChar(c)) return 0;
                        if (c == quote) break;
                        raw_ += c;
                    }
                    quoted = true;
                    break;
                }
                if (c == u'<') {
                    raw_ += c;
                    do {
                        if (!NextSourceChar(c)) return 0;
                        raw_ += c;
                    } while (c != u'>');
                } else {
                    raw_ += c;
                }
                if (!NextSourceChar(c)) return 0;
            }
            const bool counts = quoted || !raw_.empty();
            if (command.count >= kTemplateParameterLimit) {
                // The caller's list holds 60 texts: a 61st parameter is not
                // stored, and the command is not read.
                if (counts) return 0;
                raw_.clear();
                continue;
            }
            TakeRaw(command.parameters[command.count]);
            slotsWritten = std::max(slotsWritten, static_cast<std::size_t>(command.count) + 1);
            if (counts) ++command.count;
        }
    }

    const FoldedName foldedName(command.name);
    const BodyCommand* bodyCommand = FindBodyCommand(foldedName, command.count);
    if (bodyCommand != nullptr) {
        raw_.clear();
        bool inQuotes = false;
        for (;;) {
            if (!NextSourceChar(c)) return 0;
            if (c == u'"') inQuotes = !inQuotes;
            if (c == u'<' && (bodyCommand->rule == BodyRule::FirstOpen || !inQuotes)) break;
            raw_ += c;
        }
        TakeRaw(command.body);
        const Text closing = u"/" + command.name.Upper() + u">";
        for (char16_t expected : closing.view()) {
            if (!NextSourceChar(c) || c != expected) return 0;
        }
        shape.bodyWritten = true;
        if (bodyCommand->evaluated) shape.evaluation = BodyEvaluation::WhenOutputEnabled;
    } else if (foldedName.Is(u"IM") && command.count == kImageInlineParameters) {
        command.body = command.parameters[0];
        for (int i = 0; i < kImageBodyParameters; ++i) command.parameters[i] = command.parameters[i + 1];
        command.count = kImageBodyParameters;
        shape.bodyWritten = true;
        shape.evaluation = BodyEvaluation::Always;
    }
    if (ApplyCommandAliases(command)) shape.bodyWritten = true;
    shape.parameters.resize(std::max(slotsWritten, static_cast<std::size_t>(command.count)));
    return 1;
}

Text PrintJob::EvaluateBody(const Text& text) const {
    Text value;
    if (evaluateExpression) {
        value = evaluateExpression(text);
    } else {
        value = text;
        value.Replace(u"\"", u"");
    }
    return ReplaceDocumentPlaceholders(value);
}

Text PrintJob::ReplaceDocumentPlaceholders(const Text& text) const {
    Text result = text;
    result.Replace(u"[<EXR>]", docExr);
    result.Replace(u"[<TIP>]", docType);
    result.Replace(u"[<TPD>]", docType);
    result.Replace(u"[<SER>]", docSeries);
    result.Replace(u"[<NUM>]", docNumber);
    result.Replace(u"[<PRINTER_TYPE>]", IntText(printerTypeCode));
    for (int i = 0; i < kMemoryVariableCount && result.Find(u"[<") >= 0; ++i) {
        const Text number = IntText(i);
        result.Replace((u"[<MM" + number + u">]").view(), mmValues[i]);
        result.Replace((u"[<RVAR" + number + u">]").view(), mmValues[i]);
        result.Replace((u"[<RVAR(" + number + u")>]").view(), mmValues[i]);
    }
    return result;
}

bool PrintJob::ApplyCommandAliases(TemplateCommand& command) const {
    auto prepend = [&command](const char16_t* first) {
        const int count = std::min(command.count + 1, kTemplateParameterLimit);
        for (int i = count - 1; i > 0; --i) command.parameters[i] = command.parameters[i - 1];
        command.parameters[0] = first;
        command.count = count;
    };
    const FoldedName name(command.name);
    static constexpr std::u16string_view kRecordSetAliases[] = {u"S1", u"S2", u"S3"};
    for (std::u16string_view alias : kRecordSetAliases) {
        if (!name.Is(alias)) continue;
        command.name = u"SQ";
        if (command.count == 0) {
            command.body.Empty();
            return true;
        }
        // The SQL text is the last parameter; the set number goes first.
        command.body = command.parameters[command.count - 1];
        for (int i = command.count - 1; i > 0; --i) command.parameters[i] = command.parameters[i - 1];
        command.parameters[0] = Text(alias.substr(1));
        return true;
    }
    if (name.Is(u"PD")) {
        if (command.count == 0) prepend(u"2");
    } else if (name.Is(u"DT")) {
        command.name = u"LP";
        prepend(u"2");
    } else if (name.Is(u"/DT") || name.Is(u"/D2")) {
        command.name = u"/LP";
    } else if (name.Is(u"D2")) {
        command.name = u"LP";
        prepend(u"3");
    }
    return false;
}

void PrintJob::TraceCommand(const TemplateCommand& command) const {
    // The trace file is a device path like every other: it stays inside the
    // device root whatever the template names.
    std::string record;
    Text head = command.name + u":";
    for (int i = 0; i < command.count; ++i) head += command.parameters[i] + u":";
    AppendUtf16Le(record, head + u"\r\n" + command.body + u"\r\n\r\n");
    std::FILE* file = std::fopen(ToHostPath(traceFile).c_str(), "ab");
    if (file == nullptr) return;
    std::fwrite(record.data(), 1, record.size(), file);
    std::fclose(file);
}

}  // namespace wc
