// The phone of the device: 170 places a call and, when asked, waits for it
// to end (the page comes to the front again then); 294 reads the serving
// cell; 201 sends a text message. The phone libraries are loaded for one
// action and let go before it ends.
#include "actions/action_families.h"
#include "comms/device_messaging/phone_services.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// A set outcome stands for a failure and passes its code, message and error id to the call; an
// empty outcome marks the call as succeeded.
void Report(ActionCallReader& action, const MessagingOutcome& outcome) {
    if (outcome) action.Fail(outcome->code, outcome->message, outcome->errorId);
    else action.Succeed();
}

// 170
int MakePhoneCallAction(ActionCallReader& action) {
    // The values are read in the order the 170 row lists them: number, called party, prompt and
    // wait.
    Text number = action.NextText();
    Text calledParty = action.NextText();
    // Only exactly 1 switches prompt or wait on; 0, 2 or a negative value leaves them off.
    bool prompt = action.NextInt() == 1;
    bool wait = action.NextInt() == 1;
    // The callback brings the page to the front after a waited call has ended; it holds the reader
    // by reference, which holds because the phone libraries are let go before this action ends.
    Report(action, MakePhoneCall(number, calledParty, prompt, wait, [&action] { action.BringFormToFront(); }));
    return 0;
}

// 294: seven references, written only after the radio has been let go.
int ReadCellInfoAction(ActionCallReader& action) {
    // All seven references are read before the radio is asked, in the order country code, network
    // code, location area, cell id, base station, GPRS cell, GPRS base station.
    Text references[7];
    for (Text& reference : references) reference = action.NextPiece();
    CellInfo cell;
    MessagingOutcome outcome = ReadCellInfo(cell);
    // Report runs first, so a failure leaves every reference untouched.
    Report(action, outcome);
    if (outcome) return 0;
    // Each value of the cell is written as text into the reference at the same index.
    for (std::size_t i = 0; i < cell.size(); ++i) action.Assign(references[i], cell[i], VariableStore::kText);
    return 0;
}

// 201
int SendSmsAction(ActionCallReader& action) {
    Text number = action.NextText();
    // Only 1 asks for a status report.
    bool statusReport = action.NextInt() == 1;
    Text message = action.NextText();
    Report(action, SendSms(number, statusReport, message));
    return 0;
}

// The rows are matched by their number, not by their position, so 201 can sit before 294.
constexpr ActionRoutineEntry kPhoneActions[] = {
    {170, MakePhoneCallAction,
     {u"Make a phone call",
      u"number (text) · called party (text: the name shown for the call) · prompt (number: 1 asks the user before "
      u"dialling) · wait (number: 1 waits until the call has ended)",
      u"places the call; with wait, watches the call log once a second until the call has ended (at most an hour), "
      u"then brings the page to the front; a call log without entries, or one that cannot be read, ends the wait at "
      u"once",
      u"-801 \"Error loading Phone.dll!\\r\\n<the loader's text>\" 1.547; -804 \"Error loading PhoneMakeCall "
      u"function from Phone.dll!\\r\\n<the loader's text>\" 1.548; -804 \"Error loading <function> function from "
      u"Phone.dll!\\r\\n<the loader's text>\" 1.1213 (PhoneOpenCallLog), 1.1214 (PhoneCloseCallLog), 1.1215 "
      u"(PhoneSeekCallLog), 1.1216 (PhoneGetCallLogEntry, these four only with wait)"}},
    {201, SendSmsAction,
     {u"Send an SMS",
      u"number (text) · status report (number: 1 asks for one) · message (text)",
      u"sends the message as a text SMS to the number",
      u"-801 \"Unable to load sms.dll!\\r\\n<the loader's text>\" 1.608; -804 \"Unable to load function "
      u"'<function>' from sms.dll!\\r\\n<the loader's text>\" 1.609 (SmsOpen), 1.610 (SmsSendMessage), 1.611 "
      u"(SmsClose); -1 \"Unable to open SMS!\\r\\n<the SMS library's error text>\" 1.612; -1 \"Unable to send "
      u"SMS!\\r\\n<the SMS library's error text>\" 1.613 (also for a number of more than 255 characters, as an "
      u"invalid address)"}},
    {294, ReadCellInfoAction,
     {u"Read the serving cell's identity",
      u"reference for the country code · reference for the network code · reference for the location area code · "
      u"reference for the cell id · reference for the base station id · reference for the GPRS cell id · reference "
      u"for the GPRS base station id",
      u"asks the radio for the serving cell and writes its seven values into the references (a value the radio does "
      u"not give is empty; a country or network code that is missing or 0 comes from the current operator's "
      u"number); waits at most 60 seconds for each answer",
      u"-801 \"Error initializing ril.dll!\" 1.978; -804 \"Error loading rill.dll functions!\" 1.979; -1 \"The "
      u"driver is waiting for radio presence!\" 1.980; -1 \"Error initializing the driver!\" 1.981; -1 \"Error "
      u"making call to GetCellTowerInfo!\" 1.982; -1 \"Didn't receive information in a reasonable amount of "
      u"time!\" 1.985; -1 \"Error making call to FRIL_GetCurrentOperator!\" 1.983; -1 \"Error deinitializing the "
      u"driver!\" 1.984"}},
};

}  // namespace

// RegisterActionFamily registers the table's three numbers together with their routines and texts.
void RegisterPhoneActions() { RegisterActionFamily(kPhoneActions); }

}  // namespace wc
