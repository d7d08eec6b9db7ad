// Reading the project settings into the application state.
#include "shell/project_settings.h"

#include <cmath>

#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Integer converts the read text with TextToInt, and the helpers below build on it, so every
// numeric setting goes through the same conversion.
int Integer(const SettingReader& read, std::u16string_view key) { return TextToInt(read(key)); }
// Flag accepts any non-zero number, while IsOne accepts exactly 1. A stored "2" is true for Flag
// and false for IsOne, so the two are not interchangeable.
bool Flag(const SettingReader& read, std::u16string_view key) { return Integer(read, key) != 0; }
bool IsOne(const SettingReader& read, std::u16string_view key) { return Integer(read, key) == 1; }
// Colours become the 32-bit reference that ParseColorText gives. The popup colours and the splash
// text background are kept as raw texts instead.
std::uint32_t Colour(const SettingReader& read, std::u16string_view key) { return ParseColorText(read(key)); }

void LoadKeyboardLook(SoftKeyboardLook& look, const SettingReader& read) {
    static constexpr std::u16string_view kCaptionKeys[] = {
        u"KB_BTN_OK",    u"KB_BTN_CANCEL", u"KB_BTN_SPACE", u"KB_BTN_CAPSLOCK",
        u"KB_BTN_SHIFT", u"KB_BTN_CLEAR",  u"KB_BTN_ENTER",
    };
    // The captions are read position by position from kCaptionKeys, so that table must follow the
    // order of keyCaptions.
    for (std::size_t i = 0; i < look.keyCaptions.size(); ++i) look.keyCaptions[i] = read(kCaptionKeys[i]);
    look.backColour = Colour(read, u"KB_BACK_COLOR");
    look.inputFont = read(u"KB_IPT_FONT");
    look.inputFontSize = Integer(read, u"KB_IPT_FSIZ");
    look.inputFontProperties = Integer(read, u"KB_IPT_FPROP");
    look.inputForeColour = Colour(read, u"KB_IPT_FCOLOR");
    look.inputBackColour = Colour(read, u"KB_IPT_BCOLOR");
    look.inputBorder = IsOne(read, u"KB_IPT_BORD");
    look.keyFont = read(u"KB_BTN_FONT");
    look.keyFontSize = Integer(read, u"KB_BTN_FSIZ");
    look.keyFontProperties = Integer(read, u"KB_BTN_FPROP");
    look.keyForeColour = Colour(read, u"KB_BTN_FCOLOR");
    look.keyBackColour = Colour(read, u"KB_BTN_BCOLOR");
    look.keyBorder = IsOne(read, u"KB_BTN_BORD");
    look.keyType = Integer(read, u"KB_BTN_TYPE");
    look.keyTransparencyMode = Integer(read, u"KB_BTN_TRANS_MODE");
    look.keyTransparencyColour = Colour(read, u"KB_BTN_TRANS_COLOR");
    // The images of the previous project go in any case.
    look.keyImage1.Empty();
    look.keyImage2.Empty();
    // The images depend on keyType: above 1 loads the first image, and exactly 4 also loads the
    // second. With keyType 3, for example, keyImage2 stays empty from the clearing above.
    if (look.keyType > 1) look.keyImage1 = read(u"KB_BTN_IMG1");
    if (look.keyType == 4) look.keyImage2 = read(u"KB_BTN_IMG2");
}

// Only a project that asks for its own popup look replaces the previous one.
void LoadPopupLook(PopupLook& look, const SettingReader& read) {
    // custom is stored even when it is not 1, so a project without its own look turns the flag off
    // while the previous look's fields stay as they were.
    look.custom = IsOne(read, u"POPUP_CUSTOM");
    if (!look.custom) return;
    look.font = read(u"POPUP_FONT");
    look.fontSize = Integer(read, u"POPUP_FONT_SIZE");
    look.fontProperties = Integer(read, u"POPUP_FONT_PROPERTIES");
    look.foreColour = read(u"POPUP_FONT_COLOR");
    look.backColour = read(u"POPUP_BACK_COLOR");
    look.selectedForeColour = read(u"POPUP_SEL_FONT_COLOR");
    look.selectedBackColour = read(u"POPUP_SEL_BACK_COLOR");
    look.width = Integer(read, u"POPUP_WIDTH");
    look.height = Integer(read, u"POPUP_HEIGHT");
}

}  // namespace

void LoadSpeechAndLanguageSettings(ApplicationState& app, const SettingReader& read) {
    app.SpeechOutputEnabled = Flag(read, u"Voice_TTS");
    app.SpeechRecognitionEnabled = Flag(read, u"Voice_ASR");
    int language = TextToInt(read(u"DEF_LANG"));
    // A language below 1, such as 0 or -2, becomes 1.
    app.DefaultLanguage = language < 1 ? 1 : language;
}

bool LoadProjectSettings(ApplicationState& app, const SettingReader& read) {
    Text keywordState = read(u"GLOBAL_KEYWORD_STATE");
    // Only a stored number that converts to 0 turns the global keyword state off; an empty setting
    // leaves it on.
    app.GlobalKeywordState = keywordState.IsEmpty() || TextToInt(keywordState) != 0;
    // SQL_INJECTION_OFF does not go into the state. It is handed back to the caller once both
    // looks are loaded.
    bool dataGuard = IsOne(read, u"SQL_INJECTION_OFF");
    app.SqlInjectionFlag = IsOne(read, u"SQL_INJECTION_ON");
    app.ProtectUnsyncedData = IsOne(read, u"UPDATE_PRJ_PROTECT_DATA");
    int keyMode = Integer(read, u"EVN_KEY");
    // Only 1 and 3 are kept; every other value, 0 included, becomes 2.
    app.KeyEventMode = (keyMode == 1 || keyMode == 3) ? keyMode : 2;
    app.DesignWidth = Integer(read, u"TER_TEDWDT");
    app.DesignHeight = Integer(read, u"TER_TEDHGT");
    app.DesignUpperBar = Integer(read, u"TER_TEDUPB");
    app.DesignLowerBar = Integer(read, u"TER_TEDLOB");
    app.RotationMode = Integer(read, u"ROT_MOD");
    int fontSizeMode = Integer(read, u"TER_TEDRTO");
    // Only -36 is rewritten, to -1; every other value passes through.
    app.FontSizeMode = fontSizeMode == -36 ? -1 : fontSizeMode;
    int fontResize = Integer(read, u"APP_RESIZE_FONT");
    // A stored 0 becomes 2; other values pass through unchanged.
    app.FontResizeMode = fontResize == 0 ? 2 : fontResize;
    // DEF_MOD 2 selects mode 1, and every other value gives 0.
    app.DefaultMode = Integer(read, u"DEF_MOD") == 2 ? 1 : 0;
    app.FillListsAtBuild = Flag(read, u"ALFCLR");
    app.BlockUnfilteredWrites = Flag(read, u"BLOCK_DEL_UP_NO_WHERE_ON");
    app.AllowUnfilteredWrites = Flag(read, u"BLOCK_DEL_UP_NO_WHERE_OFF");
    app.IdleTime = Integer(read, u"PRJ_IDLE_TIME");
    Text gpsUnit = read(u"GPS_UNIT");
    // A GPS_UNIT of n gives 10 to the power n-1. "6" gives 100000, the same as an empty setting,
    // and "3" gives 100.
    app.GpsUnit = gpsUnit.IsEmpty() ? 100000.0 : std::pow(10.0, TextToDouble(gpsUnit) - 1.0);
    app.ProductCode = read(u"QOR_PRODUCT_CODE");
    if (app.ProductCode.IsEmpty()) app.ProductCode = u"WC40";
    // The name-value count starts again at 0 for each project loaded.
    app.NameValueCount = 0;
    app.DecimalSeparator = read(u"DECIMAL_SEPARATOR");
    app.ThousandSeparator = read(u"THOUSAND_SEPARATOR");
    app.CurrencySymbol = read(u"CURRENCY_SYMBOL");
    Text places = read(u"CURRENCY_DECIMAL_PLACES");
    // An empty setting gives -1, which keeps a missing value apart from a stored 0.
    app.CurrencyDecimalPlaces = places.IsEmpty() ? -1 : TextToInt(places);
    int resize = Integer(read, u"APP_RESIZE");
    app.ResizeMode = (resize == 1 || resize == 3) ? resize : 2;
    // Image preloading is switched on whatever the project stores.
    app.PreLoadImages = true;

    // The looks come last. The popup look keeps the previous project's fields when this project
    // has no custom look.
    LoadKeyboardLook(app.KeyboardLook, read);
    LoadPopupLook(app.PopupListLook, read);
    return dataGuard;
}

std::optional<SplashSettings> ReadSplashSettings(const SettingReader& read) {
    SplashSettings splash;
    splash.image = read(u"PRJ_SPLASH");
    // Without an image nothing else is read: an empty PRJ_SPLASH alone means no splash.
    if (splash.image.IsEmpty()) return std::nullopt;
    splash.duration = Integer(read, u"PRJ_SPLASH_DUR");
    splash.transparencyMode = Integer(read, u"PRJ_SPLASH_TRANS_MODE");
    splash.transparencyColour = Colour(read, u"PRJ_SPLASH_TRANS_COLOR");
    splash.text = read(u"PRJ_SPLASH_TEXT");
    splash.fontName = read(u"PRJ_SPLASH_FNAME");
    splash.fontSize = Integer(read, u"PRJ_SPLASH_FSIZE");
    splash.fontProperties = Integer(read, u"PRJ_SPLASH_FPROPERTIES");
    splash.textColour = Colour(read, u"PRJ_SPLASH_FCOLOR");
    // The text background stays a text so the splash window can recognise "-1" as no background.
    splash.textBackColour = read(u"PRJ_SPLASH_TEXT_BCOLOR");
    splash.verticalAlignment = Integer(read, u"PRJ_SPLASH_VALIGN");
    splash.horizontalAlignment = Integer(read, u"PRJ_SPLASH_HALIGN");
    return splash;
}

}  // namespace wc
