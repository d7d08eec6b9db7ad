// PDF printouts of small templates on a running project, read back with the
// poppler tools: page count and size (pdfinfo), words and their positions
// (pdftotext -bbox) and fonts (pdffonts). Positions are compared in points
// with a tolerance of about one point; the tests pin geometry and flow, not
// glyph shapes.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <regex>

#include "barcode_oracle.h"
#include "data/project_fixture.h"
#include "platform/device_fs.h"
#include "platform/late_library.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/pdf/pdf_output.h"
#include "shell/application_state.h"

namespace wc {
namespace {

// About 2.835 points per millimetre; for example, 20 mm is 56.7 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// One word from pdftotext -bbox in points, with y growing downwards: x is its left edge, top and
// bottom are its yMin and yMax.
struct Word {
    std::string text;
    double x = 0;
    double top = 0;
    double bottom = 0;
};

struct PdfPage {
    double width = 0;
    double height = 0;
    std::vector<Word> words;

    // The first word in reading order whose text matches exactly; nullptr when none does.
    const Word* Find(const std::string& text) const {
        for (const Word& word : words) {
            if (word.text == text) return &word;
        }
        return nullptr;
    }
    // Each word is followed by one blank, so two words on a page read "a 1 2 " with a trailing
    // blank.
    std::string Text() const {
        std::string all;
        for (const Word& word : words) all += word.text + " ";
        return all;
    }
};

// Parses the pdftotext XML line by line: each page tag opens a new PdfPage, and each word line
// goes to the last page opened; words before any page tag are dropped. A failed tool run gives no
// pages. Word text is kept as it stands between the tags, with no entity decoding.
std::vector<PdfPage> ReadPages(const std::filesystem::path& pdf) {
    std::vector<PdfPage> pages;
    const auto xml = test::RunTool("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
    if (!xml) return pages;
    static const std::regex kPage(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex kWord(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::istringstream lines(*xml);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, kPage)) {
            pages.push_back({std::stod(match[1]), std::stod(match[2]), {}});
        } else if (std::regex_search(line, match, kWord) && !pages.empty()) {
            // The captures are xMin, yMin, xMax, yMax and the text; xMax is not kept.
            pages.back().words.push_back({match[5], std::stod(match[1]), std::stod(match[2]), std::stod(match[4])});
        }
    }
    return pages;
}

// The pdffonts listing as plain text, or "" when the tool fails; the tests only search it for face
// names.
std::string Fonts(const std::filesystem::path& pdf) {
    return test::RunTool("pdffonts '" + pdf.string() + "' 2>/dev/null").value_or("");
}

// SetUp skips the test when poppler is missing, before any database work. It then makes Customers
// with rows 1 to 60 named Customer1 to Customer60, an empty Nobody table and Colors holding Red
// and Blue, plus the out and forms folders.
class PdfOutputTest : public test::ProjectTestOn<ApplicationState> {
protected:
    void SetUp() override {
        ProjectTestOn::SetUp();
        if (!test::HaveTool("pdftotext") || !test::HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
        state_.LoadDefaultPrintTexts();
        Run(*state_.DataConnection, u"Create Table Customers(Id Integer, Name Text)");
        Run(*state_.DataConnection, u"Create Table Nobody(Id Integer, Name Text)");
        Run(*state_.DataConnection, u"Create Table Colors(Name Text)");
        // Sixty rows are enough for the loop test to span at least three pages.
        for (int i = 1; i <= 60; ++i) {
            Run(*state_.DataConnection,
                u"Insert Into Customers Values(" + IntText(i) + u", 'Customer" + IntText(i) + u"')");
        }
        Run(*state_.DataConnection, u"Insert Into Colors Values('Red')");
        Run(*state_.DataConnection, u"Insert Into Colors Values('Blue')");
        std::filesystem::create_directories(Host(u"\\out"));
        std::filesystem::create_directories(Host(u"\\forms"));
    }

    // Prints a template through the dispatcher on the PDF printer type; the
    // output file name is resolved into output_.
    int Print(const std::string& body, const Text& outputFile = u"\\out\\r.pdf") {
        {
            // The stream closes at the end of the block, so the template is complete on disk
            // before the job reads it.
            std::ofstream file(Host(u"\\forms\\t.txt"), std::ios::binary);
            file << body;
        }
        // A fresh job per call keeps errorText and pageNumber to this run. Printer type -7 selects
        // the PDF path, "17" and "S" fill the [<NUM>] and [<SER>] placeholders, and output_
        // receives the resolved output name. The result is 1 on success and 0 on failure.
        job_ = std::make_unique<PrintJob>();
        job_->appState = &state_;
        job_->drivers = &drivers_;
        job_->printerTypeCode = -7;
        output_ = outputFile;
        return job_->Print(u"\\forms\\t.txt", u"E", u"T", u"S", u"17", &output_, 0, 0, u"", u"",
                           ui::WindowHandle::None);
    }
    std::vector<PdfPage> Pages() { return ReadPages(Host(output_)); }

    // The drivers outlive each job, and job_ keeps the last job so its errors and page count can
    // be read after Print returns.
    StandardPrintDrivers drivers_;
    std::unique_ptr<PrintJob> job_;
    Text output_;
};

// Without PP the page is A4 (595.28 × 841.89 points). PP takes millimetres unless PR 1 switches
// units to points, a PP height of 0 means 560, and a PP after the first CT has no effect.
TEST_F(PdfOutputTest, PageSizeComesFromTheLeadingCommands) {
    struct Case {
        const char* label;
        std::string head;
        double width;
        double height;
    };
    const Case cases[] = {
        {"A4 without PP", "", 595.28, 841.89},
        {"PP in millimetres", "<PP 100 200 5 5 0 5>", 100 * kPointsPerMm, 200 * kPointsPerMm},
        {"PP height 0 is 560", "<PP 100 0 5 5 0 5>", 100 * kPointsPerMm, 560 * kPointsPerMm},
        {"PR 1 makes units points", "<PR 1><PP 300 400 0 0 0 0>", 300, 400},
        {"NI then PR then PP", "<NI 1><PR 1><PP 300 400 0 0 0 0>", 300, 400},
        {"PP after CT is ignored", "<CT L 0 0 50>x</CT><PP 100 200 0 0 0 0>", 595.28, 841.89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case adds one CT so the page has content to read back.
        ASSERT_EQ(Print(c.head + "<CT L 10 10 80>Hello</CT><EF>"), 1) << job_->errorText.ToUtf8();
        const auto pages = Pages();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].width, c.width, 0.05);
        EXPECT_NEAR(pages[0].height, c.height, 0.05);
    }
}

TEST_F(PdfOutputTest, TextLinesArePlacedByTheCursorRules) {
    // First sits at (20, 30). Same uses y -1 to stay on that line at x 60. Next uses y -5, a
    // negative other than -1, to go one line below. Right is right-aligned in a 50-wide field, and
    // Truncated has a field only 8 wide.
    ASSERT_EQ(Print("<FN Helvetica><FS 10>"
                    "<CT L 20 30 100>First</CT>"
                    "<CT L 60 -1 100>Same</CT>"
                    "<CT L 20 -5 100>Next</CT>"
                    "<CT R 20 60 50>Right</CT>"
                    "<CT L 20 80 8>Truncated</CT>"
                    "<EF>"),
              1)
        << job_->errorText.ToUtf8();
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    const PdfPage& page = pages[0];
    const Word* first = page.Find("First");
    const Word* same = page.Find("Same");
    const Word* next = page.Find("Next");
    const Word* right = page.Find("Right");
    ASSERT_TRUE(first && same && next && right) << page.Text();
    // A 10-point line is 10 × 1.15 = 11.5 points high.
    const double lineHeight = 10 * 1.15;  // points
    EXPECT_NEAR(first->x, 20 * kPointsPerMm, 1.0);
    // The line box spans [30, 30 + lh] mm; the text sits inside it.
    EXPECT_GT(first->top, 30 * kPointsPerMm - 1);
    // The word's bottom must stay within the line box, up to about one point of slack.
    EXPECT_LT(first->bottom, 30 * kPointsPerMm + lineHeight + 1);
    EXPECT_NEAR(same->top, first->top, 0.5);
    EXPECT_NEAR(same->x, 60 * kPointsPerMm, 1.0);
    // Next is exactly one line below First, within 0.2 points.
    EXPECT_NEAR(next->top - first->top, lineHeight, 0.2);
    // Right alignment pads with blanks: the text ends near x + width.
    EXPECT_GT(right->x, (20 + 40) * kPointsPerMm);
    // Starting after 60 mm but before 70 mm shows the blanks pushed the word towards the field's
    // right end at 70 mm.
    EXPECT_LT(right->x, (20 + 50) * kPointsPerMm);
    // The whole word must be absent, not shown cut.
    EXPECT_EQ(page.Text().find("Truncated"), std::string::npos) << "a CT wider than its width is cut";
}

// Right and centred texts are padded with blanks up to their width. The
// count is worked out from the widths of the text and of one blank; it is
// the one measuring each padded text gives: the first count from the
// estimate on whose padded text reaches the width.
TEST_F(PdfOutputTest, PaddingCountsAreThoseOfMeasuringThePaddedText) {
    // Builds a PdfOutput on a bare job with libharu, a document and one page, so BlanksToReach is
    // measured directly without printing a template.
    PrintJob job;
    job.appState = &state_;
    PdfOutput output(job);
    output.libharu = Libharu();
    ASSERT_NE(output.libharu, nullptr);
    const HpdfApi& haru = *output.libharu;
    output.pdfDoc = haru.HPDF_New(nullptr, nullptr);
    output.pdfCurrentPage = haru.HPDF_AddPage(output.pdfDoc);
    const char* fonts[] = {"Times-Roman", "Courier", "Helvetica-Bold"};
    const float sizes[] = {7, 10, 12.5f};
    const char16_t* texts[] = {u"1", u"1234", u"Customer 17", u"x y", u"\u00e9t\u00e9"};
    const float widths[] = {4, 30, 47.3f, 120};
    int checked = 0;
    for (const char* font : fonts) {
        for (float size : sizes) {
            haru.HPDF_Page_SetFontAndSize(output.pdfCurrentPage, haru.HPDF_GetFont(output.pdfDoc, font, "WinAnsiEncoding"),
                                          size);
            // Widths are in units, so the same width is about 2.835 times as many points in
            // millimetre mode as in point mode.
            for (double pointsPerUnit : {72.0 / 25.4, 1.0}) {
                output.pointsPerUnit = pointsPerUnit;
                for (const char16_t* text : texts) {
                    for (float width : widths) {
                        for (int sides : {1, 2}) {
                            const std::string label = std::string(font) + " " + std::to_string(size) + " " +
                                                      Text(text).ToUtf8() + " " + std::to_string(width) + " x" +
                                                      std::to_string(sides);
                            const float blank = output.PdfTextWidth(u" ");
                            // The estimate is the blanks that fit in the gap minus one, never
                            // below 0. For example, with a gap of 10, a blank of 3 and one side,
                            // int(10 / 3) − 1 = 2.
                            const int first =
                                std::max(0, int((width - output.PdfTextWidth(text)) / (blank * sides)) - 1);
                            // Two sides pad before and after the text, as centring does; one side
                            // pads before it only.
                            auto padded = [&](int n) {
                                const Text blanks(std::size_t(n), u' ');
                                return output.PdfTextWidth(sides == 2 ? blanks + text + blanks : blanks + text);
                            };
                            const int count = output.BlanksToReach(text, width, sides);
                            // The chosen count must reach the width, measured on the real padded
                            // text.
                            EXPECT_GE(padded(count), width) << label;
                            // The count must be minimal only above the estimate; when it equals
                            // the estimate, no smaller count is checked.
                            if (count > first) {
                                EXPECT_LT(padded(count - 1), width) << label;
                            }
                            EXPECT_GE(count, first) << label;
                            ++checked;
                        }
                    }
                }
            }
        }
    }
    // 3 fonts × 3 sizes × 2 unit scales × 5 texts × 4 widths × 2 side counts = 720 checks.
    EXPECT_EQ(checked, 3 * 3 * 2 * 5 * 4 * 2);
}

TEST_F(PdfOutputTest, FontsMapToStandardFacesOrEmbeddedTrueType) {
    std::filesystem::create_directories(Host(u"\\windows\\fonts"));
    // A Tahoma.ttf under the device's font folder lets the name Tahoma resolve to a TrueType file;
    // pdffonts then lists it by its internal name, DejaVuSans.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", Host(u"\\windows\\fonts") / "Tahoma.ttf");
    struct Case {
        const char* label;
        std::string commands;
        const char* font;
    };
    // Standard names map to the built-in faces with bold and italic applied, and IT before FN
    // still counts. Symbol takes no bold. A path naming arial.ttf maps to Helvetica although no
    // such file exists. An unknown name falls back to Times-Roman.
    const Case cases[] = {
        {"Arial bold", "<FN Arial><BD 1>", "Helvetica-Bold"},
        {"Times New Roman", "<FN \"Times New Roman\">", "Times-Roman"},
        {"Courier italic", "<IT 1><FN Courier>", "Courier-Oblique"},
        {"Symbol ignores bold", "<BD 1><FN Symbol>", "Symbol"},
        {"arial.ttf path is Helvetica", "<FN \\windows\\fonts\\arial.ttf>", "Helvetica"},
        {"missing TrueType falls back", "<FN Nowhere>", "Times-Roman"},
        {"Tahoma is embedded", "<FN Tahoma>", "DejaVuSans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Print(c.commands + "<CT L 10 10 150>Word</CT><EF>"), 1) << job_->errorText.ToUtf8();
        EXPECT_NE(Fonts(Host(output_)).find(c.font), std::string::npos) << Fonts(Host(output_));
    }
    // A TrueType font carries UTF-8 text, measured as drawn; selecting it
    // twice embeds it once.
    ASSERT_EQ(Print("\xEF\xBB\xBF<FN Tahoma><CT L 10 10 150>Grüße €uro</CT><FN Tahoma><CT L 10 20 150>zwei</CT><EF>"), 1);
    // The leading bytes EF BB BF are the UTF-8 byte order mark, so the umlauts, ß and € must come
    // back as UTF-8 text.
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].Text().find("Grüße €uro"), std::string::npos) << pages[0].Text();
    const std::string fonts = Fonts(Host(output_));
    // find equals rfind only when DejaVuSans appears once in the listing, so the second selection
    // adds no second copy.
    EXPECT_EQ(fonts.find("DejaVuSans"), fonts.rfind("DejaVuSans")) << fonts;
}

TEST_F(PdfOutputTest, MultiLineFieldsBreakWithoutLosingText) {
    Run(*state_.DataConnection, u"Create Table Notes(Body Text)");
    // The first word is longer than a 20-wide Courier line, so it must be split; the short words
    // wrap at blanks.
    Run(*state_.DataConnection,
        u"Insert Into Notes Values('ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 short words follow here')");
    ASSERT_EQ(Print("<SQ 1>\"SELECT Body FROM Notes\"</SQ><FN Courier><FS 10>"
                    "<CM 1 0 T L 10 10 20 -1 -1>"
                    "<CT L 10 -2 100>after</CT><EF>"),
              1)
        << job_->errorText.ToUtf8();
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    // Words are concatenated without blanks, so any character lost or doubled at a break changes
    // the result.
    std::string joined;
    double lastTop = 0;
    for (const Word& w : pages[0].words) {
        if (w.text == "after") {
            // "after" at y -2 must land below the lowest line of the field, not over it.
            EXPECT_GT(w.top, lastTop);
            continue;
        }
        joined += w.text;
        lastTop = std::max(lastTop, w.top);
    }
    EXPECT_EQ(joined, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789shortwordsfollowhere");

    // A text box too small for its text shows what fits and the print
    // succeeds, as on the other page paths; one that holds it shows it all.
    struct Box {
        const char* name;
        const char* width;
        const char* height;
        bool wholeText;
    };
    // The text sits in a box of the given width and height; "here" is the field's last word, so it
    // shows only when everything fits.
    const Box boxes[] = {{"too small", "30", "5", false}, {"large enough", "150", "40", true}};
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(Print(std::string("<SQ 1>\"SELECT Body FROM Notes\"</SQ><CM 1 0 T L 10 10 ") + b.width + " -1 " +
                        b.height + "><EF>"),
                  1);
        // A box that cuts the text still leaves the error text empty.
        EXPECT_EQ(job_->errorText.ToUtf8(), "");
        const auto boxPages = Pages();
        ASSERT_EQ(boxPages.size(), 1u);
        EXPECT_EQ(boxPages[0].Text().find("here") != std::string::npos, b.wholeText) << boxPages[0].Text();
    }
}

TEST_F(PdfOutputTest, LoopsBreakPagesWithHeaderFooterAndBlock) {
    // A 210 × 297 page with 10 mm top and bottom margins. The header carries HEAD and a page
    // number, PD repeats COLUMNS, and the loop prints one Customer row per record. The footer
    // starts at 250.
    ASSERT_EQ(Print("<PP 210 297 0 10 0 10>"
                    "<SQ 1>\"SELECT Id, Name FROM Customers ORDER BY Id\"</SQ>"
                    "<PH><CT L 10 0 50>HEAD</CT><PN L 150 0 20></PH>"
                    "<PD 1><CT L 10 10 50>COLUMNS</CT></PD>"
                    "<LP 1 10><CA 1 1 T L 10 20 80 -1></LP>"
                    "<PF 250><CT L 10 255 50>FOOT</CT></PF>"
                    "<EF>"),
              1)
        << job_->errorText.ToUtf8();
    const auto pages = Pages();
    ASSERT_GE(pages.size(), 3u);
    int customers = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const PdfPage& page = pages[i];
        const Word* head = page.Find("HEAD");
        ASSERT_NE(head, nullptr) << page.Text();
        // The page number is searched as a word, so page i + 1 must show its own number.
        EXPECT_NE(page.Find(std::to_string(i + 1)), nullptr) << "page number";
        ASSERT_NE(page.Find("FOOT"), nullptr) << "every page has a footer";
        const Word* firstRow = nullptr;
        for (const Word& w : page.words) {
            // rfind at 0 is a prefix test, so only words starting with "Customer" count as rows.
            if (w.text.rfind("Customer", 0) != 0) continue;
            ++customers;
            if (firstRow == nullptr) firstRow = &w;
            // No row may end below 250 + 10 mm, about 737 points.
            EXPECT_LT(w.bottom, 250 * kPointsPerMm + 10 * kPointsPerMm) << w.text << " above the footer";
        }
        ASSERT_NE(firstRow, nullptr);
        // From the second page on, the first row must start under the repeated PD block.
        if (i > 0) {
            const Word* columns = page.Find("COLUMNS");
            ASSERT_NE(columns, nullptr) << "the PD block repeats on new pages";
            EXPECT_GT(firstRow->top, columns->bottom) << "rows start below the header and the block";
        }
    }
    // Each of the 60 records appears exactly once across all pages; none is lost or repeated at a
    // break.
    EXPECT_EQ(customers, 60);
    EXPECT_EQ(job_->pageNumber, int(pages.size()));
}

// A footer taller than the room below its top goes on to the next page
// when it is replayed at a page break, as the footer of the last page does:
// every line of it is printed, each time, and none below the page's edge.
TEST_F(PdfOutputTest, AnOversizedFooterGoesOnToTheNextPage) {
    const std::string footer =
        "<PF 60><CT L 10 62 50>F1</CT><CT L 10 -2 50>F2</CT><CT L 10 -2 50>F3</CT>"
        "<CT L 10 -2 50>F4</CT><CT L 10 -2 50>F5</CT></PF>";
    ASSERT_EQ(Print("<PP 210 100 0 10 0 10><FS 20><CT L 10 10 50>BODY</CT><CT L 10 70 50>LATE</CT>" + footer + "<EF>"),
              1)
        << job_->errorText.ToUtf8();
    const auto pages = Pages();
    ASSERT_GE(pages.size(), 3u);
    std::map<std::string, int> printed;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        for (const Word& w : pages[i].words) {
            ++printed[w.text];
            // No word may end below the page's bottom edge.
            EXPECT_LE(w.bottom, pages[i].height) << w.text << " on page " << i + 1;
        }
    }
    for (const char* line : {"F1", "F2", "F3", "F4", "F5"}) {
        // Two copies of each line: the one replayed at the break and the one closing the last
        // page.
        EXPECT_EQ(printed[line], 2) << line << ": the replayed footer and the last page's";
    }
    EXPECT_EQ(printed["LATE"], 1);
}

TEST_F(PdfOutputTest, LoopEdgeCases) {
    struct Case {
        const char* label;
        std::string body;
        std::vector<std::string> words;  // in order from the top
    };
    // In the first case AFTER asks for y 12 after an empty loop and must still come after BEFORE
    // at 10. In the second, LP 5 names a set no SQ filled. In the third, set 1 is queried again
    // inside the outer loop, after the inner loop has used it up, so the colours repeat for each
    // customer.
    const Case cases[] = {
        {"empty record set keeps the next element below",
         "<CT L 10 10 50>BEFORE</CT><SQ 1>\"SELECT Name FROM Nobody\"</SQ>"
         "<LP 1 10><CA 1 1 T L 10 20 50 -1></LP><CT L 10 12 50>AFTER</CT>",
         {"BEFORE", "AFTER"}},
        {"a loop over a slot no SQ filled prints nothing", "<LP 5 10><CT L 10 20 50>never</CT></LP><CT L 10 30 50>END</CT>",
         {"END"}},
        {"inner loop with a smaller set number repeats",
         "<SQ 1>\"SELECT Name FROM Colors ORDER BY Name\"</SQ>"
         "<SQ 2>\"SELECT Name FROM Customers WHERE Id <= 2 ORDER BY Id\"</SQ>"
         "<LP 2 20><CA 2 0 T L 10 0 50 -1><LP 1 5><CA 1 0 T L 60 5 50 -1></LP><SQ 1>\"SELECT Name FROM Colors ORDER BY Name\"</SQ></LP>",
         {"Customer1", "Blue", "Red", "Customer2", "Blue", "Red"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Print(c.body + "<EF>"), 1) << job_->errorText.ToUtf8();
        const auto pages = Pages();
        ASSERT_EQ(pages.size(), 1u);
        std::vector<std::pair<double, std::string>> found;
        for (const Word& w : pages[0].words) found.push_back({w.top, w.text});
        // Words less than half a point apart in top count as one line; stable_sort keeps their
        // pdftotext order.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first - 0.5; });
        std::vector<std::string> order;
        for (const auto& [top, text] : found) order.push_back(text);
        EXPECT_EQ(order, c.words);
        // Only the empty-set case has exactly BEFORE then AFTER; its tops must strictly increase.
        if (order.size() == 2 && order[0] == "BEFORE") {
            EXPECT_GT(found[1].first, found[0].first) << "AFTER must not move up over BEFORE";
        }
    }
}

TEST_F(PdfOutputTest, RunResultsAndFileNames) {
    struct Case {
        const char* label;
        std::string body;
        Text outputFile;
        int result;
        const char* file;        // device path expected, "" for none
        const char* errorCode;   // start of the error text
    };
    // "17" and "S" passed to Print fill [<NUM>] and [<SER>]. A name climbing with ".." is kept as
    // written but must land inside the device root. Failed runs return 0 with an error text
    // starting with the listed code and leave no file.
    const Case cases[] = {
        {"placeholders resolved", "<CT L 1 1 50>x</CT><EF>", u"\\out\\[<NUM>]_[<SER>].pdf", 1, "\\out\\17_S.pdf", ""},
        {"a name climbing out stays in the root", "<CT L 1 1 50>x</CT><EF>", u"\\..\\..\\escape.pdf", 1,
         "\\..\\..\\escape.pdf", ""},
        {"missing EF writes nothing", "<CT L 1 1 50>x</CT>", u"\\out\\noef.pdf", 0, "", "318:"},
        {"NI without its count", "<NI><EF>", u"\\out\\ni.pdf", 0, "", "307:"},
        {"missing folder", "<CT L 1 1 50>x</CT><EF>", u"\\nofolder\\x.pdf", 0, "", "319:"},
        {"wrong count of CT", "<CT L 1 1>x</CT><EF>", u"\\out\\ct.pdf", 0, "", "339:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Print(c.body, c.outputFile), c.result);
        // rfind at 0 tests for a prefix; the empty code of the successful cases matches any text.
        EXPECT_EQ(job_->errorText.ToUtf8().rfind(c.errorCode, 0), 0u) << job_->errorText.ToUtf8();
        if (c.result == 1) {
            EXPECT_EQ(output_.ToUtf8(), c.file);
            EXPECT_TRUE(std::filesystem::exists(Host(output_)));
            // The first part of the host path relative to the device root holds no "..", so the
            // file stayed under the root.
            EXPECT_EQ(Host(output_).lexically_relative(DeviceRoot()).begin()->string().find(".."),
                      std::string::npos);
        } else {
            EXPECT_FALSE(std::filesystem::exists(Host(c.outputFile)));
        }
    }
    // No temporary file is left beside the outputs.
    for (const auto& entry : std::filesystem::directory_iterator(Host(u"\\out"))) {
        // Any leftover file of another extension in the out folder fails here.
        EXPECT_EQ(entry.path().extension(), ".pdf") << entry.path();
    }
}

// libharu is loaded with the first PDF: without it the run fails as one
// whose document cannot be made, and no file is written.
TEST_F(PdfOutputTest, WithoutLibharuTheRunFailsAndWritesNothing) {
    {
        // Inside this block the libharu library name loads a library that does not exist, so the
        // PDF document cannot be created.
        RedirectLateLibrary missing("libhpdf-2.3.0.so", "libwc-no-such-library.so.1");
        EXPECT_EQ(Print("<CT L 1 1 50>x</CT><EF>", u"\\out\\none.pdf"), 0);
        // Error 304 is the document creation failure, and no output file may exist afterwards.
        EXPECT_EQ(job_->errorText.ToUtf8().rfind("304:ERROR: cannot create pdf object!", 0), 0u) << job_->errorText.ToUtf8();
        EXPECT_FALSE(std::filesystem::exists(Host(u"\\out\\none.pdf")));
    }
    // With the redirect gone, the same fixture prints again, so the failed load does not stick.
    EXPECT_EQ(Print("<CT L 1 1 50>x</CT><EF>", u"\\out\\again.pdf"), 1) << job_->errorText.ToUtf8();
    EXPECT_TRUE(std::filesystem::exists(Host(u"\\out\\again.pdf")));
}

TEST_F(PdfOutputTest, CopiesAndPageTotal) {
    // NI 3 renders three times into one file: the last rendering is copy 1.
    ASSERT_EQ(Print("<NI 3><DN 2 L 10 10 50>two</DN><DN 1 L 10 20 50>one</DN><EF>"), 1) << job_->errorText.ToUtf8();
    // Only one page comes out: the earlier renderings do not add pages.
    auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    // DN 1 prints only on copy 1, the last rendering, and DN 2 not there.
    EXPECT_NE(pages[0].Find("one"), nullptr);
    EXPECT_EQ(pages[0].Find("two"), nullptr);

    // EP starts page two. PN prints the page number and PT the total, so the first page already
    // shows the total of 2.
    ASSERT_EQ(Print("<CT L 10 10 50>a</CT><PN L 10 20 20><PT L 40 20 20><EP><PN L 10 20 20><PT L 40 20 20><EF>"), 1)
        << job_->errorText.ToUtf8();
    pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    // Page one holds a, its number 1 and the total 2; page two holds its number and the total.
    EXPECT_EQ(pages[0].Text(), "a 1 2 ");
    EXPECT_EQ(pages[1].Text(), "2 2 ");
}

// The box of the pixels that are not white on a page rendered at 72 dots
// per inch (one pixel per point): {left, top, width, height}.
std::array<int, 4> InkBox(const std::filesystem::path& png) {
    // Returns {0, 0, 0, 0} when the PNG cannot be loaded or holds no ink.
    Image page;
    if (!page.Load(png, ImageFormat::Png)) return {0, 0, 0, 0};
    int left = page.Width(), top = page.Height(), right = -1, bottom = -1;
    for (int y = 0; y < page.Height(); ++y) {
        for (int x = 0; x < page.Width(); ++x) {
            const Rgba c = page.GetPixel(x, y);
            // A pixel counts as white when all three channels exceed 200; the red used below has
            // green 0, so it counts as ink.
            if (c.red > 200 && c.green > 200 && c.blue > 200) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

TEST_F(PdfOutputTest, ImagesAreScaledPlacedAndFlattened) {
    if (!test::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
    Image picture;
    // 200 × 100 pixels: the left half is opaque red and the right half is fully transparent.
    ASSERT_TRUE(picture.Create(200, 100, 32));
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) picture.SetPixel(x, y, Rgba{200, 0, 0, std::uint8_t(x < 100 ? 255 : 0)});
    }
    ASSERT_TRUE(picture.Save(Host(u"\\forms") / "half.png", ImageFormat::Png));
    struct Case {
        const char* label;
        std::string command;
        std::array<int, 4> box;  // in points; a width of 0: nothing drawn
    };
    // 20 mm and 30 mm in points, rounded to whole pixels at 72 dpi: 57 and 85.
    const int x = int(20 * kPointsPerMm + 0.5);
    const int y = int(30 * kPointsPerMm + 0.5);
    // Mode 1 fits 200 × 100 into 50 × 50 keeping the shape, giving 50 × 25. Its opaque left half
    // is then 25 × 25 mm, about 71 points square. Mode 0 draws one point per pixel, so the left
    // half is 100 × 100 points. Mode 2 with a missing file draws nothing, yet the run succeeds
    // with no error.
    const Case cases[] = {
        // The transparent right half becomes white: only the left half shows.
        {"mode 1 fits 200x100 into 50x50 units", "<IM 20 30 50 50 1>half.png</IM>",
         {x, y, int(25 * kPointsPerMm + 0.5), int(25 * kPointsPerMm + 0.5)}},
        {"mode 0 without a box is one point a pixel", "<IM 20 30 0 0 0>half.png</IM>", {x, y, 100, 100}},
        {"mode 2 with a missing file draws nothing", "<IM 20 30 50 50 2>missing.png</IM>", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Print(c.command + "<EF>"), 1) << job_->errorText.ToUtf8();
        EXPECT_EQ(job_->errorText.ToUtf8(), "");
        // pdftoppm with -singlefile adds ".png" to this name, as InkBox's argument does below.
        const std::filesystem::path png = Host(u"\\out\\page");
        ASSERT_TRUE(test::RunTool("pdftoppm -r 72 -png -singlefile '" + Host(output_).string() + "' '" + png.string() + "'"));
        const std::array<int, 4> ink = InkBox(png.string() + ".png");
        // Each side may be off by up to 2 points.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(ink[i], c.box[i], 2) << "side " << i;
    }
}

TEST_F(PdfOutputTest, BarcodeImagesDecodeFromTheRenderedPage) {
    if (!test::HaveTool("pdftoppm") || !test::HaveTool("zbarimg")) GTEST_SKIP() << "pdftoppm or zbarimg missing";
    Run(*state_.DataConnection, u"Create Table Codes(Code Text)");
    Run(*state_.DataConnection, u"Insert Into Codes Values('WCLIENT-42')");
    // Three barcodes from field 1 of the query: a 40 × 40 one and a 120 × 20 one of the value, and
    // a third that reads field 9, which is empty.
    ASSERT_EQ(Print("<SQ 1>\"SELECT Code FROM Codes\"</SQ>"
                    "<IB 1 0 8 20 20 40 40 0 2 3 0 0 -1 0>"
                    "<IB 1 0 1 20 80 120 20 1 2 3 0 0 -1 0>"
                    "<IB 1 9 1 20 120 120 20 1 2 3 0 0 -1 0><EF>"),
              1)
        << job_->errorText.ToUtf8();
    const std::filesystem::path png = Host(u"\\out\\page");
    // 150 dpi gives zbarimg more pixels per module than 72 dpi would.
    ASSERT_TRUE(test::RunTool("pdftoppm -r 150 -png -singlefile '" + Host(output_).string() + "' '" + png.string() + "'"));
    const auto decoded = test::RunTool("zbarimg --quiet --raw --nodbus '" + png.string() + ".png' 2>/dev/null");
    ASSERT_TRUE(decoded);
    EXPECT_NE(decoded->find("WCLIENT-42"), std::string::npos) << *decoded;
    // --raw prints one line per symbol found, so two lines mean two symbols and nothing from the
    // empty field.
    EXPECT_EQ(std::count(decoded->begin(), decoded->end(), '\n'), 2) << "QR code and Code 128; the empty field draws nothing";
    // The run's barcode pictures are written under WPrinter_Temp; the folder must be gone once the
    // print returns.
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\WPrinter_Temp"))) << "the run removes its barcode pictures";
}

}  // namespace
}  // namespace wc
