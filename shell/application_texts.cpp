// The application state's two text tables with their English defaults, and
// the list of attached databases.
#include <string_view>

#include "shell/application_state.h"

namespace wc {

namespace {

// Slot 11 has no text of its own.
constexpr std::u16string_view kDefaultPrintTexts[ApplicationState::kPrintTextCount] = {
    u"Can't open file\"",
    u"\"",
    u"Error reading the Document from Database!",
    u"Error selecting printer.",
    u"Error reading printer layout.",
    u"Wrong Number of arguments for the function:",
    u"Error executing printer instruction.",
    u"Invalid SQL Function!",
    u"Error executing N1 SQL function!",
    u"Error executing N2 SQL function!",
    u"Error reading printer layout or end of layout not found!",
    u"",
    u"Error executing N3 SQL function!",
    u"Continue Printing?",
    u"Click ok to continue printing...",
    u"Can't open port.",
    u"Error initializing printer!",
    u"Can't configure Serial Port!",
    u"Error reading the tables from the Data Base!",
    u"Error reading synchronization configuration!",
    u"Error executing an SQL query in a remote database!",
    u"Error writing to printer port!",
    u"Error validating certified documents requirements!",
    u"Error generating barcode image!",
    u"Error starting/finishing page or document in printer",
    u"Error creating file!",
};

// Slots 55 to 59 have no default: loading leaves them as they are.
constexpr int kDefaultSlotTextCount = 55;
// Entries 0 to 54 in slot order. Slots 55 to 59 of SlotTexts lie beyond this array, so the loader
// stops at kDefaultSlotTextCount rather than kSlotTextCount.
constexpr std::u16string_view kDefaultSlotTexts[kDefaultSlotTextCount] = {
    u"Establishing local connection...",
    u"Opening COM port ",
    u"Opened COM port ",
    u"Unable to send identification!",
    u"Didn't received confirmation!",
    u"Invalid confirmation!",
    u"Authorized!",
    u"Not authorized!",
    u"Failed to establish local connection...",
    u"Unable to open COM port ",
    u"Establishing GSM connection...",
    u"Calling ",
    u"Call Established!",
    u"Failed to establish GSM connection...",
    u"Invalid phone number!",
    u"Phone busy!",
    u"TimeOut calling ",
    u"Error writing to port ",
    u"Establishing TCP/IP connection...",
    u"Opening port ",
    u"Opened port ",
    u"Failed to establish TCP/IP connection...",
    u"Unable to connect to ",
    u"Sending files!",
    u"Sent all files!",
    u"Error in communication!",
    u"Error compressing file ",
    u"Error sending file ",
    u"Receiving files!",
    u"Error receiving files!",
    u"Received all files!",
    u"Error receiving files!",
    u"Unable to send end of communication!",
    u"Didn't receive end of communication!",
    u"End of communication!",
    u"Processing files!",
    u"Online Request!",
    u"Sending request!",
    u"Error sending request!",
    u"Waiting for answer!",
    u"Error receiving answer!",
    u"Received answer!",
    u"Error! Invalid answer!",
    u"Error copying file!",
    u"Receiving answer...",
    u"Processing files on server!",
    u"Please wait...",
    u"Establishing Bluetooth connection...",
    u"Ok",
    u"Abort",
    u"Cancel",
    u"Ignore",
    u"No",
    u"Retry",
    u"Yes",
};

// Shared bounds test for both tables. For example, with a count of 26, index 25 passes, while 26
// and -1 fail.
bool InTable(int index, int count) { return index >= 0 && index < count; }

}  // namespace

// Overwrites only slots 0 to 54. Texts that a project set in 55 to 59 survive a reload.
void ApplicationState::LoadDefaultConnectionTexts() {
    for (int i = 0; i < kDefaultSlotTextCount; ++i) SlotTexts[i] = Text(kDefaultSlotTexts[i]);
}

// Every print slot has a default, so this replaces the whole table.
void ApplicationState::LoadDefaultPrintTexts() {
    for (int i = 0; i < kPrintTextCount; ++i) PrintTexts[i] = Text(kDefaultPrintTexts[i]);
}

// Returns a copy, so callers cannot change the table through it.
Text ApplicationState::GetPrintText(int index) const {
    return InTable(index, kPrintTextCount) ? PrintTexts[index] : Text();
}

// A negative index contributes "" through GetPrintText. An index of 26 or more makes the whole
// result "", while one negative index alone does not. For example, (-1, "x", 13, "!") gives "x" +
// "Continue Printing?" + "!", (30, "x", 2, "") gives "", and (-1, "x", -1, "y") gives "".
Text ApplicationState::JoinPrintTexts(int first, const Text& middle, int second, const Text& end) const {
    if (first < 0 && second < 0) return Text();
    if (first >= kPrintTextCount || second >= kPrintTextCount) return Text();
    return GetPrintText(first) + middle + GetPrintText(second) + end;
}

// Covers all 60 slots, including the five without a default.
Text ApplicationState::GetSlotText(int index) const {
    return InTable(index, kSlotTextCount) ? SlotTexts[index] : Text();
}

// An index out of range is dropped silently rather than reported.
void ApplicationState::SetSlotText(int index, const Text& text) {
    if (InTable(index, kSlotTextCount)) SlotTexts[index] = text;
}

}  // namespace wc
