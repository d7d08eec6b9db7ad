// The plain-text generator and driver on whole templates printed to a file
// through the dispatcher: fields in columns, margins, page breaks with the
// replayed header, footer and loop headers, multi-line fields, append
// blocks, copies, record loops and wrong parameter counts.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "data/project_fixture.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/plaintext/plain_text_run.h"
#include "shell/application_state.h"

namespace wc {
namespace {

// Lines are easier to read with the terminator shown as "|".
std::string Shown(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            out += '|';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

class PlainTextTest : public test::ProjectTestOn<ApplicationState> {
protected:
    void SetUp() override {
        ProjectTestOn::SetUp();
        state_.LoadDefaultPrintTexts();
        Run(*state_.DataConnection, u"Create Table T(A Text)");
        for (const char16_t* row : {u"r1", u"r2", u"r3", u"r4", u"r5"}) {
            Run(*state_.DataConnection, Text(u"Insert Into T Values('") + row + u"')");
        }
    }

    // Prints the template to a file; the file's text with "|" for each line
    // terminator, or the error text after a failed print.
    std::string Print(const std::string& templateText, int copies = -1) {
        std::ofstream(Host(u"\\t.txt"), std::ios::binary) << templateText;
        std::filesystem::remove(Host(u"\\out.txt"));
        PrintJob job;
        job.appState = &state_;
        job.drivers = &drivers_;
        job.printerTypeCode = -1;
        job.copiesLeft = copies;
        job.mmInitial[7] = u"one two three\r\n\r\nfour";
        if (!job.Print(u"\\t.txt", {}, {}, {}, {}, nullptr, 0, 0, {}, u"\\out.txt", ui::WindowHandle::None)) {
            return "error " + job.errorText.ToUtf8();
        }
        std::ifstream in(Host(u"\\out.txt"), std::ios::binary);
        return Shown(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    StandardPrintDrivers drivers_;
};

TEST_F(PlainTextTest, FieldsLineUpOnContinuousPaper) {
    struct Case {
        const char* name;
        std::string body;
        std::string output;
    };
    const Case cases[] = {
        {"left, right, centred", "<CT L 0 0 5>ab</CT><CT R 0 0 4>cd</CT><CT C 0 0 5>ef</CT>", "ab     cd  ef "},
        {"cut to the width", "<CT L 0 0 3>abcdef</CT><CT R 0 0 2>xyz</CT>", "abcxy"},
        {"width zero places nothing", "<CT L 0 0 0>ab</CT><CT L 0 -2 0>cd</CT>", "|"},
        {"line -2 starts a new line, other lines continue", "<CT L 0 5 2>ab</CT><CT L 0 -2 2>cd</CT>", "ab|cd"},
        {"line breaks", "<CT L 0 0 1>a</CT><BR 2><CT L 0 0 1>b</CT><BR>", "a||b|"},
        {"page number and total", "<PN L 0 0 2><PT L 0 0 2>", "1 1 "},
        {"append block gathers texts and breaks",
         "<AP><CT L 0 0 2>ab</CT><BR 2><CT R 0 0 9>cd</CT></AP R 0 0 8>", "ab||cd"},
        {"append block aligned as a whole", "<AP><CT L 0 0 1>a</CT><CT L 0 0 1>b</CT></AP R 0 0 4>", "  ab"},
        {"multi-line field with a limit stops at a blank line", "<CM 0 7 N L 0 0 5 -1 9>", "one|two|three"},
        {"multi-line field limited to two", "<CM 0 7 N L 0 0 5 -1 2>", "one|two"},
        {"multi-line field limited to none", "<CT L 0 0 1>a</CT><CM 0 7 N L 0 0 5 -1 0>", "a"},
        {"multi-line field without a limit keeps blank lines", "<CM 0 7 N R 0 0 5 -1 -1>", "  one|  two|three|     | four"},
        {"document copy text only for its copy", "<DN 1 L 0 0 3>one</DN><DN 2 L 0 0 3>two</DN>", "one"},
        {"continuous paper: page end still replays the footer",
         "<CT L 0 0 1>a</CT><EP><PF 3><CT L 0 0 1>F</CT></PF>", "aF||F"},
        {"continuous paper: page end adds nothing", "<CT L 0 0 1>a</CT><EP><TP 3><CT L 0 0 1>b</CT>", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Print("<NI 1><PR 1><PP 40 0 0 0 0 0>" + c.body + "<EF>"), c.output);
    }
}

TEST_F(PlainTextTest, MarginsFeedLinesAndPageFill) {
    struct Case {
        const char* name;
        std::string layout;
        std::string output;
    };
    const Case cases[] = {
        {"left and top margin", "<PP 40 0 2 1 0 0><CT L 0 0 1>a</CT><BR><CT L 0 0 1>b</CT>", " |  a|  b"},
        {"last page filled to its length", "<PP 40 5 0 1 0 0><CT L 0 0 1>a</CT><BR>", " |a|||"},
        {"feed lines after the last page", "<PP 40 0 0 0 0 0><CO 2><CT L 0 0 1>a</CT>", "a||"},
        {"a second page set-up writes no margin", "<PP 40 0 1 0 0 0><CT L 0 0 1>a</CT><PP 40 0 3 0 0 0><BR><CT L 0 0 1>b</CT>",
         " a|   b"},
        {"feed to a line", "<PP 40 6 0 0 0 0><CT L 0 0 1>a</CT><TP 2><CT L 0 0 1>b</CT>", "a|||b||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Print("<NI 1><PR 1>" + c.layout + "<EF>"), c.output);
    }
}

// Page length 6 with top margin 1: a plain page holds 5 lines less the
// bottom margin; with a footer at line 3 the footer replays from line 4 and
// the page is filled to line 5. A break writes the terminator, the top
// margin, the top margin again after the feed lines, the replayed header and
// then the break that caused it; the template's own PF prints in place.
TEST_F(PlainTextTest, PagesBreakWithHeaderAndFooter) {
    struct Case {
        const char* name;
        std::string layout;
        std::string output;
    };
    const std::string body = "<CT L 0 0 1>1</CT><BR><CT L 0 0 1>2</CT><BR><CT L 0 0 1>3</CT><BR><CT L 0 0 1>4</CT><BR>"
                             "<CT L 0 0 1>5</CT><BR><CT L 0 0 1>6</CT>";
    const Case cases[] = {
        {"plain break with bottom margin", "<PP 40 6 0 1 0 1><PH><CT L 0 0 1>H</CT><BR></PH>" + body,
         " |H|1|2|3| | |H||4|5| | |H||6||"},
        {"footer replayed at each break and in place at the end",
         "<PP 40 6 0 1 0 0><PH><CT L 0 0 1>H</CT><BR></PH>" + body + "<PF 3><CT L 0 0 1>F</CT></PF>",
         " |H|1|2|F|| | |H||3|F|| | |H||4|F|| | |H||5|F|| | |H||6F||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Print("<NI 1><PR 1>" + c.layout + "<EF>"), c.output);
    }
}

// Four lines a page: the fifth row's page starts with the loop's header.
TEST_F(PlainTextTest, LoopsPrintEveryRowAndRepeatTheirHeaderOnNewPages) {
    const std::string layout = "<NI 1><PR 1><PP 40 4 0 0 0 0><SQ 1>select A from T order by A</SQ>"
                               "<PD 1><CT L 0 0 2>h:</CT></PD><LP 1 1><CA 1 0 N L 0 0 2 -1><BR></LP><EF>";
    EXPECT_EQ(Print(layout), "h:r1|r2|r3|r4|h:|r5||");
}

TEST_F(PlainTextTest, CopiesPrintTheWholeDocumentAgain) {
    EXPECT_EQ(Print("<NI 2><PR 1><PP 40 0 0 0 0 0><CT L 0 0 1>a</CT><DN 1 L 0 0 1>1</DN><DN 2 L 0 0 1>2</DN><EF>"),
              "a1");   // the file keeps the last copy; DN sees the copies still to print
}

TEST_F(PlainTextTest, WrongParameterCountsAndBrokenTemplatesFail) {
    struct Case {
        const char* name;
        std::string body;
        std::string error;
    };
    const Case cases[] = {
        {"CT", "<CT L 0 0>a</CT>", "226:Wrong Number of arguments for the function:CT"},
        {"CA", "<CA 1 0 N L 0 0 2>", "227:Wrong Number of arguments for the function:CA"},
        {"CM", "<CM 0 7 N L 0 0 5 -1>", "228:Wrong Number of arguments for the function:CM"},
        {"DN", "<DN 1 L 0 0>a</DN>", "229:Wrong Number of arguments for the function:DN"},
        {"AP", "<AP 1>", "243:Wrong Number of arguments for the function:AP"},
        {"/AP", "<AP></AP L>", "244:Wrong Number of arguments for the function:/AP"},
        {"BR", "<BR 1 2>", "245:Wrong Number of arguments for the function:BR"},
        {"DA", "<DA L>", "246:Wrong Number of arguments for the function:DA"},
        {"HA", "<HA L>", "247:Wrong Number of arguments for the function:HA"},
        {"PN", "<PN L>", "248:Wrong Number of arguments for the function:PN"},
        {"CO", "<CO>", "250:Wrong Number of arguments for the function:CO"},
        {"TP", "<TP 1 2>", "251:Wrong Number of arguments for the function:TP"},
        {"LP", "<LP 1>", "252:Wrong Number of arguments for the function:LP"},
        {"EP", "<EP 1>", "668:Wrong Number of arguments for the function:EP"},
        {"PD", "<PD 1 2>", "721:Wrong Number of arguments for the function:PD"},
        {"PT", "<PT L>", "881:Wrong Number of arguments for the function:PT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string result = Print("<NI 1><PR 1><PP 40 0 0 0 0 0>" + c.body + "<EF>");
        EXPECT_EQ(result.substr(0, 6 + c.error.size()), "error " + c.error);
    }
    EXPECT_EQ(Print("<NI 1 2><EF>").substr(0, 10), "error 201:");
    EXPECT_EQ(Print("<NI 1><PR 1><PP 40 0 0 0 0 0><CT L 0 0 1>a</CT>").substr(0, 10), "error 211:");
}

// Layouts whose lines can never fit their page still end: a header longer
// than the page, a feed to a line the counter never stands on, a footer
// line between two lines.
TEST_F(PlainTextTest, LayoutsThatCannotFitStillEnd) {
    struct Case {
        const char* name;
        std::string layout;
        std::string output;
    };
    const Case cases[] = {
        {"header longer than the page", "<PP 40 3 0 0 0 0><PH><BR><BR><BR></PH><CT L 0 0 1>a</CT>", "|||||||a"},
        {"feed to a line above the first", "<PP 40 4 0 0 0 0><CT L 0 0 1>a</CT><BR><TP 3><CT L 0 0 1>b</CT>", "a||||||||||||||b|"},
        {"footer between two lines", "<PP 40 6 0 0 0 0><CT L 0 0 1>a</CT><PF 2.5><CT L 0 0 1>F</CT></PF>", "a||F|||||F||||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Print("<NI 1><PR 1>" + c.layout + "<EF>"), c.output);
    }
}

// A page set-up beyond the longest page prints pages of the longest length:
// a mistyped page length, footer line or margin ends, and so does the page
// fill that follows it.
TEST_F(PlainTextTest, PagesAreNoLongerThanTheLongestPage) {
    const int most = PlainTextRun::kMostPageLines;
    const std::string filled = "a" + std::string(static_cast<std::size_t>(most - 1), '|');
    struct Case {
        const char* name;
        std::string layout;
        std::string output;
    };
    const Case cases[] = {
        {"a page three times the longest", "<PP 40 3000 0 0 0 0><CT L 0 0 1>a</CT><EP>", filled},
        {"a page length past the float counter", "<PP 40 1e9 0 0 0 0><CT L 0 0 1>a</CT><EP>", filled},
        {"a footer far down continuous paper", "<PP 40 0 0 0 0 0><CT L 0 0 1>a</CT><PF 1e9></PF>", filled},
        {"a top margin of a billion lines", "<PP 40 0 0 1e9 0 0><CT L 0 0 1>a</CT>",
         [] {
             std::string margin;
             for (int i = 0; i < PlainTextRun::kMostMarginUnits; ++i) margin += " |";
             return margin + "a";
         }()},
        {"a page of one line stays one line", "<PP 40 1 0 0 0 0><CT L 0 0 1>a</CT><BR><CT L 0 0 1>b</CT>", "a||b"},
        {"a billion line breaks on continuous paper", "<PP 40 0 0 0 0 0><CT L 0 0 1>a</CT><BR 1e9><CT L 0 0 1>b</CT>",
         "a" + std::string(static_cast<std::size_t>(most), '|') + "b"},
        {"a field a trillion characters wide", "<CT L 0 0 1e12>a</CT>",
         "a" + std::string(static_cast<std::size_t>(most - 1), ' ')},
        {"a multi-line field a trillion characters wide", "<PP 40 0 0 0 0 0><CM 0 7 N R 0 0 888888888888 -1 -1>",
         [most] {
             auto right = [most](const std::string& text) {
                 return std::string(static_cast<std::size_t>(most) - text.size(), ' ') + text;
             };
             return right("one two three") + "|" + right("") + "|" + right("four");
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Print("<NI 1><PR 1>" + c.layout + "<EF>"), c.output);
    }
}

TEST(NextLinePieceTest, PiecesBreakAtReturnsAndWords) {
    struct Case {
        const char16_t* text;
        int width;
        const char16_t* piece;
        const char16_t* rest;
    };
    constexpr Case kCases[] = {
        {u"abcdefgh", 5, u"abcde", u""},     {u"ab cd ef", 5, u"ab cd", u"ef"},  {u"abc\rdef", 5, u"abc", u"def"},
        {u"abcdefgh ij", 5, u"abcde", u"ij"}, {u"", 5, u"", u""},                  {u" ab", 5, u" ab", u""},
        {u"a  b", 5, u"a  b", u""},          {u"abcdefg\rh", 3, u"abc", u""},
    };
    for (const Case& c : kCases) {
        Text text = c.text;
        EXPECT_EQ(NextLinePiece(text, c.width), Text(c.piece)) << Text(c.text).ToUtf8();
        EXPECT_EQ(text, Text(c.rest)) << Text(c.text).ToUtf8();
    }
}

// Cutting a piece reads the text only as far as the piece goes (a return is
// looked for within the width), so a long field costs its length once: here
// the text runs on into memory the process may not read, and the pieces at
// its front are cut all the same.
TEST(NextLinePieceTest, APieceReadsOnlyAsFarAsItGoes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* block = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    auto* units = static_cast<char16_t*>(block);
    const std::size_t readable = page / sizeof(char16_t);
    for (std::size_t i = 0; i < readable; ++i) units[i] = i % 3 == 2 ? u' ' : u'a';
    ASSERT_EQ(mprotect(static_cast<char*>(block) + page, page, PROT_NONE), 0);
    std::u16string_view text(units, 2 * readable);
    for (int n = 0; n < 100; ++n) {
        ASSERT_EQ(NextLinePiece(text, 10), Text(u"aa aa aa")) << "piece " << n;
    }
    EXPECT_EQ(text.size(), 2 * readable - 100 * 9);
    munmap(block, 2 * page);
}

}  // namespace
}  // namespace wc
