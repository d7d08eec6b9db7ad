// The project settings that opening a project reads from the MFTER table of
// its definition database into the application state, with the rules that
// turn stored texts into values (empty DEF_LANG gives "1", EVN_KEY other
// than 1 and 3 gives 2 ...), and the splash settings of the project.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/text.h"

namespace wc {

class ApplicationState;

// Reads one MFTER setting of the project; "" when it is missing.
using SettingReader = std::function<Text(std::u16string_view key)>;

// The settings read before the sub-projects are known: the two speech
// switches and the default language.
void LoadSpeechAndLanguageSettings(ApplicationState& app, const SettingReader& read);

// Every other setting, then the soft-keyboard look and the popup look.
// Returns the injection guard of the project's data connection.
bool LoadProjectSettings(ApplicationState& app, const SettingReader& read);

struct SplashSettings {
    Text image;                          // PRJ_SPLASH
    int duration = 0;                    // PRJ_SPLASH_DUR, milliseconds
    int transparencyMode = 0;            // PRJ_SPLASH_TRANS_MODE
    std::uint32_t transparencyColour = 0;
    Text text;                           // PRJ_SPLASH_TEXT, still to be evaluated
    Text fontName;
    int fontSize = 0;
    int fontProperties = 0;
    std::uint32_t textColour = 0;
    Text textBackColour;                 // a colour text, "-1" for none
    int verticalAlignment = 0;           // 1 top, 3 bottom, else centre
    int horizontalAlignment = 0;         // 1 left, 3 right, else centre
};

// The splash settings, or nullopt when PRJ_SPLASH is empty (no splash).
std::optional<SplashSettings> ReadSplashSettings(const SettingReader& read);

}  // namespace wc
