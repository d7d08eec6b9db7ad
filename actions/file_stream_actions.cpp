// The numbered text streams FILE(1) to FILE(10) and the whole-file actions:
// 99 opens a stream with a mode and an encoding, 100 reads a number of
// characters or up to a delimiter, 102 writes a text and a suffix, 104
// closes it; 444 reads a whole file into a reference and 445 writes one.
// The streams belong to the application state: they stay open across pages
// until closed or until the client ends.
#include <cstdio>
#include <optional>

#include "actions/action_families.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"
#include "system/system_state.h"
#include "system/text_streams.h"

namespace wc {

namespace {

// Fields are ordered code, id, message, unlike Fail's code, message, id. Report below does the
// reordering, so the brace lists in this file read code first, then id.
struct Failure {
    int code;
    const char16_t* id;
    const char16_t* message;
};

void Report(ActionCallReader& action, const Failure& failure) {
    action.Fail(failure.code, failure.message, failure.id);
}

// Message texts shared by several actions. Each call site pairs them with its own id.
constexpr char16_t kInvalidNumber[] = u"Invalid File Number!";
constexpr char16_t kNotOpen[] = u"The file is not open!";
constexpr char16_t kOpenFailed[] = u"Error opening file!";
constexpr char16_t kNotUnicode[] = u"The file is not unicode!";
constexpr char16_t kMarkFailed[] = u"Error writing unicode marker in file!";
constexpr char16_t kEndOfFile[] = u"End of file reached!";
constexpr char16_t kWriteFailed[] = u"Error writing to file!";
constexpr char16_t kDataWriteFailed[] = u"Error writing data to file!";

// The slot a piece names: FILE(expression), case ignored, nothing around it;
// any other piece is slot 0.
int SlotNumber(ActionCallReader& action, const Text& piece) {
    // The text between the markers is evaluated as a whole number, so FILE(1+1) names slot 2. Slot
    // 0 never passes InRange.
    return action.EvaluateInt(ExtractBetween(u"FILE(", piece, u")", true));
}

// Every action checks this before StreamOf or EncodingOf, because both index their arrays with
// slot - 1.
bool InRange(int slot) { return slot >= 1 && slot <= ApplicationState::kSlotCount; }

// Returns a reference into the application's array, so callers can set the slot to null after
// closing it.
std::FILE*& StreamOf(ActionCallReader& action, int slot) {
    return ApplicationOf(action.Form()).Files[static_cast<std::size_t>(slot - 1)];
}

// Encodings sit in the system state, in a parallel array indexed the same way as the streams.
int& EncodingOf(ActionCallReader& action, int slot) {
    return SystemStateOf(ApplicationOf(action.Form())).FileEncodings[static_cast<std::size_t>(slot - 1)];
}

// 99
int OpenFileSlotAction(ActionCallReader& action) {
    int slot = SlotNumber(action, action.NextPiece());
    Text path = action.NextText();
    int mode = action.NextInt();
    // The kIds lookups in 102 and 445 index with encoding - 1 into three ids, so they rely on the
    // normalised encoding being 1, 2 or 3. The error lists tie these to UTF-16, 8-bit and UTF-8.
    int encoding = NormalisedEncoding(action.NextInt());
    if (!InRange(slot)) return Report(action, {-510, u"1.391", kInvalidNumber}), 0;
    // The parent folder is created before the open, whatever the mode.
    CreateParentFolder(path);
    // The encoding is stored before the open's result is known. After a failed open, the slot
    // keeps the new encoding with no stream.
    EncodingOf(action, slot) = encoding;
    // A stream the slot still holds is closed first, so reopening a slot
    // never leaves a file open behind the project's back.
    std::FILE*& stream = StreamOf(action, slot);
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    switch (OpenTextStream(path, mode, encoding, stream)) {
        case StreamOpen::Opened: action.Succeed(); break;
        case StreamOpen::CannotOpen: Report(action, {-503, u"1.392", kOpenFailed}); break;
        case StreamOpen::NotUnicode: Report(action, {-503, u"1.393", kNotUnicode}); break;
        case StreamOpen::MarkNotWritten: Report(action, {-508, u"1.394", kMarkFailed}); break;
    }
    return 0;
}

// 100
int ReadFileSlotAction(ActionCallReader& action) {
    int slot = SlotNumber(action, action.NextPiece());
    Text target = action.NextPiece();
    Text countPiece = action.NextPiece();
    std::optional<int> count;
    // An empty count piece means reading up to the delimiter. Only in that case is the delimiter
    // <n>-decoded; with a count it is passed as written.
    if (!countPiece.IsEmpty()) count = action.EvaluateInt(countPiece);
    Text delimiter = action.NextText();
    if (!count) delimiter = DecodeCharCodes(delimiter);
    bool escape = action.NextInt() == 1;
    if (!InRange(slot)) return Report(action, {-510, u"1.395", kInvalidNumber}), 0;
    std::FILE* stream = StreamOf(action, slot);
    if (!stream) return Report(action, {-511, u"1.396", kNotOpen}), 0;
    // A stream already at end of file empties the target and fails with id 1.397.
    if (std::feof(stream)) {
        action.Assign(target, Text(), VariableStore::kText);
        return Report(action, {-512, u"1.397", kEndOfFile}), 0;
    }
    Text result;
    ReadTextStream(stream, EncodingOf(action, slot), count, delimiter, escape, result);
    // When the read itself hits the end and yields nothing, the target is left unchanged with id
    // 1.398. A non-empty last read succeeds, and the next call gets 1.397.
    if (result.IsEmpty() && std::feof(stream)) return Report(action, {-512, u"1.398", kEndOfFile}), 0;
    action.Assign(target, result, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 102
int WriteFileSlotAction(ActionCallReader& action) {
    int slot = SlotNumber(action, action.NextPiece());
    Text data = action.NextText();
    Text suffix = DecodeCharCodes(action.NextText());
    // The suffix is always decoded, but the data only when the flag is 1.
    if (action.NextInt() == 1) data = DecodeCharCodes(data);
    if (!InRange(slot)) return Report(action, {-510, u"1.399", kInvalidNumber}), 0;
    std::FILE* stream = StreamOf(action, slot);
    if (!stream) return Report(action, {-511, u"1.400", kNotOpen}), 0;
    int encoding = EncodingOf(action, slot);
    // Data and suffix go out in one call, so a failure reports neither part separately.
    if (!WriteTextStream(stream, encoding, data + suffix)) {
        // Indexed by encoding - 1: 1 UTF-16 gives 1.401, 2 8-bit gives 1.402, 3 UTF-8 gives
        // 1.1971.
        static constexpr const char16_t* kIds[] = {u"1.401", u"1.402", u"1.1971"};
        return Report(action, {-508, kIds[encoding - 1], kWriteFailed}), 0;
    }
    action.Succeed();
    return 0;
}

// 104
int CloseFileSlotAction(ActionCallReader& action) {
    int slot = SlotNumber(action, action.Parameters());
    if (!InRange(slot)) return Report(action, {-510, u"1.403", kInvalidNumber}), 0;
    std::FILE*& stream = StreamOf(action, slot);
    if (!stream) return Report(action, {-511, u"1.404", kNotOpen}), 0;
    // The slot is set to null whether or not fclose succeeds, so after -504 the slot counts as
    // closed and can be reopened.
    bool closed = std::fclose(stream) == 0;
    stream = nullptr;
    if (!closed) return Report(action, {-504, u"1.405", u"Error closing file!"}), 0;
    action.Succeed();
    return 0;
}

// 444
int ReadTextFileAction(ActionCallReader& action) {
    Text path = action.NextText();
    Text target = action.NextPiece();
    int encoding = NormalisedEncoding(action.NextInt());
    bool escape = action.NextInt() == 1;
    Text text;
    switch (ReadWholeTextFile(path, encoding, text)) {
        case WholeFileRead::Read: break;
        case WholeFileRead::CannotOpen: return Report(action, {-503, u"1.1538", kOpenFailed}), 0;
        case WholeFileRead::NotUnicode: return Report(action, {-503, u"1.1539", kNotUnicode}), 0;
        case WholeFileRead::ShortRead:
            return Report(action, {-507, u"1.1540", u"Error reading data from file!"}), 0;
    }
    // With the escape flag, characters below 32, quotes and "<" become <n> codes before the
    // assignment.
    action.Assign(target, escape ? EscapeCharacters(text) : text, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 445
int WriteTextFileAction(ActionCallReader& action) {
    Text path = action.NextText();
    Text data = action.NextText();
    int encoding = NormalisedEncoding(action.NextInt());
    if (action.NextInt() == 1) data = DecodeCharCodes(data);
    switch (WriteWholeTextFile(path, encoding, data)) {
        case WholeFileWrite::Written: action.Succeed(); break;
        case WholeFileWrite::CannotOpen: Report(action, {-503, u"1.1541", kOpenFailed}); break;
        case WholeFileWrite::MarkNotWritten: Report(action, {-508, u"1.1542", kMarkFailed}); break;
        case WholeFileWrite::ShortWrite: {
            // Same encoding order as 102: 1.1543 UTF-16, 1.1544 8-bit, 1.1966 UTF-8.
            static constexpr const char16_t* kIds[] = {u"1.1543", u"1.1544", u"1.1966"};
            Report(action, {-508, kIds[encoding - 1], kDataWriteFailed});
            break;
        }
    }
    return 0;
}

// Each entry gives the number, routine, title, parameters, effect and failures. The ids listed
// must match those passed to Report above, including the per-encoding ids of 102 and 445.
constexpr ActionRoutineEntry kFileStreamActions[] = {
    {99, OpenFileSlotAction,
     {u"Open a file slot",
      u"FILE(n) (n a number, 1 to 10) · file (text) · mode (number: 1 read, 2 write anew, 3 read and "
      u"append) · encoding (number: 1 UTF-16 with FF FE, 3 UTF-8, else 8-bit)",
      u"opens the file on the slot, which stays open on every page until 104 or the client ends",
      u"-510 \"Invalid File Number!\" 1.391; -503 \"Error opening file!\" 1.392; -503 \"The file is not "
      u"unicode!\" 1.393; -508 \"Error writing unicode marker in file!\" 1.394"}},
    {100, ReadFileSlotAction,
     {u"Read from a file slot",
      u"FILE(n) (n a number, 1 to 10) · reference · count (number; empty: up to the delimiter) · delimiter "
      u"(text; <n> codes decoded) · escape (flag: characters below 32, \" and < written as <n>)",
      u"the characters read into the reference",
      u"-510 \"Invalid File Number!\" 1.395; -511 \"The file is not open!\" 1.396; -512 \"End of file "
      u"reached!\" 1.397 (the reference emptied), 1.398 (the reference unchanged)"}},
    {102, WriteFileSlotAction,
     {u"Write to a file slot",
      u"FILE(n) (n a number, 1 to 10) · data (text) · suffix (text) · decode <n> codes (flag)",
      u"writes the data and the suffix",
      u"-510 \"Invalid File Number!\" 1.399; -511 \"The file is not open!\" 1.400; -508 \"Error writing to "
      u"file!\" 1.401 (UTF-16), 1.402 (8-bit), 1.1971 (UTF-8)"}},
    {104, CloseFileSlotAction,
     {u"Close a file slot",
      u"FILE(n) (n a number, 1 to 10): the whole parameter",
      u"closes the slot's file",
      u"-510 \"Invalid File Number!\" 1.403; -511 \"The file is not open!\" 1.404; -504 \"Error closing "
      u"file!\" 1.405 (the slot is freed all the same)"}},
    {444, ReadTextFileAction,
     {u"Read a whole text file",
      u"file (text) · reference · encoding (number: 1 UTF-16 with FF FE, 3 UTF-8, else 8-bit) · escape "
      u"(flag: characters below 32, \" and < written as <n>)",
      u"the whole file's text into the reference",
      u"-503 \"Error opening file!\" 1.1538; -503 \"The file is not unicode!\" 1.1539; -507 \"Error reading "
      u"data from file!\" 1.1540"}},
    {445, WriteTextFileAction,
     {u"Write a whole text file",
      u"file (text) · data (text) · encoding (number: 1 UTF-16 with FF FE, 3 UTF-8, else 8-bit) · decode "
      u"<n> codes (flag)",
      u"writes the file anew with the data",
      u"-503 \"Error opening file!\" 1.1541; -508 \"Error writing unicode marker in file!\" 1.1542; -508 "
      u"\"Error writing data to file!\" 1.1543 (UTF-16), 1.1544 (8-bit), 1.1966 (UTF-8)"}},
};

}  // namespace

// The anonymous namespace leaves this registration as the only path from outside to these
// routines.
void RegisterFileStreamActions() { RegisterActionFamily(kFileStreamActions); }

}  // namespace wc
