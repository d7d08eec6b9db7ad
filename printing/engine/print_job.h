// The context of one print run: everything the template reader, the setting
// and condition commands and the generators share while one template prints.
// The creator (the print action) fills the memory variables, the document
// texts and the printer type, runs the print once, reads the error text and
// destroys the job.
//
// This header holds the job's state; the operations live beside the rule
// they implement (template_reader.cpp reads commands). The job never owns
// the template reader of the running pass: each pass opens the file again.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace wc {

class TextFileReader;

// The parameter list a caller hands to the reader holds this many texts; a
// command with more is not read.
inline constexpr int kTemplateParameterLimit = 60;
inline constexpr int kMemoryVariableCount = 100;
inline constexpr int kRecordSlotLimit = 100;

// One command as the reader returns it. The reader does not clear the
// parameters: entries from `count` on keep what earlier reads left there.
struct TemplateCommand {
    Text name;
    std::array<Text, kTemplateParameterLimit> parameters;
    int count = 0;
    Text body;
};

class PrintJob {
public:
    PrintJob();
    virtual ~PrintJob() = default;
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // --- template reading -------------------------------------------------
    // Reads the next command; 1 when one was read, 0 at the end of the
    // template or at text that is not a well-formed command. DF commands are
    // consumed here and never returned.
    int ReadCommand(TemplateCommand& command);
    // The next character of the current source (replayed block or file); 0
    // when that source is exhausted. A narrow template gives codes 0..255.
    int NextTemplateChar(char16_t& out);
    Text EvaluateBody(const Text& text) const;
    Text ReplaceDocumentPlaceholders(const Text& text) const;
    void ApplyCommandAliases(TemplateCommand& command) const;
    void TraceCommand(const TemplateCommand& command) const;

    // Grows the per-slot arrays so that slot n (0-based) exists; false when n
    // lies beyond the 100 slots a job may have.
    bool EnsureRecordSlot(int n);

    // The reader of the current pass, not owned.
    TextFileReader* templateReader = nullptr;

    // Evaluates a body as an expression of the action language in the
    // context of the job's form. Empty when the job has no form: the body's
    // double quotes are then removed instead.
    std::function<Text(const Text& expression)> evaluateExpression;

    Text errorText;
    std::array<Text, kMemoryVariableCount> mmValues;
    std::array<Text, kMemoryVariableCount> mmInitial;
    Text docExr;
    Text docType;
    Text docSeries;
    Text docNumber;
    int printerTypeCode = 0;
    unsigned char outputEnabled = 1;

    Text traceFile;
    unsigned char traceOn = 0;

    unsigned char collectingHeader = 0;
    Text headerText;
    int headerLine = -1;
    unsigned char collectingFooter = 0;
    Text footerText;
    int footerLine = -1;

    int slotCount = 20;
    std::vector<int> loopLine;
    std::vector<unsigned char> loopCollecting;
    std::vector<Text> loopText;
    std::vector<unsigned char> blockCollecting;
    std::vector<Text> blockText;
    std::vector<int> blockLine;

private:
    int ReadOneCommand(TemplateCommand& command);
    bool IsWideTemplate() const;
    // The gathered raw characters as text: converted from the ANSI code page
    // for a narrow template, unchanged for a wide one.
    Text TakeRaw();

    // Gathers one parameter or body; keeps its capacity across commands so
    // that reading allocates nothing per character.
    std::u16string raw_;
};

}  // namespace wc
