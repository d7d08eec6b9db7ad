// The template reader: grammar, bodies, evaluation, placeholders, aliases,
// encodings, replayed blocks and the command trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/code_pages.h"
#include "foundation/text_file_reader.h"
#include "printing/engine/print_job.h"
#include "support/temp_root.h"

namespace wc {
namespace {

struct ReadResult {
    std::string name;
    std::vector<std::string> parameters;
    std::string body;
};

std::string Utf8(const Text& text) { return text.ToUtf8(); }

class TemplateReaderTest : public ::testing::Test {
protected:
    // Writes the template bytes and opens them as a pass does.
    void Open(const std::string& bytes) {
        std::ofstream(root_.path() / "t.txt", std::ios::binary) << bytes;
        reader_ = std::make_unique<TextFileReader>(500);
        ASSERT_TRUE(reader_->Open(u"\\t.txt"));
        job_->templateReader = reader_.get();
    }
    // Every command the reader gives until it returns 0.
    std::vector<ReadResult> ReadAll() {
        std::vector<ReadResult> out;
        TemplateCommand command;
        while (job_->ReadCommand(command) == 1) {
            ReadResult r{Utf8(command.name), {}, Utf8(command.body)};
            for (int i = 0; i < command.count; ++i) r.parameters.push_back(Utf8(command.parameters[i]));
            out.push_back(r);
            if (out.size() > 100) break;
        }
        return out;
    }

    test::TempRoot root_;
    std::unique_ptr<TextFileReader> reader_;
    std::unique_ptr<PrintJob> job_ = std::make_unique<PrintJob>();
};

struct GrammarCase {
    const char* label;
    std::string templateText;
    int commands;  // commands read before the reader returns 0
    std::string name;
    std::vector<std::string> parameters;
    std::string body;
};

TEST_F(TemplateReaderTest, GrammarTable) {
    const GrammarCase cases[] = {
        {"no command at all", "just text\r\nno command", 0, "", {}, ""},
        {"bare name", "x <AB> y", 1, "AB", {}, ""},
        {"three-letter name", "<ABC>", 0, "", {}, ""},
        {"one-letter name", "<A>", 0, "", {}, ""},
        {"tab after name", "<AB\tx>", 0, "", {}, ""},
        {"blank after open", "< AB>", 0, "", {}, ""},
        {"blanks separate like one", "<AB x   y >", 1, "AB", {"x", "y"}, ""},
        {"empty quoted counts", "<AB \"\">", 1, "AB", {""}, ""},
        {"double quotes keep blanks", "<AB \"it's here\">", 1, "AB", {"it's here"}, ""},
        {"apostrophes hold quotes", "<AB 'say \"hi\"'>", 1, "AB", {"say \"hi\""}, ""},
        {"comma does not separate", "<AB 10,20>", 1, "AB", {"10,20"}, ""},
        {"group inside parameter", "<AB x<MM1>y>", 1, "AB", {"x<MM1>y"}, ""},
        {"text then quote joins", "<AB ab\"cd\">", 1, "AB", {"abcd"}, ""},
        {"quote then text splits", "<AB \"ab\"cd>", 1, "AB", {"ab", "cd"}, ""},
        {"closing command", "</LP>", 1, "/LP", {}, ""},
        {"lower-case body command", "<ct>Hello</CT>", 1, "ct", {}, "Hello"},
        {"lower-case closing tag", "<ct>Hello</ct>", 0, "", {}, ""},
        {"body ends at first open", "<CT>a<b</CT>", 0, "", {}, ""},
        {"SQ open inside quotes", "<SQ 1>\"a<b\"</SQ>", 1, "SQ", {"1"}, "a<b"},
        {"SQ open inside apostrophes", "<SQ 1>'a<b'</SQ>", 0, "", {}, ""},
        {"unterminated quote", "<AB \"open", 0, "", {}, ""},
        {"IM with five has a body", "<IM 1 2 3 4 5>\"x.bmp\"</IM>", 1, "IM", {"1", "2", "3", "4", "5"}, "x.bmp"},
        {"IM with six evaluates p0", "<IM \"y.bmp\" 1 2 3 4 5>", 1, "IM", {"1", "2", "3", "4", "5"}, "y.bmp"},
        {"IM with four has no body", "<IM 1 2 3 4>", 1, "IM", {"1", "2", "3", "4"}, ""},
        {"S1 alias", "<S1 \"SELECT A FROM T\">", 1, "SQ", {"1"}, "SELECT A FROM T"},
        {"S2 alias", "<S2 4 \"SELECT A FROM T\">", 1, "SQ", {"2", "4"}, "SELECT A FROM T"},
        {"S3 without parameters", "<S3>", 1, "SQ", {}, ""},
        {"DT alias", "<DT>", 1, "LP", {"2"}, ""},
        {"D2 alias", "<D2 5>", 1, "LP", {"3", "5"}, ""},
        {"PD gets 2", "<PD>", 1, "PD", {"2"}, ""},
        {"PD 1 unchanged", "<PD 1>", 1, "PD", {"1"}, ""},
        {"/DT alias", "<ab></DT>", 2, "/LP", {}, ""},
        {"/D2 alias", "<ab></d2>", 2, "/LP", {}, ""},
        {"lower-case alias", "<s2 4 \"SELECT A FROM T\">", 1, "SQ", {"2", "4"}, "SELECT A FROM T"},
        {"mixed-case alias", "<dT>", 1, "LP", {"2"}, ""},
        {"mixed-case image body", "<iM 1 2 3 4 5>\"x.bmp\"</IM>", 1, "iM", {"1", "2", "3", "4", "5"}, "x.bmp"},
    };
    for (const GrammarCase& c : cases) {
        SCOPED_TRACE(c.label);
        job_ = std::make_unique<PrintJob>();
        Open(c.templateText);
        const std::vector<ReadResult> read = ReadAll();
        ASSERT_EQ(static_cast<int>(read.size()), c.commands);
        if (c.commands == 0) continue;
        EXPECT_EQ(read.back().name, c.name);
        EXPECT_EQ(read.back().parameters, c.parameters);
        EXPECT_EQ(read.back().body, c.body);
    }
}

TEST_F(TemplateReaderTest, BodiesWithoutFormLoseTheirQuotesAndTakePlaceholders) {
    job_->docNumber = u"42";
    job_->mmValues[7] = u"seven";
    Open("<NC>\"A\"B\"</NC>"
         "<SQ 1>\"SELECT [<NUM>] [<MM7>] [<RVAR7>] [<RVAR(7)>] [<MM07>] [<mm7>] [<MM100>]\"</SQ>");
    const std::vector<ReadResult> read = ReadAll();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].body, "AB");
    EXPECT_EQ(read[1].body, "SELECT 42 seven seven seven [<MM07>] [<mm7>] [<MM100>]");
}

TEST_F(TemplateReaderTest, BodiesWithAFormAreEvaluatedThenReplaced) {
    job_->docNumber = u"17";
    job_->docExr = u"2026";
    job_->printerTypeCode = -21;
    std::vector<std::string> seen;
    job_->evaluateExpression = [&seen](const Text& expression) {
        seen.push_back(expression.ToUtf8());
        Text value = expression;
        value.Replace(u"\"", u"");
        return value + u"!";
    };
    Open("<SQ 1>\"N=[<NUM>] E=[<EXR>] P=[<PRINTER_TYPE>]\"</SQ><CT>\"kept\"</CT>");
    const std::vector<ReadResult> read = ReadAll();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].body, "N=17 E=2026 P=-21!");
    EXPECT_EQ(read[1].body, "\"kept\"");  // CT bodies are never evaluated
    EXPECT_EQ(seen, std::vector<std::string>{"\"N=[<NUM>] E=[<EXR>] P=[<PRINTER_TYPE>]\""});
}

TEST_F(TemplateReaderTest, MemoryValuesInsertedAreReplacedByLaterNumbers) {
    job_->mmValues[1] = u"[<MM2>]";
    job_->mmValues[2] = u"two";
    job_->mmValues[3] = u"[<MM0>]";
    EXPECT_EQ(job_->ReplaceDocumentPlaceholders(u"[<MM1>]|[<MM3>]").ToUtf8(), "two|[<MM0>]");
}

TEST_F(TemplateReaderTest, SwitchedOffOutputLeavesBodiesAsReadButSixParameterImagesEvaluate) {
    job_->outputEnabled = 0;
    job_->docNumber = u"9";
    Open("<NC>\"A\"</NC><IM \"[<NUM>].bmp\" 1 2 3 4 5>");
    const std::vector<ReadResult> read = ReadAll();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].body, "\"A\"");
    EXPECT_EQ(read[1].body, "9.bmp");
}

TEST_F(TemplateReaderTest, DfTracesLaterCommandsAsUtf16InsideTheDeviceRoot) {
    Open("<DF>\"\\trace.txt\"</DF><LN 1 2 3 4><S1 \"SELECT 1\"><DF>\"\"</DF><LN 5>");
    const std::vector<ReadResult> read = ReadAll();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].name, "LN");
    EXPECT_EQ(job_->traceOn, 0);
    std::ifstream in(root_.path() / "trace.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string expected;
    for (char ch : std::string("LN:1:2:3:4:\r\n\r\n\r\nSQ:1:\r\nSELECT 1\r\n\r\n")) {
        expected.push_back(ch);
        expected.push_back('\0');
    }
    EXPECT_EQ(bytes, expected);
}

TEST_F(TemplateReaderTest, DfNameThatClimbsStaysInsideTheRoot) {
    Open("<DF>\"..\\..\\escaped.txt\"</DF><LN 1>");
    ASSERT_EQ(ReadAll().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(root_.path() / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(root_.path().parent_path() / "escaped.txt"));
}

TEST_F(TemplateReaderTest, ParameterLimit) {
    std::string sixty = "<AB";
    for (int i = 0; i < 60; ++i) sixty += " p" + std::to_string(i);
    Open(sixty + " ><CD>");
    std::vector<ReadResult> read = ReadAll();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].parameters.size(), 60u);
    EXPECT_EQ(read[0].parameters[59], "p59");

    job_ = std::make_unique<PrintJob>();
    Open(sixty + " p60><CD>");
    EXPECT_TRUE(ReadAll().empty());  // a 61st parameter is never stored
}

TEST_F(TemplateReaderTest, LongParametersAndBodiesAreReturnedWhole) {
    const std::string longText(20000, 'x');
    Open("<AB " + longText + "><CT>" + longText + "</CT>");
    const std::vector<ReadResult> read = ReadAll();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].parameters[0], longText);
    EXPECT_EQ(read[1].body, longText);
}

TEST_F(TemplateReaderTest, Encodings) {
    // UTF-16LE with its mark goes to the wide reader.
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : std::u16string(u"<AB \u20ACx>")) {
        utf16.push_back(static_cast<char>(unit & 0xFF));
        utf16.push_back(static_cast<char>(unit >> 8));
    }
    Open(utf16);
    std::vector<ReadResult> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].parameters[0], "\u20ACx");

    // UTF-8 with its mark is decoded; without it the bytes are ANSI.
    job_ = std::make_unique<PrintJob>();
    Open("\xEF\xBB\xBF<AB \xC3\xA9>");
    read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].parameters[0], "\u00E9");

    job_ = std::make_unique<PrintJob>();
    Open("<AB \xC3\xA9\x80>");
    read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].parameters[0], "\u00C3\u00A9\u20AC");
}

TEST_F(TemplateReaderTest, NarrowTemplatesFollowTheCodePageSetBetweenReads) {
    struct CodePageScope {
        std::string before = AnsiCodePage();
        ~CodePageScope() { SetAnsiCodePage(before); }
    } scope;
    struct Case {
        const char* codePage;
        const char* expected;
    };
    const Case cases[] = {
        {"WINDOWS-1251", "\u0402\u0439"}, {"WINDOWS-1252", "\u20AC\u00E9"}, {"WINDOWS-1251", "\u0402\u0439"}};
    // One job for every read: a code page it has seen before is not kept.
    for (const Case& c : cases) {
        SetAnsiCodePage(c.codePage);
        Open("<AB \x80\xE9>");
        const std::vector<ReadResult> read = ReadAll();
        ASSERT_EQ(read.size(), 1u) << c.codePage;
        EXPECT_EQ(read[0].parameters[0], c.expected) << c.codePage;
    }
}

TEST_F(TemplateReaderTest, ReplayedLoopFeedsInnerCollectorsAndEndsWithZero) {
    job_->loopText[2] = u"<AB 1>";
    job_->loopLine[2] = 0;
    job_->loopCollecting[5] = 1;
    job_->loopCollecting[1] = 1;  // an inner loop with a smaller number captures too
    Open("<FL>");
    std::vector<ReadResult> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "AB");
    EXPECT_EQ(job_->loopText[5].ToUtf8(), "<AB 1>");
    EXPECT_EQ(job_->loopText[1].ToUtf8(), "<AB 1>");
    EXPECT_EQ(job_->loopLine[2], 6);

    // Replay over: the file delivers again and collectors capture it.
    job_->loopLine[2] = -1;
    job_->headerText = u"<HD>";
    job_->collectingFooter = 1;
    read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "FL");
    EXPECT_EQ(job_->footerText.ToUtf8(), "<FL>");
    EXPECT_EQ(job_->loopText[5].ToUtf8(), "<AB 1><FL>");
}

TEST_F(TemplateReaderTest, HeaderReplayCapturesNothing) {
    job_->headerText = u"<HD 1>";
    job_->headerLine = 0;
    job_->loopCollecting[0] = 1;
    Open("");
    TemplateCommand command;
    ASSERT_EQ(job_->ReadCommand(command), 1);
    EXPECT_EQ(command.name.ToUtf8(), "HD");
    EXPECT_EQ(job_->ReadCommand(command), 0);
    EXPECT_TRUE(job_->loopText[0].IsEmpty());
}

// Everything a read leaves in the caller's command, the slots past the count
// included: a replay that reuses what it parsed before must leave the same.
struct CommandState {
    std::string name;
    int count = 0;
    std::vector<std::string> parameters;
    std::string body;
    bool operator==(const CommandState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CommandState& state) {
    out << state.name << "/" << state.count << ":";
    for (const std::string& parameter : state.parameters) out << " [" << parameter << "]";
    return out << " {" << state.body << "}";
}

// Replays each loop text a few times through one job, as the loop runner
// does (one command buffer for every row), with a memory value and the
// output switch that change between rows; gives every state read.
std::vector<CommandState> ReplayLoopTexts(PrintJob& job, const std::vector<std::string>& texts) {
    std::vector<CommandState> states;
    TemplateCommand command;
    int row = 0;
    for (const std::string& text : texts) {
        job.loopText[0] = Text::FromLatin1(text);
        for (int replay = 0; replay < 3; ++replay, ++row) {
            job.mmValues[1] = IntText(row);
            job.outputEnabled = row % 4 == 3 ? 0 : 1;
            job.loopLine[0] = 0;
            while (job.ReadCommand(command) == 1) {
                CommandState state{command.name.ToUtf8(), command.count, {}, command.body.ToUtf8()};
                for (const Text& parameter : command.parameters) state.parameters.push_back(parameter.ToUtf8());
                states.push_back(state);
            }
            states.push_back({"end at " + std::to_string(job.loopLine[0]), 0, {}, ""});
        }
    }
    job.loopLine[0] = -1;
    return states;
}

const std::vector<std::string> kReplayedTexts = {
        // Parameter slots past the count: cleared by an empty parameter, kept
        // by the next command; bodies kept by commands without one.
        "<AB 1 2 3 4 5 6 7><CD 9 ><EF \"\" 'q r' x<MM1>y><CT L 0 0 9>[<MM1>]</CT><GH 1>",
        // Evaluated bodies with placeholders that change per row, images
        // with five and six parameters, aliases, a broken command at the end.
        "<SQ 1>\"SELECT [<MM1>]\"</SQ><IM 1 2 3 4 5>\"[<MM1>].bmp\"</IM><IM \"a[<MM1>]\" 1 2 3 4 5>"
        "<S2 4 \"SELECT 2\"><PD><DT 7></DT><D2></d2><NC>\"n\"</NC><AB \"open",
        // Text between commands, a nested group, a body command in lower case.
        "text <AB x<CD 1>y> more <ct>[<MM1>]</CT> tail",
        // The same length as the last one with other characters: another
        // template in the next run at the same positions.
        "text <AB x<CD 2>z> more <ct>[<MM2>]</CT> tail",
        "text <AB x<CD 1>y> more <ct>[<MM1>]</CT> tail",
        "",
};

TEST_F(TemplateReaderTest, ReplayedCommandsReadAsAFreshParse) {
    const std::vector<std::string>& texts = kReplayedTexts;
    PrintJob fresh;
    fresh.reuseParsedCommands = 0;
    const std::vector<CommandState> expected = ReplayLoopTexts(fresh, texts);
    const std::vector<CommandState> replayed = ReplayLoopTexts(*job_, texts);
    ASSERT_EQ(replayed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(replayed[i], expected[i]) << "read " << i;
}

// Commands that keep their copies, one for each command of a replay, as
// the PDF replay reads them: the next replay of the same text finds its
// kept command already there. What a command says (its name, its
// parameters up to the count, the body of a command that has one) is what
// a fresh parse gives, whatever was read into the command before.
TEST_F(TemplateReaderTest, KeptCopiesReadAsAFreshParse) {
    PrintJob fresh;
    fresh.reuseParsedCommands = 0;
    std::vector<CommandState> expected = ReplayLoopTexts(fresh, kReplayedTexts);
    std::vector<CommandState> replayed;
    std::vector<std::unique_ptr<TemplateCommand>> commands;
    int row = 0;
    for (const std::string& text : kReplayedTexts) {
        job_->loopText[0] = Text::FromLatin1(text);
        for (int replay = 0; replay < 3; ++replay, ++row) {
            job_->mmValues[1] = IntText(row);
            job_->outputEnabled = row % 4 == 3 ? 0 : 1;
            job_->loopLine[0] = 0;
            for (std::size_t n = 0;; ++n) {
                if (n == commands.size()) {
                    commands.push_back(std::make_unique<TemplateCommand>());
                    commands.back()->keepsCopies = true;
                }
                TemplateCommand& command = *commands[n];
                if (job_->ReadCommand(command) != 1) break;
                CommandState state{command.name.ToUtf8(), command.count, {}, command.body.ToUtf8()};
                for (int i = 0; i < command.count; ++i) state.parameters.push_back(command.parameters[i].ToUtf8());
                replayed.push_back(state);
            }
            replayed.push_back({"end at " + std::to_string(job_->loopLine[0]), 0, {}, ""});
        }
    }
    job_->loopLine[0] = -1;
    for (CommandState& state : expected) {
        state.parameters.resize(static_cast<std::size_t>(state.count));
        const std::string upper = Utf8(Text::FromUtf8(state.name).Upper());
        if (upper != "CT" && upper != "SQ" && upper != "NC" && upper != "IM") state.body.clear();
    }
    ASSERT_EQ(replayed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        CommandState got = replayed[i];
        if (expected[i].body.empty()) got.body.clear();
        EXPECT_EQ(got, expected[i]) << "read " << i;
    }
}

TEST_F(TemplateReaderTest, ReplayedCommandsFollowTheCodePageAndTheTrace) {
    struct CodePageScope {
        std::string before = AnsiCodePage();
        ~CodePageScope() { SetAnsiCodePage(before); }
    } scope;
    job_->loopText[0] = u"<AB \x80\xE9><NC>\"x\"</NC>";
    TemplateCommand command;
    for (const char* codePage : {"WINDOWS-1251", "WINDOWS-1252", "WINDOWS-1251"}) {
        SetAnsiCodePage(codePage);
        Open("");
        job_->loopLine[0] = 0;
        ASSERT_EQ(job_->ReadCommand(command), 1);
        EXPECT_EQ(Utf8(command.parameters[0]), std::string(codePage) == "WINDOWS-1251" ? "\u0402\u0439" : "\u20AC\u00E9");
    }
    // A trace started between replays sees the same commands as a fresh
    // parse would give it (a body-less command traces an empty body).
    job_->traceFile = u"\\trace.txt";
    job_->traceOn = 1;
    job_->loopLine[0] = 0;
    ASSERT_EQ(job_->ReadCommand(command), 1);
    ASSERT_EQ(job_->ReadCommand(command), 1);
    EXPECT_EQ(Utf8(command.body), "x");
    std::ifstream in(root_.path() / "trace.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string expected;
    for (char16_t ch : std::u16string(u"AB:\u0402\u0439:\r\n\r\n\r\nNC:\r\nx\r\n\r\n")) {
        expected.push_back(static_cast<char>(ch & 0xFF));
        expected.push_back(static_cast<char>(ch >> 8));
    }
    EXPECT_EQ(bytes, expected);
}

TEST(PrintJobSlots, GrowUpToOneHundred) {
    PrintJob job;
    EXPECT_EQ(job.EnsureRecordSlot(150), 99);
    EXPECT_EQ(job.slotCount, 100);
    EXPECT_EQ(job.loopLine[99], -1);
    EXPECT_EQ(job.EnsureRecordSlot(-5), 0);
    EXPECT_EQ(job.slotCount, 100);
}

TEST(PrintJobSlots, CollectingFlagsKnowWhetherAnyIsOn) {
    PrintJob job;
    EXPECT_FALSE(job.IsCollectingLoop());
    job.loopCollecting[3] = 1;
    job.loopCollecting[3] = 2;  // set twice, still one slot on
    job.loopCollecting[7] = 1;
    job.loopCollecting[3] = 0;
    EXPECT_TRUE(job.IsCollectingLoop());
    EXPECT_EQ(job.loopCollecting[3], 0);
    job.loopCollecting[7] = 0;
    job.loopCollecting[7] = 0;  // cleared twice
    EXPECT_FALSE(job.IsCollectingLoop());

    // Growing the slots keeps what is on; a slot cut off no longer counts.
    job.loopCollecting[19] = 1;
    EXPECT_EQ(job.EnsureRecordSlot(40), 40);
    EXPECT_TRUE(job.IsCollectingLoop());
    EXPECT_EQ(job.loopCollecting[19], 1);
    job.loopCollecting.resize(10, 0);
    EXPECT_FALSE(job.IsCollectingLoop());
    job.loopCollecting.resize(12, 1);
    EXPECT_TRUE(job.IsCollectingLoop());
    job.loopCollecting.assign(5, 0);
    EXPECT_FALSE(job.IsCollectingLoop());
}

// Command names are told apart as EqualsNoCase tells them, letters outside
// ASCII that fold onto ASCII ones included.
TEST(CommandNames, ReadAsEqualsNoCaseReadsThem) {
    const std::u16string_view names[] = {u"DF",     u"df",     u"dF",     u"DG",     u"D",      u"DFX",
                                         u"/IF",    u"/if",    u"/İF",    u"/ıF",    u"EL",     u"el",
                                         u"\u212AL", u"ＥＬ",     u"/I\u0130", u"",       u"E",      u"@L",
                                         u"E\u004C", u"e\u006C", u"[L",     u"\u00C9L", u"/IF\u0000", u"eL"};
    for (std::u16string_view asciiName : {std::u16string_view(u"DF"), std::u16string_view(u"/IF"),
                                          std::u16string_view(u"EL"), std::u16string_view(u"KL")}) {
        for (std::u16string_view name : names) {
            EXPECT_EQ(IsCommandName(Text(name), asciiName), Text(name).EqualsNoCase(asciiName))
                << Text(name).ToUtf8() << " against " << Text(asciiName).ToUtf8();
        }
    }
}

// The replay positions answer first, next and highest replaying slot as a
// scan of the positions does, through writes, growth and cuts.
TEST(PrintJobSlots, ReplayPositionsFindTheSlotsAScanFinds) {
    PrintJob job;
    SlotPositions& lines = job.blockLine;
    const auto scanNext = [&lines](int from) {
        for (int slot = std::max(from, 0); slot < static_cast<int>(lines.size()); ++slot) {
            if (lines[static_cast<std::size_t>(slot)] >= 0) return slot;
        }
        return -1;
    };
    const auto scanLast = [&lines] {
        for (int slot = static_cast<int>(lines.size()) - 1; slot >= 0; --slot) {
            if (lines[static_cast<std::size_t>(slot)] >= 0) return slot;
        }
        return -1;
    };
    struct Step {
        const char* name;
        int slot;       // -1: grow to 100 slots; -2: cut to 30; -3: grow to 70, new slots at 0
        int position;
    };
    const Step steps[] = {
        {"none replays", 0, -1},   {"slot 5", 5, 0},          {"slot 5 moves on", 5, 12},
        {"grow", -1, 0},           {"slot 63", 63, 0},        {"slot 64", 64, 3},
        {"slot 99", 99, 0},        {"slot 5 ends", 5, -1},    {"slot 64 ends", 64, -1},
        {"cut", -2, 0},            {"slot 0", 0, 7},          {"grow replaying", -3, 0},
        {"slot 0 ends", 0, -1},    {"every slot ends", -4, 0},
    };
    for (const Step& step : steps) {
        if (step.slot >= 0) {
            lines[static_cast<std::size_t>(step.slot)] = step.position;
        } else if (step.slot == -1) {
            ASSERT_EQ(job.EnsureRecordSlot(99), 99);
        } else if (step.slot == -2) {
            lines.resize(30, -1);
        } else if (step.slot == -3) {
            lines.resize(70, 0);
        } else {
            lines.assign(lines.size(), -1);
        }
        EXPECT_EQ(lines.Any(), scanNext(0) >= 0) << step.name;
        EXPECT_EQ(lines.First(), scanNext(0)) << step.name;
        EXPECT_EQ(lines.Last(), scanLast()) << step.name;
        for (int from : {1, 6, 63, 64, 65, 99, 100, 130}) {
            EXPECT_EQ(lines.Next(from), scanNext(from)) << step.name << " from " << from;
        }
    }
}

// A running loop read from a negative position (a loop of the same slot
// nested in it ended) counts as replaying once the reader moved it.
TEST_F(TemplateReaderTest, RunningLoopReadFromANegativePositionReplays) {
    job_->loopText[3] = u"<AB 1>";
    job_->runningLoops.push_back(3);
    Open("");
    TemplateCommand command;
    ASSERT_EQ(job_->ReadCommand(command), 1);
    EXPECT_EQ(command.name.ToUtf8(), "AB");
    EXPECT_EQ(job_->loopLine[3], 6);
    EXPECT_EQ(job_->loopLine.Last(), 3);
    job_->runningLoops.clear();
}

}  // namespace
}  // namespace wc
