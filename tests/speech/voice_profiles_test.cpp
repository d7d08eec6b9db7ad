// The voice-profile store: the profile parameter of the voice actions, the
// file names in the profile folder per recognition language, the names that
// stay inside that folder and the existence filter.
#include <gtest/gtest.h>

#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"
#include "speech/speech_fixture.h"
#include "speech/voice_profiles.h"

namespace wc {
namespace {

class VoiceProfilesTest : public test::SpeechTest {
protected:
    // Every case needs page 1 (240 by 320) because Resolve reads the parameter through that page's
    // form.
    VoiceProfilesTest() { Page(1, "P", 240, 320); }

    // Builds an action call whose parameter text is the given string, then resolves only the first
    // piece the reader returns.
    Text Resolve(const std::u16string& parameter) {
        Text name;
        WithPage([&](CMyFormDlg& form) {
            EventContext context;
            ActionCall call;
            call.parameters = Text(parameter);
            call.context = &context;
            ActionCallReader reader(form, call, ActionArgs());
            name = ResolveVoiceProfileName(reader, reader.NextPiece());
        });
        return name;
    }

    // The language number chosen here sets the code that VoiceProfileFilePath puts in the file
    // name.
    void StartLanguage(int language) {
        AsrSetup setup;
        setup.languageNumber = language;
        ASSERT_EQ(Client().InitializeAsr(std::move(setup)).ToUtf8(), "");
    }
};

TEST_F(VoiceProfilesTest, TheProfileParameterIsALiteralReferenceOrAnExpression) {
    app.ProjectVariables.Set(3, Text(u"Cleo"), true, VariableStore::kText);
    struct Case {
        const char16_t* parameter;
        const char* name;
    };
    // VPRF( is matched without regard to case, and its contents are taken as written without being
    // evaluated. A missing closing bracket or empty brackets give an empty name. Any other piece
    // is evaluated, so VAR(3) gives "Cleo" and a quoted literal loses its quotes.
    const Case cases[] = {
        {u"VPRF(Anna)", "Anna"},
        {u"vprf(Anna)", "Anna"},
        {u"VPRF(Anna", ""},
        {u"VPRF()", ""},
        {u"VPRF(", ""},
        {u"VPRF(\"A\" & VAR(3))", "\"A\" & VAR(3)"},
        {u"VAR(3)", "Cleo"},
        {u"\"Bob\"", "Bob"},
    };
    for (const Case& c : cases) EXPECT_EQ(Resolve(c.parameter).ToUtf8(), c.name) << Text(c.parameter).ToUtf8();
}

TEST_F(VoiceProfilesTest, ProfileFilesCarryTheRecognitionLanguageCode) {
    struct Case {
        int language;
        const char16_t* profile;
        std::u16string_view extension;
        const char* path;
    };
    // Languages 1, 5, 6, 3 and 2 give ENU, PTP, SPE, GED and FRF. Language 9 gives no code, which
    // leaves two dots in a row. The profile name is used exactly as given, spaces and empty name
    // included.
    const Case cases[] = {
        {1, u"Anna", kSpeakerProfileExtension, "\\demo\\VoiceProfiles\\Anna.ENU.WSA"},
        {5, u"Anna", kUserWordsExtension, "\\demo\\VoiceProfiles\\Anna.PTP.WUD"},
        {6, u"Anna", kProfileReportExtension, "\\demo\\VoiceProfiles\\Anna.SPE.TXT"},
        {9, u"Anna", kUserWordsExtension, "\\demo\\VoiceProfiles\\Anna..WUD"},
        {3, u"", kAcousticProfileExtension, "\\demo\\VoiceProfiles\\.GED.WEA"},
        {2, u" my Voice ", kFeatureProfileExtension, "\\demo\\VoiceProfiles\\ my Voice .FRF.WEF"},
    };
    for (const Case& c : cases) {
        StartLanguage(c.language);
        EXPECT_EQ(VoiceProfileFilePath(app, Text(c.profile), c.extension).ToUtf8(), c.path) << c.language;
    }
    EXPECT_EQ(VoiceProfileFolder(app).ToUtf8(), "\\demo\\VoiceProfiles\\");
}

TEST_F(VoiceProfilesTest, OnlyPlainFileNamesStayInsideTheProfileFolder) {
    // Dots and brackets inside a name are allowed, and so are an empty name and "..x".
    for (const char16_t* name : {u"Anna", u"", u"Anna Maria", u"a.b", u"..x", u"VPRF(x)"})
        EXPECT_TRUE(IsPlainProfileName(Text(name))) << Text(name).ToUtf8();
    // Path separators, a drive colon, a leading backslash, wildcards, and the bare names "." and
    // ".." are all rejected, since each could point outside the profile folder or match several
    // files.
    for (const char16_t* name : {u"..\\..\\Anna", u"sub/Anna", u"C:Anna", u"\\Anna", u"A*", u"A?", u".", u".."})
        EXPECT_FALSE(IsPlainProfileName(Text(name))) << Text(name).ToUtf8();
}

// ExistingProfileFile returns its argument unchanged when that exact file exists, and an empty
// Text otherwise. "*" is not expanded, so "A*" finds nothing even though Anna.ENU.WSA exists.
TEST_F(VoiceProfilesTest, AMissingFileIsHandedOnAsNoFile) {
    root.WriteFile("demo/VoiceProfiles/Anna.ENU.WSA", "x");
    EXPECT_EQ(ExistingProfileFile(u"\\demo\\VoiceProfiles\\Anna.ENU.WSA").ToUtf8(), "\\demo\\VoiceProfiles\\Anna.ENU.WSA");
    EXPECT_EQ(ExistingProfileFile(u"\\demo\\VoiceProfiles\\Anna.ENU.WEA").ToUtf8(), "");
    EXPECT_EQ(ExistingProfileFile(u"\\demo\\VoiceProfiles\\A*.ENU.WSA").ToUtf8(), "") << "no wildcard matching";
}

}  // namespace
}  // namespace wc
