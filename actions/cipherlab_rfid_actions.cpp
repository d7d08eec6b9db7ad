// The CipherLab reader's RFID tag actions: read the tag in the field 449,
// read 450 and write 451 a tag's data. They use the library the reader's
// select action loaded (no library: the entry point is missing) and look
// ReadRfidData and WriteRfidData up at each call. Results are written only
// on success; a negative library result is a code with its own message and
// error id.
#include <algorithm>
#include <vector>

#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/rfid_library.h"
#include "devices/scanners/cipherlab.h"
#include "devices/scanners/cipherlab_contract.h"
#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// Error code given to the action for every negative library result, whichever row of the tables
// below supplies the message.
constexpr int kTagFailed = -903;
// Passed unchanged in the same place of every call: the sixth argument of ReadRfidData and the
// fifth of WriteRfidData.
constexpr int kFixedArgument = 5;
// Bytes that 449 asks for from the tag in the field; its buffer is one byte larger.
constexpr int kTagReadRoom = 128;
constexpr int kTagIdLength = 12;

// One row ties a library result to its message and error id; FailWithResult scans a table of these
// rows in order.
struct ResultMessage {
    int result;
    const char16_t* errorId;
    const char16_t* message;
};
// Shared by 449 and 450, which call the same entry point and can get the same results.
constexpr ResultMessage kReadResults[] = {
    {-101, u"1.1565", u"Error reading tag(-101)! Reader not initialized"},
    {-272, u"1.1566", u"Error reading tag(-272)! Tag read failed"},
    {-273, u"1.1567", u"Error reading tag(-273)! Value over range"},
    {-274, u"1.1568", u"Error reading tag(-274)! Invalid length"},
    {-278, u"1.1569", u"Error reading tag(-278)! No tag"},
    {-280, u"1.1570", u"Error reading tag(-280)! Can not read tag"},
    {-281, u"1.1571", u"Error reading tag(-281)! Read timeout"},
};
// Error id for a negative read result that no row lists; the message then carries the number
// itself.
constexpr char16_t kOtherReadId[] = u"1.1572";
// Result that 450 reports on its own when the requested length is over kMaxTagDataBytes, so that
// case gets row -274's message and id 1.1568.
constexpr int kInvalidLength = -274;
// The write's messages say "reading" as well.
constexpr ResultMessage kWriteResults[] = {
    {-101, u"1.1574", u"Error reading tag(-101)! Reader not initialized"},
    {-273, u"1.1575", u"Error reading tag(-273)! Value over range"},
    {-274, u"1.1576", u"Error reading tag(-274)! Invalid length"},
    {-275, u"1.1577", u"Error reading tag(-275)! Get Data failed"},
    {-276, u"1.1578", u"Error reading tag(-276)! Write failed"},
    {-277, u"1.1579", u"Error reading tag(-277)! Cannot write"},
    {-278, u"1.1589", u"Error reading tag(-278)! No tag"},
    {-279, u"1.1581", u"Error reading tag(-279)! Write timeout"},
};
// Error id for a negative write result that no row lists.
constexpr char16_t kOtherWriteId[] = u"1.1582";

// A negative result with its message and error id.
void FailWithResult(ActionCallReader& action, std::span<const ResultMessage> table, const char16_t* otherId,
                    int result) {
    // The first row with an equal result wins, and the search ends there.
    for (const ResultMessage& row : table) {
        if (row.result == result) {
            action.Fail(kTagFailed, Text(row.message), Text(row.errorId));
            return;
        }
    }
    // For example, a read result of -999 fails with -903, "Error reading tag (-999)!" and id
    // 1.1572; unlike the table rows, this message has a space before the parenthesis.
    action.Fail(kTagFailed, u"Error reading tag (" + IntToText(result) + u")!", Text(otherId));
}

// Looks the entry point up in the reader state of the application that owns the action's form, at
// each call, so the library the select action loaded is the one used; a false result is treated as
// a missing entry point.
template <class Function>
Function Find(ActionCallReader& action, const char* name) {
    return CipherLabStateOf(ApplicationOf(action.Form())).Find<Function>(name);
}

// The tag id the library takes: padded with "0" or cut to 12 characters,
// each as its low 8 bits.
std::string TagIdArgument(const Text& tagId) { return NarrowCopy((tagId + u"000000000000").Left(kTagIdLength)); }

// The bytes a read placed, no more than the buffer holds, one character
// each; with codes the control characters written as codes.
Text ReadText(const std::vector<std::uint8_t>& buffer, int count, bool codes) {
    // Keeps the copy inside the vector: a count above the buffer size is cut to it (a result of
    // 200 with the 129-byte buffer of 449 gives 129 characters), and a negative count gives
    // nothing.
    count = std::clamp(count, 0, static_cast<int>(buffer.size()));
    Text data = AnsiToText(reinterpret_cast<const char*>(buffer.data()), count, false);
    return codes ? EncodeCharCodes(data, false) : data;
}

// Returns 0 so that callers can end with `return MissingEntry(...)`; the text names the entry
// point that was not found.
int MissingEntry(ActionCallReader& action, const char16_t* function, const char16_t* errorId) {
    action.Fail(-804, u"Error loading " + Text(function) + u" function from CipherLab9xxxReaderDll_CE.dll!",
                Text(errorId));
    return 0;
}

// 449: character-code flag, data reference.
int CipherLabReadRfidTagAction(ActionCallReader& action) {
    // Pieces are taken in argument order before the lookup, so the flag comes first and the data
    // reference second.
    bool codes = NextRfidTextFlag(action);
    Text reference = action.NextPiece();
    auto read = Find<decltype(&ReadRfidData)>(action, "ReadRfidData");
    if (!read) return MissingEntry(action, u"ReadRfidData", u"1.1564");
    // Buffer one byte larger than the kTagReadRoom passed as its size.
    std::vector<std::uint8_t> buffer(kTagReadRoom + 1);
    // Start 0, no tag id (nullptr and 0) and a request for kTagReadRoom bytes; a result of zero or
    // more is the byte count that ReadText copies.
    int result = read(1, buffer.data(), kTagReadRoom, 0, kTagReadRoom, kFixedArgument, nullptr, 0);
    if (result < 0) {
        FailWithResult(action, kReadResults, kOtherReadId, result);
        return 0;
    }
    // The reference is assigned only on success; it is written as text even when it holds
    // character codes.
    action.Assign(reference, ReadText(buffer, result, codes), VariableStore::kText);
    action.Succeed();
    return 0;
}

// 450: start, character-code flag, length, data and count references, tag
// id, last argument. A negative length asks for nothing.
int CipherLabReadRfidDataAction(ActionCallReader& action) {
    int start = action.NextInt();
    bool codes = NextRfidTextFlag(action);
    // A negative length becomes 0: -5 gives a 1-byte buffer and asks for no bytes.
    int length = std::max(action.NextInt(), 0);
    Text dataReference = action.NextPiece();
    Text countReference = action.NextPiece();
    // For example, "AB12" is sent as "AB1200000000", and "ABCDEFGHIJKLMN" is sent as
    // "ABCDEFGHIJKL".
    std::string tagId = TagIdArgument(action.NextText());
    int last = action.NextInt();
    auto read = Find<decltype(&ReadRfidData)>(action, "ReadRfidData");
    if (!read) return MissingEntry(action, u"ReadRfidData", u"1.1564");
    // More than a tag holds is refused as the library refuses a length.
    if (length > kMaxTagDataBytes) {
        // This runs after the lookup, so a missing entry point is reported before an oversized
        // length.
        FailWithResult(action, kReadResults, kOtherReadId, kInvalidLength);
        return 0;
    }
    // The size_t cast comes before the +1; length is 0 to kMaxTagDataBytes at this point.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length) + 1);
    // The buffer size passed is length + 1, while the bytes requested are length, from start, for
    // the given tag id.
    int result = read(2, buffer.data(), length + 1, start, length, kFixedArgument, tagId.c_str(), last);
    if (result < 0) {
        FailWithResult(action, kReadResults, kOtherReadId, result);
        return 0;
    }
    Text data = ReadText(buffer, result, codes);
    action.Assign(dataReference, data, VariableStore::kText);
    // Clamped like ReadText, so the count equals the characters stored: with length 10 (an 11-byte
    // buffer), a result of 12 stores 11 characters and the count 11.
    action.Assign(countReference, IntToText(std::min(result, static_cast<int>(buffer.size()))),
                  VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 451: start, character-code flag, data, tag id, last argument, count
// reference.
int CipherLabWriteRfidDataAction(ActionCallReader& action) {
    int start = action.NextInt();
    bool codes = NextRfidTextFlag(action);
    Text data = action.NextText();
    std::string tagId = TagIdArgument(action.NextText());
    int last = action.NextInt();
    Text countReference = action.NextPiece();
    // Decoding comes before the length is taken, so "<65>" counts as one character in the length
    // passed below.
    if (codes) data = DecodeCharCodes(data);
    auto write = Find<decltype(&WriteRfidData)>(action, "WriteRfidData");
    if (!write) return MissingEntry(action, u"WriteRfidData", u"1.1573");
    // The length passed to the library is the Text's character count, not the size of this
    // converted string.
    std::string bytes = TextToAnsiBuffer(data, false);
    // Starts at 0, so the reference would get 0 if the library left it alone; it is assigned only
    // when the write succeeds.
    std::int32_t count = 0;
    int result = write(bytes.c_str(), start, data.GetLength(), &count, kFixedArgument, 0, tagId.c_str(), last);
    if (result < 0) {
        FailWithResult(action, kWriteResults, kOtherWriteId, result);
        return 0;
    }
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 449 and 450 fail alike: the same entry point and the same results.
constexpr char16_t kReadFailures[] =
    u"-804 \"Error loading ReadRfidData function from CipherLab9xxxReaderDll_CE.dll!\" 1.1564 (also "
    u"when no RFID reader was selected); -903 \"Error reading tag(-101)! Reader not initialized\" "
    u"1.1565; -903 \"Error reading tag(-272)! Tag read failed\" 1.1566; -903 \"Error reading "
    u"tag(-273)! Value over range\" 1.1567; -903 \"Error reading tag(-274)! Invalid length\" 1.1568; "
    u"-903 \"Error reading tag(-278)! No tag\" 1.1569; -903 \"Error reading tag(-280)! Can not read "
    u"tag\" 1.1570; -903 \"Error reading tag(-281)! Read timeout\" 1.1571; -903 \"Error reading tag "
    u"(<the library's result>)!\" 1.1572 (any other negative result)";

// Each entry holds an action number, its routine, and four texts: title, arguments, result and
// failures.
constexpr ActionRoutineEntry kCipherLabRfidActions[] = {
    {449, CipherLabReadRfidTagAction,
     {u"Read a tag id with the CipherLab RFID reader",
      u"character codes (flag: 1 writes bytes below 32, \" and < as <n>) · reference for the data (as "
      u"written)",
      u"what the reader reads from the tag in the field (at most 128 bytes) into the reference",
      kReadFailures}},
    {450, CipherLabReadRfidDataAction,
     {u"Read tag data with the CipherLab RFID reader",
      u"start (number) · character codes (flag: 1 writes bytes below 32, \" and < as <n>) · length in "
      u"bytes (number) · reference for the data · reference for the byte count (both as written) · tag "
      u"id (text: padded with 0 or cut to 12 characters) · last argument (number, as the library takes "
      u"it)",
      u"the data read and its length in bytes into the references",
      kReadFailures}},
    {451, CipherLabWriteRfidDataAction,
     {u"Write tag data with the CipherLab RFID reader",
      u"start (number) · character codes (flag: 1 turns <n> into the character n) · data (text) · tag "
      u"id (text: padded with 0 or cut to 12 characters) · last argument (number, as the library takes "
      u"it) · reference for the count (as written)",
      u"the data into the tag; the count the library reports into the reference",
      u"-804 \"Error loading WriteRfidData function from CipherLab9xxxReaderDll_CE.dll!\" 1.1573 (also "
      u"when no RFID reader was selected); -903 \"Error reading tag(-101)! Reader not initialized\" "
      u"1.1574; -903 \"Error reading tag(-273)! Value over range\" 1.1575; -903 \"Error reading "
      u"tag(-274)! Invalid length\" 1.1576; -903 \"Error reading tag(-275)! Get Data failed\" 1.1577; "
      u"-903 \"Error reading tag(-276)! Write failed\" 1.1578; -903 \"Error reading tag(-277)! Cannot "
      u"write\" 1.1579; -903 \"Error reading tag(-278)! No tag\" 1.1589; -903 \"Error reading "
      u"tag(-279)! Write timeout\" 1.1581; -903 \"Error reading tag (<the library's result>)!\" 1.1582 "
      u"(any other negative result)"}},
};

}  // namespace

// Makes 449, 450 and 451 known to the interpreter through the shared family registration.
void RegisterCipherLabRfidActions() { RegisterActionFamily(kCipherLabRfidActions); }

}  // namespace wc
