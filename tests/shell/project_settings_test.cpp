// Turning the project's MFTER settings into application-state values.
#include "shell/project_settings.h"

#include <map>

#include <gtest/gtest.h>

#include "shell/application_state.h"
#include "support/text_printer.h"

namespace wc {
namespace {

// Wraps a map in a SettingReader. A missing key gives an empty Text, which is how the "empty"
// cases are written. The map is moved into the lambda, so the reader does not depend on its
// argument.
SettingReader ReaderOf(std::map<std::u16string, std::u16string> settings) {
    return [settings = std::move(settings)](std::u16string_view key) {
        auto it = settings.find(std::u16string(key));
        return it == settings.end() ? Text() : Text(it->second);
    };
}

TEST(ProjectSettingsTest, StoredTextsBecomeValuesByTheirRules) {
    // Worked cases: DEF_LANG empty and "0" both give 1 while "02" gives 2; SQL_INJECTION_ON "2"
    // counts as off because only "1" is on; ALFCLR counts as on for any non-zero value.
    struct Case {
        const char* name;
        std::map<std::u16string, std::u16string> settings;
        std::function<void(const ApplicationState&)> check;
    } cases[] = {
        {"DEF_LANG empty", {}, [](auto& a) { EXPECT_EQ(a.DefaultLanguage, 1); }},
        {"DEF_LANG 0", {{u"DEF_LANG", u"0"}}, [](auto& a) { EXPECT_EQ(a.DefaultLanguage, 1); }},
        {"DEF_LANG 02", {{u"DEF_LANG", u"02"}}, [](auto& a) { EXPECT_EQ(a.DefaultLanguage, 2); }},
        {"EVN_KEY 5", {{u"EVN_KEY", u"5"}}, [](auto& a) { EXPECT_EQ(a.KeyEventMode, 2); }},
        {"EVN_KEY 3", {{u"EVN_KEY", u"3"}}, [](auto& a) { EXPECT_EQ(a.KeyEventMode, 3); }},
        {"APP_RESIZE_FONT 0", {{u"APP_RESIZE_FONT", u"0"}}, [](auto& a) { EXPECT_EQ(a.FontResizeMode, 2); }},
        {"TER_TEDRTO -36", {{u"TER_TEDRTO", u"-36"}}, [](auto& a) { EXPECT_EQ(a.FontSizeMode, -1); }},
        {"TER_TEDRTO -2", {{u"TER_TEDRTO", u"-2"}}, [](auto& a) { EXPECT_EQ(a.FontSizeMode, -2); }},
        {"CURRENCY_DECIMAL_PLACES empty", {}, [](auto& a) { EXPECT_EQ(a.CurrencyDecimalPlaces, -1); }},
        {"CURRENCY_DECIMAL_PLACES 0", {{u"CURRENCY_DECIMAL_PLACES", u"0"}},
         [](auto& a) { EXPECT_EQ(a.CurrencyDecimalPlaces, 0); }},
        {"GPS_UNIT empty", {}, [](auto& a) { EXPECT_DOUBLE_EQ(a.GpsUnit, 100000.0); }},
        {"GPS_UNIT 3", {{u"GPS_UNIT", u"3"}}, [](auto& a) { EXPECT_DOUBLE_EQ(a.GpsUnit, 100.0); }},
        {"keyword state empty is on", {}, [](auto& a) { EXPECT_TRUE(a.GlobalKeywordState); }},
        {"keyword state 0 is off", {{u"GLOBAL_KEYWORD_STATE", u"0"}},
         [](auto& a) { EXPECT_FALSE(a.GlobalKeywordState); }},
        {"product code empty", {}, [](auto& a) { EXPECT_EQ(a.ProductCode, u"WC40"); }},
        {"product code set", {{u"QOR_PRODUCT_CODE", u"WX99"}}, [](auto& a) { EXPECT_EQ(a.ProductCode, u"WX99"); }},
        {"DEF_MOD 2", {{u"DEF_MOD", u"2"}}, [](auto& a) { EXPECT_EQ(a.DefaultMode, 1); }},
        {"DEF_MOD 1", {{u"DEF_MOD", u"1"}}, [](auto& a) { EXPECT_EQ(a.DefaultMode, 0); }},
        {"APP_RESIZE 0", {{u"APP_RESIZE", u"0"}}, [](auto& a) { EXPECT_EQ(a.ResizeMode, 2); }},
        {"APP_RESIZE 3", {{u"APP_RESIZE", u"3"}}, [](auto& a) { EXPECT_EQ(a.ResizeMode, 3); }},
        {"SQL_INJECTION_ON 2 is not 1", {{u"SQL_INJECTION_ON", u"2"}},
         [](auto& a) { EXPECT_FALSE(a.SqlInjectionFlag); }},
        {"ALFCLR any non-zero", {{u"ALFCLR", u"7"}}, [](auto& a) { EXPECT_TRUE(a.FillListsAtBuild); }},
    };
    for (const Case& c : cases) {
        ApplicationState app;
        app.NameValueCount = 4;
        SettingReader read = ReaderOf(c.settings);
        LoadSpeechAndLanguageSettings(app, read);
        LoadProjectSettings(app, read);
        SCOPED_TRACE(c.name);
        c.check(app);
        EXPECT_EQ(app.NameValueCount, 0);
        EXPECT_EQ(app.NameValueCapacity, 10);
    }
}

TEST(ProjectSettingsTest, DataGuardFollowsSqlInjectionOff) {
    ApplicationState app;
    // The return value says whether the data guard is on: true for SQL_INJECTION_OFF "1", false
    // when it is absent, even on the same app.
    EXPECT_TRUE(LoadProjectSettings(app, ReaderOf({{u"SQL_INJECTION_OFF", u"1"}})));
    EXPECT_FALSE(LoadProjectSettings(app, ReaderOf({})));
}

TEST(ProjectSettingsTest, PopupLookStaysUnlessTheProjectHasItsOwn) {
    ApplicationState app;
    LoadProjectSettings(app, ReaderOf({{u"POPUP_CUSTOM", u"1"}, {u"POPUP_FONT", u"Arial"}, {u"POPUP_WIDTH", u"200"}}));
    EXPECT_EQ(app.PopupListLook.font, u"Arial");
    // A load without POPUP_CUSTOM turns custom off but keeps the earlier font and width, and
    // ignores its own POPUP_FONT.
    LoadProjectSettings(app, ReaderOf({{u"POPUP_FONT", u"Courier New"}}));
    EXPECT_FALSE(app.PopupListLook.custom);
    EXPECT_EQ(app.PopupListLook.font, u"Arial");
    EXPECT_EQ(app.PopupListLook.width, 200);
}

TEST(ProjectSettingsTest, KeyImagesAreReadOnlyForImageKeys) {
    ApplicationState app;
    std::map<std::u16string, std::u16string> settings = {
        {u"KB_BTN_IMG1", u"key1.png"}, {u"KB_BTN_IMG2", u"key2.png"}, {u"KB_BACK_COLOR", u"255000000"}};
    // With no KB_BTN_TYPE no key image is read; type "2" reads only the first image, and type "4"
    // also reads the second.
    LoadProjectSettings(app, ReaderOf(settings));
    EXPECT_EQ(app.KeyboardLook.keyImage1, u"");
    EXPECT_EQ(app.KeyboardLook.backColour, 0xFFu);   // red in the device's colour order
    settings[u"KB_BTN_TYPE"] = u"2";
    LoadProjectSettings(app, ReaderOf(settings));
    EXPECT_EQ(app.KeyboardLook.keyImage1, u"key1.png");
    EXPECT_EQ(app.KeyboardLook.keyImage2, u"");
    settings[u"KB_BTN_TYPE"] = u"4";
    LoadProjectSettings(app, ReaderOf(settings));
    EXPECT_EQ(app.KeyboardLook.keyImage2, u"key2.png");
}

TEST(ProjectSettingsTest, SplashOnlyWithAnImage) {
    // Without PRJ_SPLASH there are no splash settings at all, even when a duration is given.
    EXPECT_FALSE(ReadSplashSettings(ReaderOf({{u"PRJ_SPLASH_DUR", u"500"}})));
    auto splash = ReadSplashSettings(ReaderOf({{u"PRJ_SPLASH", u"splash.png"}, {u"PRJ_SPLASH_DUR", u"500"},
                                               {u"PRJ_SPLASH_TEXT_BCOLOR", u"-1"}}));
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->duration, 500);
    // The text background colour stays as the stored text "-1" and is not parsed.
    EXPECT_EQ(splash->textBackColour, u"-1");
}

}  // namespace
}  // namespace wc
