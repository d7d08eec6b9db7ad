// The voice-profile store: the folder VoiceProfiles of the project folder,
// one file set per profile and recognition language named
// <profile>.<language code>.<extension>, the profile parameter of the voice
// actions (a literal VPRF(name) or an expression) and the existence filter
// that hands a missing file to the speech client as no file at all.
//
// The voice actions only build these paths, test them and delete them; the
// recognition library and the training dialog read and write the files.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace wc {

class ActionCallReader;
class ApplicationState;

// The extensions of a profile's files.
inline constexpr std::u16string_view kSpeakerProfileExtension = u".WSA";
inline constexpr std::u16string_view kAcousticProfileExtension = u".WEA";
inline constexpr std::u16string_view kFeatureProfileExtension = u".WEF";
inline constexpr std::u16string_view kProfileReportExtension = u".TXT";
inline constexpr std::u16string_view kUserWordsExtension = u".WUD";
// The working files of a speaker-adaptation training: copies of .WSA, .WEA
// and .WEF, and the report saved as .TXT.
inline constexpr std::u16string_view kSpeakerTrainingExtension = u".TSA";
inline constexpr std::u16string_view kAcousticTrainingExtension = u".TEA";
inline constexpr std::u16string_view kFeatureTrainingExtension = u".TEF";
inline constexpr std::u16string_view kReportTrainingExtension = u".TMP";

// The profile name of a voice action's first parameter: the text inside a
// literal VPRF(name) (prefix compared without regard to case; "" when the
// closing parenthesis is missing), else the parameter's value as text.
Text ResolveVoiceProfileName(ActionCallReader& action, const Text& parameter);

// True when the name is a plain file name: no folder separator, drive colon
// or wildcard, and not "." or "..", so its files stay inside the profile
// folder. An empty name is plain (its files begin with the dot).
bool IsPlainProfileName(const Text& name);

// The project's voice-profile folder with its trailing backslash.
Text VoiceProfileFolder(const ApplicationState& app);
// Creates the profile folder when it is missing; a failure is left for the
// files' own writes to meet.
void CreateVoiceProfileFolder(const ApplicationState& app);
// folder + profile + "." + the speech client's current language code +
// extension. An unknown language gives an empty code (two dots in a row).
Text VoiceProfileFilePath(ApplicationState& app, const Text& profile, std::u16string_view extension);

// The path when a file exists there, else "".
Text ExistingProfileFile(const Text& path);

}  // namespace wc
