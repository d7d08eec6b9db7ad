// Recognition parameters, context loading with its slots emptied, and word
// selection by rule names.
#include "asr_fixture.h"

namespace {

using namespace speechtest;

// The parameter ids under which the scripted engine stores values in recParams and ctxParams; they
// also form the failing-call keys, such as "lh_CtxSetParam(id)".
constexpr std::uint32_t kFirstPassDistance = 0x195D6D2A;
constexpr std::uint32_t kExtraEventDetection = 0x1944ED08;
constexpr std::uint32_t kContextTrailingSilence = 0x16EF5416;
constexpr std::uint32_t kSecondTrailingSilence = 0x214C4D1A;
constexpr std::uint32_t kAccuracy = 0x154D5340;
constexpr std::uint32_t kNBest = 0x154D53EE;
constexpr std::uint32_t kSecondPassNBest = 0x154D5443;
constexpr std::uint32_t kBeamWidth = 0x17DF0963;

// An empty subclass that only gives these tests their own suite name over the shared fixture.
class AsrContext : public AsrTest {};

// given goes to IInitialize, automatic is what the engine reports as its automatic value, and
// expected is what ends up stored under id.
struct ParameterCase {
    const char* name;
    std::int32_t given;
    int automatic;  // -1: the engine has none
    std::uint32_t id;
    std::int32_t expected;
};

// An accuracy of 0 takes the automatic value, raised to 7500 from 7000 and to 5000 from 0, and
// kept at 50000. Accuracies of 60000 and 99 fall to 5000, while 100 is kept. A first pass of 20000
// falls to 7000 and -1 takes the automatic 9000, or 7000 without one. A beam of 10001 becomes 2500
// and 0 is kept. A second pass of 0 takes the automatic 8, or 5 without one.
TEST_F(AsrContext, ParametersTakeTheirAutomaticValuesAndBounds) {
    const ParameterCase cases[] = {
        {"accuracy from automatic 7000", 0, 7000, kAccuracy, 7500},
        {"accuracy from automatic 50000", 0, 50000, kAccuracy, 50000},
        {"accuracy from automatic 0", 0, 0, kAccuracy, 5000},
        {"accuracy above the range", 60000, -1, kAccuracy, 5000},
        {"accuracy below the range", 99, -1, kAccuracy, 5000},
        {"accuracy in the range", 100, -1, kAccuracy, 100},
        {"first pass above the range", 20000, -1, kFirstPassDistance, 7000},
        {"first pass at the top", 15000, -1, kFirstPassDistance, 15000},
        {"first pass automatic", -1, 9000, kFirstPassDistance, 9000},
        {"first pass without automatic", -1, -1, kFirstPassDistance, 7000},
        {"beam above the range", 10001, -1, kBeamWidth, 2500},
        {"beam zero", 0, -1, kBeamWidth, 0},
        {"second pass without automatic", 0, -1, kSecondPassNBest, 5},
        {"second pass automatic", 0, 8, kSecondPassNBest, 8},
    };
    // Each case shuts the library down and resets the engine, so earlier parameters and automatic
    // values are gone before IInitialize runs again.
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        asr.IUninitialize(0);
        engine->Reset();
        if (c.automatic >= 0) engine->automaticParams[c.id] = c.automatic;
        StartOptions options;
        // Only the option under test takes the case's value; the others keep the StartOptions
        // defaults.
        if (c.id == kAccuracy) options.accuracy = c.given;
        if (c.id == kFirstPassDistance) options.firstPassDistance = c.given;
        if (c.id == kBeamWidth) options.beamWidth = c.given;
        if (c.id == kSecondPassNBest) options.secondPassNBest = c.given;
        ASSERT_EQ(Start(options), "");
        // First pass distance is stored as a recognizer parameter and the others as context
        // parameters, so the value is read from the matching map.
        std::int32_t set = c.id == kFirstPassDistance ? engine->recParams[c.id] : engine->ctxParams[c.id];
        EXPECT_EQ(set, c.expected);
    }
}

// With default options the engine receives 800 and 400 for the two trailing silences, an n-best of
// 1, feature-extractor start enable 1 and speaker adaptation mode 0.
TEST_F(AsrContext, TrailingSilenceNBestAndStartEnable) {
    ASSERT_EQ(Start(), "");
    EXPECT_EQ(engine->ctxParams[kContextTrailingSilence], 800);
    EXPECT_EQ(engine->ctxParams[kSecondTrailingSilence], 400);
    EXPECT_EQ(engine->ctxParams[kNBest], 1);
    EXPECT_EQ(engine->fxParams[0], 1);
    EXPECT_EQ(engine->adaptMode, 0);
}

TEST_F(AsrContext, ExtraEventDetectionFollowsTheResultMode) {
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        asr.IUninitialize(0);
        engine->Reset();
        StartOptions options;
        options.resultMode = mode;
        ASSERT_EQ(Start(options), "");
        // Result mode 1 turns extra event detection off; modes 2 and 3 turn it on.
        EXPECT_EQ(engine->recParams[kExtraEventDetection], mode == 1 ? 0 : 1);
    }
}

TEST_F(AsrContext, EachParameterThatFailsGivesItsMessage) {
    // Builds the engine's key for a parameter call, such as "lh_RecSetParam(" followed by the id
    // and ")".
    auto param = [](const char* call, std::uint32_t id) { return std::string(call) + "(" + std::to_string(id) + ")"; };
    const std::pair<std::string, const char*> cases[] = {
        {"lh_RecSetAllAutomaticParams", "(1) Error setting parameters! Unable to set automatic parameters!"},
        {param("lh_RecSetParam", kFirstPassDistance), "(2) Error setting parameters! Unable to set First Pass Distance Approximation!"},
        {param("lh_RecSetParam", kExtraEventDetection), "(13) Error setting parameters! Unable to set Extra Event Detection!"},
        {param("lh_CtxSetParam", kContextTrailingSilence), "(3) Error setting parameters! Unable to set Context trailing silence!"},
        {param("lh_CtxSetParam", kSecondTrailingSilence),
         "(4) Error setting parameters! Unable to set Feature Extractor trailing silence!"},
        {param("lh_CtxSetParam", kAccuracy), "(6) Error setting parameters! Unable to set Context accuracy!"},
        {param("lh_CtxSetParam", kNBest), "(7) Error setting parameters! Unable to set Context MAXNBest!"},
        {param("lh_CtxSetParam", kSecondPassNBest), "(8) Error setting parameters! Unable to set Context MAXNBest Second Pass!"},
        {param("lh_CtxSetParam", kBeamWidth), "(9) Error setting parameters! Unable to set Context Initial Beam Width!"},
        {param("lh_FxSetParam", 0), "(10) Error setting parameters! Unable to set Feature Extractor start enable!"},
        {"lh_RecSetSpeakerAdaptMode", "(12) Error setting parameters! Unable to set Recognizer speaker adaptation mode!"},
    };
    // The number in parentheses names the step that failed, so each failing call maps to exactly
    // one message.
    for (const auto& [call, message] : cases) {
        SCOPED_TRACE(call);
        asr.IUninitialize(0);
        engine->Reset();
        engine->failures[call] = 1;
        EXPECT_EQ(Start(), message);
    }
    // An accuracy to be read from the engine that cannot be read.
    asr.IUninitialize(0);
    engine->Reset();
    StartOptions options;
    // Unlike the table cases, the reset engine has no automatic accuracy here, so asking for it
    // with 0 fails at step 5.
    options.accuracy = 0;
    EXPECT_EQ(Start(options), "(5) Error setting parameters! Unable to read automatic accuracy value!");
}

TEST_F(AsrContext, ALoadedContextStartsWithItsUserWordSlotsEmpty) {
    // Two of these rule names contain "_slot_", and the count of 2 below matches them; the fetched
    // rules are returned once.
    engine->SetRules({"<qor_grammar>", "<word_slot_STOP>", "<word_normal_STOP>", "<number_slot_12>"});
    ASSERT_EQ(Start(), "");
    EXPECT_EQ(engine->Calls("lh_BnfCtxSlotClear"), 2);
    EXPECT_EQ(engine->Calls("lh_BnfCtxReturnRules"), 1);
}

// occurrence is 1-based, so lh_RecAddCtx at 2 lets the first add succeed and fails the second.
TEST_F(AsrContext, SlotClearingFailuresGiveTheirMessages) {
    const FailingCall cases[] = {
        {"removed", "lh_RecRemoveCtx", 1, "(1) Error clearing user trained words slots! Unable to remove Context from Recognizer!"},
        {"interface", "lh_ObjHasInterface", 1,
         "(2) Error clearing user trained words slots! Unable to validate context support for BnfCtx interface!"},
        {"slots", "lh_BnfCtxFetchRules(4)", 1, "(4) Error clearing user trained words slots! Unable to fetch context rules!"},
        {"clear", "lh_BnfCtxSlotClear", 1, "(5) Error clearing user trained words slots! Unable to clear slot!"},
        {"added", "lh_RecAddCtx", 2, "(2) Error clearing user trained words slots! Unable to add Context to Recognizer!"},
    };
    for (const FailingCall& c : cases) {
        SCOPED_TRACE(c.name);
        asr.IUninitialize(0);
        engine->Reset();
        engine->SetRules({"<word_slot_STOP>"});
        engine->failAt[c.call] = c.occurrence;
        EXPECT_EQ(Start(), c.message);
    }
    asr.IUninitialize(0);
    engine->Reset();
    // Here the interface check itself succeeds but reports no support, which gives step 3 rather
    // than step 2.
    engine->bnfInterface = false;
    EXPECT_EQ(Start(), "(3) Error clearing user trained words slots! Context does not support BnfCtx interface!");
}

// A record with the given kind and every count, terminator and flag field zero or null.
ThreeStringRecord Word(const char16_t* word, std::int32_t kind = 1) {
    return ThreeStringRecord{word, kind, 0, nullptr, nullptr, 0, 0, 0};
}

struct SelectionCase {
    const char* name;
    std::vector<ThreeStringRecord> records;
    std::vector<std::string> active;  // the rules that must be on; every other rule of the context is off
};

TEST_F(AsrContext, WordRecordsBecomeTheirRulesAndTheSharedRulesTheyNeed) {
    // The records' numeric fields appear in the expected rule names, and the kind decides the
    // shared rules. Kind 4 needs number_0_99, kind 5 number_0_999, plus the decimal separator when
    // the last field is 1, and kind 7 needs number_0_9 and both letter rules. Kind 1 drops count
    // and terminators, so GO gives "<XGO_1_0_0_0_0X>".
    ThreeStringRecord ranged{u"PRICE", 4, 3, u"1", u"3", 1, 0, 0};
    ThreeStringRecord lettersAndDigits{u"CODE", 7, 0, nullptr, nullptr, 0, 3, 1};
    ThreeStringRecord withDecimal{u"WEIGHT", 5, 0, nullptr, nullptr, 0, 0, 1};
    ThreeStringRecord plainWithCount{u"GO", 1, 2, u"a", u"b", 1, 0, 0};
    const SelectionCase cases[] = {
        {"plain word", {Word(u"STOP")}, {"<XSTOP_1_0_0_0_0X>"}},
        {"numbers with a count and terminator", {ranged}, {"<XPRICE_4_3_1_3_1_0_0_0X>", "<number_0_99>"}},
        {"letters and digits", {lettersAndDigits},
         {"<XCODE_7_0_3_1_1X>", "<number_0_9>", "<YletterY>", "<Yletter_alliasY>"}},
        {"decimal separator", {withDecimal}, {"<XWEIGHT_5_0_0_0_1X>", "<number_0_999>", "<Zdecimal_separatorZ>"}},
        {"plain word ignores count and terminator", {plainWithCount}, {"<XGO_1_0_0_0_0X>"}},
        {"shared rule once", {Word(u"A", 5), Word(u"B", 5)}, {"<XA_5_0_0_0_0X>", "<XB_5_0_0_0_0X>", "<number_0_999>"}},
        {"no records", {}, {}},
    };
    // Every listed rule is reloaded for each case, so the check below also proves that every rule
    // not named is off; "<qor_grammar>" is expected on in every case, even with no records.
    const std::initializer_list<std::string> context{
        "<qor_grammar>",      "<XSTOP_1_0_0_0_0X>",     "<XPRICE_4_3_1_3_1_0_0_0X>", "<XCODE_7_0_3_1_1X>",
        "<XWEIGHT_5_0_0_0_1X>", "<XGO_1_0_0_0_0X>",     "<XA_5_0_0_0_0X>",           "<XB_5_0_0_0_0X>",
        "<number_0_999>",     "<number_0_99>",          "<number_0_19>",             "<number_0_9>",
        "<YletterY>",         "<Yletter_alliasY>",      "<Zdecimal_separatorZ>",     "<word_slot_STOP>"};
    ASSERT_EQ(Start(), "");
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine->SetRules(context);
        EXPECT_EQ(TextOf(asr.ISelectWords(0, c.records.data(), static_cast<std::int32_t>(c.records.size()), 5000)), "");
        for (const std::string& rule : context) {
            bool expected = rule == "<qor_grammar>";
            for (const std::string& active : c.active) expected = expected || active == rule;
            EXPECT_EQ(engine->IsActive(rule), expected) << rule;
        }
    }
}

TEST_F(AsrContext, RuleActivationFailuresGiveTheirMessages) {
    ASSERT_EQ(Start(), "");
    const FailingCall cases[] = {
        {"removed", "lh_RecRemoveCtx", 1, "(1) Error activating rules! Unable to remove Context from Recognizer!"},
        {"interface", "lh_ObjHasInterface", 1, "(2) Error activating rules! Unable to valide Context support for BNF Ctx interface!"},
        {"rules", "lh_BnfCtxFetchRules(2)", 1, "(4) Error activating rules! Unable to fetch rules!"},
        {"added", "lh_RecAddCtx", 1, "(5) Error activating rules! Unable to add Context to Recognizer!"},
    };
    for (const FailingCall& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the counts restarts occurrence counting while keeping the loaded context, so
        // occurrence 1 means the first call inside this ISelectWords.
        engine->failAt.clear();
        engine->callCounts.clear();
        engine->failAt[c.call] = c.occurrence;
        ThreeStringRecord word = Word(u"STOP");
        EXPECT_EQ(TextOf(asr.ISelectWords(0, &word, 1, 0)), c.message);
    }
}

TEST_F(AsrContext, NormalRulesStayOnUnlessATrainedWordReplacesThem) {
    // The trained-word list comes from the dictionary applied with the normal flag clear.
    std::ofstream(folder / "user.WUD") << " STOP \t2\ts t aa p\n";
    const std::initializer_list<std::string> context{"<qor_grammar>", "<word_normal_STOP>", "<word_normal_GO>",
                                                     "<Znormal_decimal_separatorZ_comma>", "<word_slot_STOP>",
                                                     "<word_normalSTOP>"};
    engine->SetRules(context);
    ASSERT_EQ(Start(), "");
    ThreeStringRecord word = Word(u"YES");
    ASSERT_EQ(TextOf(asr.ISelectWords(0, &word, 1, 0)), "");
    EXPECT_TRUE(engine->IsActive("<word_normal_STOP>"));
    EXPECT_TRUE(engine->IsActive("<Znormal_decimal_separatorZ_comma>"));
    EXPECT_FALSE(engine->IsActive("<word_slot_STOP>")) << "a slot rule is neither given nor normal";
    EXPECT_FALSE(engine->IsActive("<word_normalSTOP>")) << "not a tag of the group";

    // Applying the profile makes STOP a trained word, so its normal rule goes off while GO's rule
    // and the normal decimal separator stay on.
    ASSERT_EQ(TextOf(asr.IUSW_ApplyProfile(0, Path("user.WUD").c_str(), 0)), "");
    ASSERT_EQ(TextOf(asr.ISelectWords(0, &word, 1, 0)), "");
    EXPECT_FALSE(engine->IsActive("<word_normal_STOP>"));
    EXPECT_TRUE(engine->IsActive("<word_normal_GO>"));
    EXPECT_TRUE(engine->IsActive("<Znormal_decimal_separatorZ_comma>"));
}

}  // namespace
