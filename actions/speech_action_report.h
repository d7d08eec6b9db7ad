// The common ending of the speech actions: the speech client's answer in
// the run's error record, a failure under the action's own id followed by
// the client's.
#pragma once

#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"
#include "speech/speech_client.h"

namespace wc {

inline int ReportSpeechResult(ActionCallReader& action, const Text& result, const char16_t* prefix) {
    if (result.IsEmpty()) {
        action.Succeed();
        return 0;
    }
    SpeechClient& client = SpeechClientOf(ApplicationOf(action.Form()));
    action.Fail(client.ErrorCode(), result, Text(prefix) + u";" + client.ErrorId());
    return 0;
}

}  // namespace wc
