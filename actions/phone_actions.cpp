// The phone of the device: 170 places a call and, when asked, waits for it
// to end (the page comes to the front again then); 294 reads the serving
// cell; 201 sends a text message. The phone libraries are loaded for one
// action and let go before it ends.
#include "actions/action_families.h"
#include "comms/device_messaging/phone_services.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

void Report(ActionCallReader& action, const MessagingOutcome& outcome) {
    if (outcome) action.Fail(outcome->code, outcome->message, outcome->errorId);
    else action.Succeed();
}

// 170
int MakePhoneCallAction(ActionCallReader& action) {
    Text number = action.NextText();
    Text calledParty = action.NextText();
    bool prompt = action.NextInt() == 1;
    bool wait = action.NextInt() == 1;
    Report(action, MakePhoneCall(number, calledParty, prompt, wait, [&action] { action.BringFormToFront(); }));
    return 0;
}

// 294: seven references, written only after the radio has been let go.
int ReadCellInfoAction(ActionCallReader& action) {
    Text references[7];
    for (Text& reference : references) reference = action.NextPiece();
    CellInfo cell;
    MessagingOutcome outcome = ReadCellInfo(cell);
    Report(action, outcome);
    if (outcome) return 0;
    for (std::size_t i = 0; i < cell.size(); ++i) action.Assign(references[i], cell[i], VariableStore::kText);
    return 0;
}

// 201
int SendSmsAction(ActionCallReader& action) {
    Text number = action.NextText();
    bool statusReport = action.NextInt() == 1;
    Text message = action.NextText();
    Report(action, SendSms(number, statusReport, message));
    return 0;
}

constexpr ActionRoutineEntry kPhoneActions[] = {
    {170, MakePhoneCallAction, LabelOnly(u"Make a phone call")},
    {201, SendSmsAction, LabelOnly(u"Send an SMS")},
    {294, ReadCellInfoAction, LabelOnly(u"Read the serving cell's identity")},
};

}  // namespace

void RegisterPhoneActions() { RegisterActionFamily(kPhoneActions); }

}  // namespace wc
