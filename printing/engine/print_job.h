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
#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

class ApplicationState;
class AsciiEngine;
struct PrinterProfile;
class PrintDrivers;
class ResultTable;
class ParsedCommandCache;
struct ParsedCommand;
struct ParseEncoding;
enum class BodyEvaluation : unsigned char;
class TextFileReader;

// The parameter list a caller hands to the reader holds this many texts; a
// command with more is not read.
inline constexpr int kTemplateParameterLimit = 60;
inline constexpr int kMemoryVariableCount = 100;
inline constexpr int kRecordSlotLimit = 100;
inline constexpr int kCharReplacementLimit = 260;
// The most lines or characters a character-line layout (plain text, prnlib)
// takes from one figure of a template: a page, a margin, a run of line
// breaks, a field's width. A mistyped figure prints that much instead of
// for ever, and padding a text to its field stops there as well.
inline constexpr int kMostLayoutUnits = 1000;
// A template figure as a whole count of such units: its integer part, NaN
// as 0, bounded to -kMostLayoutUnits..kMostLayoutUnits.
int LayoutCount(const Text& figure);

// What the user is asked while an SQL text is expanded: a date
// ("YYYYMMDD"), a time ("HHMMSS") or typed text. nullopt when the dialog was
// not confirmed. The print action supplies the dialogs; without any, every
// prompt counts as cancelled.
class TemplatePrompts {
public:
    enum class Kind { Date, Time, Keyboard };
    virtual ~TemplatePrompts() = default;
    virtual std::optional<Text> Ask(Kind kind, int maxLength) = 0;
};

// On and off flags by record slot that count how many are on, so that
// asking whether any is on does not scan the slots. Reads and writes by
// index as a vector of bytes does.
class SlotFlags {
public:
    class Reference {
    public:
        Reference(SlotFlags& owner, std::size_t slot) : owner_(owner), slot_(slot) {}
        Reference& operator=(unsigned char on) {
            owner_.Set(slot_, on);
            return *this;
        }
        operator unsigned char() const { return owner_.flags_[slot_]; }

    private:
        SlotFlags& owner_;
        std::size_t slot_;
    };

    Reference operator[](std::size_t slot) { return Reference(*this, slot); }
    unsigned char operator[](std::size_t slot) const { return flags_[slot]; }
    void assign(std::size_t count, unsigned char on) {
        flags_.assign(count, on);
        onCount_ = on != 0 ? count : 0;
    }
    void resize(std::size_t count, unsigned char on) {
        for (std::size_t slot = count; slot < flags_.size(); ++slot) onCount_ -= flags_[slot] != 0 ? 1 : 0;
        if (count > flags_.size() && on != 0) onCount_ += count - flags_.size();
        flags_.resize(count, on);
    }
    std::size_t size() const { return flags_.size(); }
    const unsigned char* data() const { return flags_.data(); }
    bool Any() const { return onCount_ != 0; }

private:
    void Set(std::size_t slot, unsigned char on) {
        onCount_ -= flags_[slot] != 0 ? 1 : 0;
        onCount_ += on != 0 ? 1 : 0;
        flags_[slot] = on;
    }

    std::vector<unsigned char> flags_;
    std::size_t onCount_ = 0;
};

// Whether a command name reads as the given ASCII name, letter case aside,
// as EqualsNoCase tells. ASCII units, all a name usually holds, are folded
// here; a name with any other unit goes the general way.
inline bool IsCommandName(const Text& name, std::u16string_view asciiName) {
    const std::u16string_view units = name.view();
    if (units.size() != asciiName.size()) return false;
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; };
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] >= 0x80) return name.EqualsNoCase(asciiName);
        if (fold(units[i]) != fold(asciiName[i])) return false;
    }
    return true;
}

// A number appended as AppendDoubleText writes it without padding. Whole
// numbers below 10^12 that the digits hold, the usual positions and sizes in
// dots, are written as integers, which gives the same characters.
void AppendPrintNumber(std::string& out, double value, int digits, int decimals);

// Replay positions by record slot, -1 where the slot's block is not being
// replayed, that keep a bit per replaying slot, so that finding the first,
// the next or the highest one does not scan the slots. Read and written by
// index as a vector of ints.
class SlotPositions {
public:
    class Reference {
    public:
        Reference(SlotPositions& owner, std::size_t slot) : owner_(owner), slot_(slot) {}
        Reference& operator=(int position) {
            owner_.Set(slot_, position);
            return *this;
        }
        operator int() const { return owner_.positions_[slot_]; }

    private:
        SlotPositions& owner_;
        std::size_t slot_;
    };

    Reference operator[](std::size_t slot) { return Reference(*this, slot); }
    int operator[](std::size_t slot) const { return positions_[slot]; }
    // The position of a slot for the reader to move forward; it never turns
    // negative through this reference. A slot read from while not replaying
    // (its position negative) is counted again with Recount once it moved.
    int& Advancing(std::size_t slot) { return positions_[slot]; }
    void Recount(std::size_t slot) { Set(slot, positions_[slot]); }
    void assign(std::size_t count, int position) {
        positions_.clear();
        replaying_ = {};
        resize(count, position);
    }
    void resize(std::size_t count, int position) {
        for (std::size_t slot = count; slot < positions_.size(); ++slot) Set(slot, -1);
        const std::size_t old = positions_.size();
        positions_.resize(count, -1);
        for (std::size_t slot = old; slot < count; ++slot) Set(slot, position);
    }
    std::size_t size() const { return positions_.size(); }
    bool Any() const { return (replaying_[0] | replaying_[1]) != 0; }
    // The first replaying slot from `from` on, or -1.
    int Next(int from) const {
        for (int word = from < 0 ? 0 : from / 64; word < kWords; ++word) {
            std::uint64_t bits = replaying_[static_cast<std::size_t>(word)];
            if (word == from / 64 && from > 0) bits &= ~std::uint64_t(0) << (from % 64);
            if (bits != 0) return word * 64 + std::countr_zero(bits);
        }
        return -1;
    }
    int First() const { return Next(0); }
    // The highest replaying slot, or -1.
    int Last() const {
        for (int word = kWords - 1; word >= 0; --word) {
            const std::uint64_t bits = replaying_[static_cast<std::size_t>(word)];
            if (bits != 0) return word * 64 + 63 - std::countl_zero(bits);
        }
        return -1;
    }

private:
    static constexpr int kWords = 2;
    static_assert(kRecordSlotLimit <= kWords * 64, "a bit per record slot");

    void Set(std::size_t slot, int position) {
        positions_[slot] = position;
        const std::uint64_t bit = std::uint64_t(1) << (slot % 64);
        if (position >= 0) {
            replaying_[slot / 64] |= bit;
        } else {
            replaying_[slot / 64] &= ~bit;
        }
    }

    std::vector<int> positions_;
    std::array<std::uint64_t, kWords> replaying_{};
};

// A parameter read as a number both ways the commands read one, and its
// value in printer dots as written into the output for the dots per unit in
// scaledFor (scaledLength 0 when not written yet).
struct ParameterNumber {
    double value = 0;
    int whole = 0;
    float scaledFor = 0;
    unsigned char scaledLength = 0;
    std::array<char, 23> scaled{};
};

// One command as the reader returns it. The reader does not clear the
// parameters: entries from `count` on keep what earlier reads left there.
struct TemplateCommand {
    Text name;
    std::array<Text, kTemplateParameterLimit> parameters;
    int count = 0;
    Text body;
    // The parameters below numbersKnown as numbers, converted once when a
    // replayed command was first parsed; the reader sets them at each read
    // (none for a command parsed from the file).
    std::array<ParameterNumber, kTemplateParameterLimit> numbers;
    int numbersKnown = 0;

    // Parameter i as TextToDouble, TextToFloat and TextToInt read it.
    ParameterNumber Number(int i) const;
    double Double(int i) const;
    float Float(int i) const { return static_cast<float>(Double(i)); }
    int Int(int i) const;

    // Set by a reader that never changes the commands it is given: a kept
    // command read again into the command that holds its last copy (with
    // nothing to evaluate in its body) is not copied again.
    bool keepsCopies = false;
    // The serial of the kept command last copied here; 0 after any other
    // read.
    std::uint64_t copiedSerial = 0;
};

class PrintJob {
public:
    explicit PrintJob(bool showMessages = false);
    virtual ~PrintJob();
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
    // Gives a template reader the template key when templates are stored
    // scrambled; every reader of a template file goes through it.
    void PrepareTemplateReader(TextFileReader& reader) const;
    Text EvaluateBody(const Text& text) const;
    Text ReplaceDocumentPlaceholders(const Text& text) const;
    // Renames and completes the commands that stand for others; true when
    // it set the body.
    bool ApplyCommandAliases(TemplateCommand& command) const;
    void TraceCommand(const TemplateCommand& command) const;

    // --- shared operations -------------------------------------------------
    // Adds "code:message" to the error text (lines joined by CR LF); the first
    // one is shown in a message box when the job shows messages (outside the
    // counting pass, whose messages are shown only when it fails).
    void ReportError(int code, const Text& message);
    // Shows the error text in a message box when the job shows messages.
    void ShowMessages() const;
    // The slot index for record set slot n: below 0 gives 0, above 99 gives
    // 99; the slot arrays grow so that the slot exists.
    int EnsureRecordSlot(int n);
    ResultTable* RecordSet(int slot) { return recordSets_[slot].get(); }
    bool IsCollectingLoop() const { return loopCollecting.Any(); }
    void ResetVariables() { mmValues = mmInitial; }
    void AddAnswer(const Text& value) { answers.push_back(value); }
    // The text after the CR pairs, applied one after the other (a text
    // handed over as a temporary is changed in place).
    Text ApplyCharReplacements(Text text) const;
    // A print text of the application state ("" without one).
    Text PrintText(int index) const;
    // A number of millimetres as printer dots (dotsPerUnit), three decimals
    // at most.
    Text ScaleValue(const Text& number) const;
    // The same characters appended to the output.
    void AppendScaledValue(const Text& number);
    void AppendScaledValue(double number);
    void AppendScaledValue(const ParameterNumber& number);
    // Writes the number's value in dots at the current dots per unit into
    // the number, when it fits there.
    void ScaleParameter(ParameterNumber& number) const;

    // --- settings and record sets (template_settings.cpp) -----------------
    // 1 when the command was carried out or is not a setting command, 0
    // after an error was reported.
    int ExecuteSettingCommand(const TemplateCommand& command);
    // Expands the bracket tokens of an SQL text in place; 0 when the text is
    // not a query, a token is not closed or a prompt was not answered.
    int ExpandSql(Text& sql);
    // Runs the query into the slot; reason is "" on success.
    void OpenRecordSet(Text& reason, int slot, int databaseId, const Text& sql);

    // --- the dispatcher (print_dispatcher.cpp) -----------------------------
    // Prints one template: pre-pass, counting pass when the page total is
    // printed, then the driver. 1 on success, 0 with the reasons in
    // errorText. outputFile names the PDF or image file (and receives the
    // image name used); it may be null.
    int Print(const Text& path, const Text& text1, const Text& text2, const Text& text3, const Text& text4,
              Text* outputFile, unsigned char pdfFlag, unsigned char pdfOption, const Text& documentName,
              const Text& printToFile, ui::WindowHandle parentWindow);
    // Finds the page footer, PT and colour; 1 on success.
    int PrePass(const Text& path);
    // The image file name with its placeholders replaced.
    Text ImageFileName(const Text* outputFile) const;

    // The drivers of the outputs, not owned.
    PrintDrivers* drivers = nullptr;
    // Set by the print-through-server action: every page goes to the
    // server's printer.
    bool serverLinked = false;
    unsigned char countingPass = 0;
    // Template files are stored scrambled; the drivers' readers undo it.
    unsigned char scrambledTemplates = 0;
    int pageTotal = 1;
    int pageNumber = 0;
    unsigned char needsPageTotal = 0;
    unsigned char colorUsed = 0;
    double footerTop = 0;
    float lastAdvance = 0;
    int copiesLeft = -1;
    int imagePageCount = 0;
    Text templateFolder;
    // Holds the run's temporary folder "WPrinter_Temp", which the job
    // deletes with its contents when it is destroyed; the program folder
    // unless the creator names another.
    Text baseFolder;

    // --- output channels (channels/output_channel.cpp) ---------------------
    // Connects the channel of the profile's connection type (with retries),
    // sends outData in chunks with a pause after each and closes it; false
    // after the failure was reported.
    bool OpenChannel(int chunkSize, int delayMs);
    bool OpenSerialPort(const Text& deviceName, Text& errorTextOut);
    bool ConnectSocket();
    bool WriteSerial(const char* data, int count, Text& errorTextOut);
    bool SendToPort(const Text& text);
    bool CloseChannel();
    // Connection type 3: after each piece a helper thread is started whose
    // only work is to set helperDone; closing the port waits for it. 1 when
    // the thread started, 0 when it could not (helperDone is then set).
    int StartHelperThread();
    // The printer profile of the print (an empty one without a state).
    const PrinterProfile& Profile() const;
    // Room for n more bytes: the capacity doubles until the bytes and ten
    // more fit, so generators append byte by byte without a reallocation
    // each time.
    void ReserveOutput(int n) {
        const std::size_t wanted = static_cast<std::size_t>(n > 0 ? n : 0) + kOutputHeadroom;
        if (outData.size() + wanted > static_cast<std::size_t>(outCapacity > 1 ? outCapacity : 1)) GrowOutput(n);
    }
    void AppendOutput(const char* bytes, int n) {
        if (n <= 0) return;
        ReserveOutput(n);
        outData.append(bytes, static_cast<std::size_t>(n));
    }
    // One byte per character: its low eight bits, code 0 included.
    void AppendText(const Text& text);

    // Bytes kept free behind what ReserveOutput makes room for.
    static constexpr std::size_t kOutputHeadroom = 10;
    std::string outData;
    int outCapacity = 0;
    int portHandle = -1;
    int socketHandle = -1;
    int retries = 3;
    // The raw-text port object of connection type 1 while a channel uses it.
    std::unique_ptr<AsciiEngine> asciiEngine;
    // Cleared before each piece written to a serial port; set again by the
    // helper thread of connection type 3 (the only field another thread
    // writes).
    std::atomic<unsigned char> helperDone{1};

    // --- conditions (template_conditions.cpp) ------------------------------
    // IF, IA, IO, EL and /IF; any other name returns 1 and changes nothing.
    // 0 after a wrong parameter count was reported.
    int ExecuteConditionCommand(const TemplateCommand& command);

    // --- field values (field_values.cpp) -----------------------------------
    Text FormatFieldValue(const Text& recordSet, const Text& columnSpec, const Text& valueType,
                          const Text& decimals);
    // The same with the record set and decimals as numbers.
    Text FormatFieldValue(int setNumber, const Text& columnSpec, const Text& valueType, int decimals);
    // The stored UTF-8 text of the cell whose text a field prints as it is
    // (a record set's column without a format letter, sub-field, decimals or
    // calculation): FormatFieldValue gives that text read as UTF-8. nullptr
    // for any other field and where the cell has no stored text.
    const char* UnchangedFieldCell(int setNumber, const Text& columnSpec, const Text& valueType, int decimals);
    // A calculation over the current row of a slot, at most 5 decimals.
    Text EvaluateCalculation(int slot, const Text& text) const;
    static Text PadDecimals(const Text& text, int n);
    Text GroupThousands(const Text& text) const;

    // --- text layout (text_layout.cpp) --------------------------------------
    // Widths in the unit of the current printer type; a negative width is 0.
    Text AlignLeft(const Text& text, float width) const;
    Text AlignCenter(const Text& text, float width) const;
    Text AlignRight(const Text& text, float width) const;
    // A word of a multi-line field wider than its line: gives the part that
    // fits (fitted as AlignLeft fits it) and leaves the rest in the word for
    // the next line, so no text of the field is lost. When not even one
    // character fits, the whole word is the line (and the field's own
    // fitting decides what shows) rather than one line per character.
    Text TakeFittingPart(Text& word, float width) const;
    float TextWidthEsc(const Text& text) const;
    float LabelTextWidth(const Text& text) const;
    // Lines of at most width characters joined by CR LF, broken at blanks.
    static Text WrapText(const Text& text, int width);

    // Printer dots of one character in the current label font, supplied by
    // the label generator; the PrinterCE engine's width of a text. Either is
    // absent until its printer is in use (widths are then 0).
    std::function<float(const PrintJob& job, char16_t character)> labelCharWidth;
    std::function<float(const Text& text)> engineStringWidth;
    Text fontName;
    float fontSize = 0;
    float dotsPerUnit = 8.0f;

    // Not owned; may be absent in tests of the reader.
    ApplicationState* appState = nullptr;
    TemplatePrompts* prompts = nullptr;
    unsigned char showMessages = 0;

    Text dateMask{u"YYYY-MM-DD"};
    Text timeMask{u"HH:MM:SS"};
    Text decimalSeparator{u"."};
    Text thousandsSeparator;
    Text lineTerminator{u"\r\n"};
    std::array<char16_t, kCharReplacementLimit> replaceFrom{};
    std::array<char16_t, kCharReplacementLimit> replaceTo{};
    int replaceCount = 0;
    Text projectPrefix;
    std::vector<Text> answers;
    int answerCount = 0;
    unsigned char answersRecorded = 0;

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
    // Commands of a replayed block are parsed once and copied at later
    // replays; off, every replay parses its text again (the reference the
    // kept commands are tested against).
    unsigned char reuseParsedCommands = 1;

    unsigned char collectingHeader = 0;
    Text headerText;
    int headerLine = -1;
    unsigned char collectingFooter = 0;
    Text footerText;
    int footerLine = -1;

    int slotCount = 20;
    SlotPositions loopLine;
    SlotFlags loopCollecting;
    std::vector<Text> loopText;
    SlotFlags blockCollecting;
    std::vector<Text> blockText;
    SlotPositions blockLine;
    // The loops being replayed, innermost last: the reader replays the
    // innermost one, whatever its record-set number.
    std::vector<int> runningLoops;

private:
    // Where the next characters come from: a replayed text and its position,
    // or the file, with the texts that record what is read. Chosen once per
    // command, since only carried-out commands move the replay positions and
    // the recording flags.
    struct CharSource {
        Text* replayed = nullptr;
        int* position = nullptr;
        std::vector<Text*> recorders;
        // A loop slot replayed from a negative position, whose replay bit
        // follows the first character read.
        SlotPositions* recount = nullptr;
        int recountSlot = -1;
    };
    void SelectCharSource();
    void GrowOutput(int n);
    int NextSourceChar(char16_t& out);

    int ReadOneCommand(TemplateCommand& command);
    // Reads one command from the current source with its body as read; shape
    // receives what the read wrote and how its body is finished.
    int ParseCommand(TemplateCommand& command, ParsedCommand& shape);
    // Evaluates the body as its command asks.
    void FinishBody(TemplateCommand& command, BodyEvaluation evaluation) const;
    // The encoding the current source's characters are read with; false
    // when what is read with it cannot be kept.
    bool CurrentParseEncoding(ParseEncoding& encoding) const;
    bool IsWideTemplate() const;
    // The gathered raw characters as text into target (whose storage is
    // reused): converted from the ANSI code page for a narrow template,
    // unchanged for a wide one.
    void TakeRaw(Text& target);

    // The value of a bracket token of an SQL text; nullopt for a prompt.
    std::optional<Text> TokenValue(const Text& token) const;
    // Asks for a prompt token's value, or replays a recorded answer.
    std::optional<Text> AskPrompt(const Text& token);

    int PrintOnce(const Text& path, const Text& text1, const Text& text2, const Text& text3, const Text& text4,
                  Text* outputFile, unsigned char pdfFlag, unsigned char pdfOption, const Text& documentName,
                  const Text& printToFile, ui::WindowHandle parentWindow);
    float MeasureText(const Text& text) const;
    void CloseSocket();
    double CalculationTerm(int slot, const Text& term) const;
    Text ConditionRightValue(const Text& written) const;
    // One comparison of four parameters; nullopt without an operator letter.
    std::optional<bool> EvaluateComparison(const Text* parameters);

    std::vector<std::unique_ptr<ResultTable>> recordSets_;
    // The last helper thread; joined before the next starts and when the
    // job ends, so none outlives the job it writes to.
    std::thread helperThread_;
    CharSource source_;
    int printDepth_ = 0;
    // Commands parsed from replayed blocks; made at the first replay.
    std::unique_ptr<ParsedCommandCache> parsedCommands_;
    // Gathers one parameter or body; keeps its capacity across commands so
    // that reading allocates nothing per character.
    std::u16string raw_;
};

}  // namespace wc
