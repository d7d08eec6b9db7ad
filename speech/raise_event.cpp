// The raise-event routine and its translation of voice-word events.
#include "speech/raise_event.h"

#include "data/bound_statement.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "interpreter/actions.h"
#include "shell/application_of.h"
#include "speech/speech_client.h"

namespace wc {

namespace {

// "V_" + the word of the record id in the recognition language; the code as
// it is when the id names no row or the read fails. The id and the language
// are bound values, never part of the statement.
Text TranslateVoiceEvent(FormHost& form, const ActionCall& call, const Text& eventCode) {
    ApplicationState& app = ApplicationOf(form);
    const Text& prefix = call.context ? call.context->tablePrefix : form.TablePrefix();
    if (!app.ProjectConnection || !IsSafeIdentifier(prefix)) return eventCode;
    BoundStatement statement(app.ProjectConnection.get(),
                             u"Select MLVVAL From " + prefix + u"MFMLV Where MLVIDL=? And MLVIDR=?");
    if (!statement.IsReady()) return eventCode;
    bool failed = false;
    std::vector<std::vector<Text>> rows = statement.ReadRows(
        {IntToText(SpeechClientOf(app).LanguageNumber()), eventCode.Mid(2)}, &failed);
    if (failed || rows.empty() || rows[0].empty()) return eventCode;
    return u"V_" + rows[0][0];
}

}  // namespace

int RaiseEventAction(FormHost& form, const ActionCall& call, bool* cancelled, bool translate) {
    int cut = call.parameters.Find(u'\x02');
    Text target = cut < 0 ? call.parameters : call.parameters.Left(cut);
    Text eventCode;
    if (cut >= 0) {
        int end = call.parameters.Find(u'\x02', cut + 1);
        eventCode = end < 0 ? call.parameters.Mid(cut + 1) : call.parameters.Mid(cut + 1, end - cut - 1);
    }
    int controlId = FormHost::kFormControlId;
    if (target.Left(4) == u"CTRL") {
        controlId = TextToInt(target.Mid(5, target.GetLength() - 6));
    } else if (translate && eventCode.StartsWith(u"V_") && !eventCode.StartsWith(u"V_(")) {
        eventCode = TranslateVoiceEvent(form, call, eventCode);
    }
    return RunEventActions(form, form.PageId(), controlId, eventCode, cancelled, true) ? 1 : 0;
}

}  // namespace wc
