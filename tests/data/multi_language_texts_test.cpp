// Multi-language texts of MFMLV by record id or by type, per language.
#include "data/multi_language_texts.h"

#include "database_fixture.h"
#include "platform/message_box.h"

namespace wc {
namespace {

class MultiLanguageTextsTest : public test::DatabaseTest {
protected:
    // The rows hold language, type, record id and text in that order: for record 7 language 1 has
    // "yes", and for type 2 it has "start" and "stop".
    void SetUp() override {
        ASSERT_TRUE(connection_.Open(u"\\Main.WPR", u"", 1000, false));
        Run(connection_, u"Create Table MFMLV(MLVIDL Integer, MLVTYP Integer, MLVIDR Integer, MLVVAL Text)");
        Run(connection_, u"Insert Into MFMLV Values(1, 1, 7, 'yes'), (2, 1, 7, 'sim'), "
                         u"(1, 2, 8, 'start'), (1, 2, 9, 'stop'), (2, 2, 10, 'parar')");
        // Every message is recorded instead of shown, so the tests can check that successful reads
        // show none.
        previous_ = SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            shown_.push_back(text.ToUtf8());
            return kIdOk;
        });
    }
    void TearDown() override { SetMessageBoxHandler(previous_); }

    std::vector<std::string> Texts(Query& query) {
        std::vector<std::string> texts;
        // MoveFirst and then MoveNext until one returns false collect column 0 of each row.
        for (bool more = query.MoveFirst(); more; more = query.MoveNext()) texts.push_back(query.GetFieldText(0).ToUtf8());
        return texts;
    }

    DatabaseConnection connection_;
    MessageBoxHandler previous_;
    std::vector<std::string> shown_;
};

TEST_F(MultiLanguageTextsTest, ReadsOneTextPerLanguage) {
    Query query(&connection_);
    struct Case {
        int language;
        const char16_t* record;
        const char16_t* type;
        const char* text;
    };
    // Given both a record id and a type, the read goes by the record id. Given neither, it returns
    // "" without a match.
    const Case cases[] = {
        {1, u"7", u"", "yes"},  {2, u"7", u"", "sim"},   // the default and a second language
        {1, u"7", u"2", "yes"},                           // the record id wins over the type
        {1, u"", u"2", "start"},                          // the first text of the type
        {3, u"7", u"", ""},                               // a language without rows
        {1, u"", u"", ""},                                // nothing selected
        {1, u"7 Or 1=1", u"", ""},                        // no number: framed as a text, finds nothing
        {1, u"", u"2 Or 1=1", ""},
    };
    for (const Case& c : cases) {
        // The last argument is put before the table name: "" and "Main." reach the table, while
        // other prefixes make the read fail.
        EXPECT_EQ(ReadMultiLanguageText(query, c.language, c.record, c.type, u"").ToUtf8(), c.text)
            << c.language << " " << Text(c.record).ToUtf8();
    }
    EXPECT_TRUE(shown_.empty());
}

TEST_F(MultiLanguageTextsTest, OpensEveryTextOfAType) {
    Query query(&connection_);
    ASSERT_TRUE(OpenMultiLanguageTexts(query, 1, u"", u"2", u""));
    EXPECT_EQ(Texts(query), (std::vector<std::string>{"start", "stop"}));
    // Language 2 has a single row of type 2, "parar".
    ASSERT_TRUE(OpenMultiLanguageTexts(query, 2, u"", u"2", u"Main."));
    EXPECT_EQ(Texts(query), std::vector<std::string>{"parar"});
    ASSERT_TRUE(OpenMultiLanguageTexts(query, 1, u"", u"", u""));
    EXPECT_TRUE(Texts(query).empty());
    EXPECT_TRUE(shown_.empty());
}

TEST_F(MultiLanguageTextsTest, AFailedReadShowsTheConfigurationError) {
    Query query(&connection_);
    EXPECT_EQ(ReadMultiLanguageText(query, 1, u"7", u"", u"Missing."), u"");
    EXPECT_FALSE(OpenMultiLanguageTexts(query, 1, u"", u"2", u"Bad Prefix."));
    // Each of the two failed calls shows the same message once.
    EXPECT_EQ(shown_, std::vector<std::string>(2, "Error reading the configuration from the Data Base terminal!"));
}

}  // namespace
}  // namespace wc
