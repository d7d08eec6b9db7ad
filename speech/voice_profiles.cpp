// The voice-profile store: profile folder, file names and the profile
// parameter of the voice actions.
#include "speech/voice_profiles.h"

#include <filesystem>

#include "forms/form_speech.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"
#include "shell/application_state.h"
#include "speech/speech_client.h"

namespace wc {

Text ResolveVoiceProfileName(ActionCallReader& action, const Text& parameter) {
    constexpr std::u16string_view kPrefix = u"VPRF(";
    if (parameter.Left(static_cast<int>(kPrefix.size())).CompareNoCase(kPrefix) == 0) {
        // A literal: taken as written, only between the parentheses.
        const int inner = parameter.GetLength() - static_cast<int>(kPrefix.size()) - 1;
        if (inner < 0 || !parameter.EndsWith(u")")) return Text();
        return parameter.Mid(static_cast<int>(kPrefix.size()), inner);
    }
    return action.EvaluateText(parameter);
}

bool IsPlainProfileName(const Text& name) {
    return name.FindOneOf(u"\\/:*?\"<>|") < 0 && name != u"." && name != u"..";
}

Text VoiceProfileFolder(const ApplicationState& app) { return app.ProjectFolder + u"\\VoiceProfiles\\"; }

void CreateVoiceProfileFolder(const ApplicationState& app) {
    std::error_code ignored;
    std::filesystem::create_directory(ToHostPath(app.ProjectFolder + u"\\VoiceProfiles"), ignored);
}

Text VoiceProfileFilePath(ApplicationState& app, const Text& profile, std::u16string_view extension) {
    Text code = SpeechLanguageCode(SpeechClientOf(app).LanguageNumber());
    return VoiceProfileFolder(app) + profile + u"." + code + Text(extension);
}

Text ExistingProfileFile(const Text& path) {
    // The name is tested as written: no wildcard matching.
    std::error_code error;
    return std::filesystem::exists(ToHostPath(path), error) ? path : Text();
}

}  // namespace wc
