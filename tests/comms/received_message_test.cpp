// Reading received mail: headers, bodies and attachment files.
#include "comms/mail/received_message.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_root.h"

namespace wc::mail {
namespace {

// Each case names the header with its colon, and the value is the rest of that line after the
// name: the name must start a line, so "X-Subject:" is no match; a last line without its CR LF
// gives an empty value; the match is case-sensitive; a missing header gives an empty value.
TEST(ReceivedMessageTest, HeaderValuesAreTheRestOfTheirLine) {
    struct Case {
        const char* name;
        std::string bytes;
        const char16_t* header;
        const char16_t* value;
    } cases[] = {
        {"leading blank kept", "From: a@b\r\nSubject: Hello\r\n\r\n", u"Subject:", u" Hello"},
        {"at the very start", "Subject:X\r\n", u"Subject:", u"X"},
        {"not inside a line", "X-Subject: no\r\nSubject: yes\r\n", u"Subject:", u" yes"},
        {"last line without break", "From: a\r\nSubject: Hi", u"Subject:", u""},
        {"case matters", "content-type: text/plain\r\n", u"Content-Type:", u""},
        {"missing", "From: a\r\n", u"Date:", u""},
    };
    // The case name is printed with any failure.
    for (const Case& c : cases) EXPECT_EQ(GetHeaderValue(c.header, c.bytes), c.value) << c.name;
}

// A parameter is looked for on the indented next line only when the header line ends with a
// semicolon; the quotes around the value are kept.
TEST(ReceivedMessageTest, ParametersFollowSemicolonContinuations) {
    std::string continued = "Content-Type: multipart/mixed;\r\n\tboundary=\"XYZ\"\r\n\r\n";
    std::string unjoined = "Content-Type: multipart/mixed\r\n\tboundary=\"XYZ\"\r\n\r\n";
    EXPECT_EQ(GetHeaderParameter(u"Content-Type:", u"boundary", continued), u"\"XYZ\"");
    EXPECT_EQ(GetHeaderParameter(u"Content-Type:", u"boundary", unjoined), u"");
}

// Only upper-case hex after "=" is decoded, so "=3d" stays as it is; "=" before CR LF is a soft
// break and vanishes, while "=" before a lone LF or at the very end is kept; "=E9" becomes the
// character U+00E9.
TEST(ReceivedMessageTest, DecodesQuotedPrintable) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"a=3Db", u"a=b"}, {u"a=3db", u"a=3db"}, {u"soft=\r\nbreak", u"softbreak"},
        {u"caf=E9", u"caf\u00E9"}, {u"end=", u"end="}, {u"lone=\nLF", u"lone=\nLF"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeQuotedPrintable(c.in), c.out) << Text(c.in).ToUtf8();
}

TEST(ReceivedMessageTest, SinglePartBodiesDecodeByTheirEncoding) {
    // The base64 lines are joined across the CR LF, so "SGVs" and "bG8=" together give "Hello".
    EXPECT_EQ(DecodeSinglePartBody("Subject: x\r\nContent-Transfer-Encoding: base64\r\n\r\nSGVs\r\nbG8=\r\n"),
              u"Hello");
    EXPECT_EQ(DecodeSinglePartBody("Content-Transfer-Encoding: quoted-printable\r\n\r\na=3Db"), u"a=b");
    EXPECT_EQ(DecodeSinglePartBody("Subject: x\r\n\r\nplain"), u"plain");
    // With no empty line there is no body, so the result is empty.
    EXPECT_EQ(DecodeSinglePartBody("Subject: no body"), u"");
}

// Two text parts, a file with a path in its name and one that tries to
// climb out of the folder.
const std::string kMultipart =
    "From: Ann <ann@example.com>\r\n"
    "Subject:  Report \r\n"
    "Date: Tue, 14 Nov 2023 22:13:20 -0000\r\n"
    "Content-Type: multipart/MIXED;\r\n\tboundary=\"B1\"\r\n\r\n"
    "preamble\r\n"
    "--B1\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\nSMOpbGxv\r\n"
    "--B1\r\nContent-Type: text/html\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n<b>=3D</b>"
    "\r\n--B1\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"..\\..\\evil.bin\"\r\n\r\nAAEC"
    "\r\n--B1\r\nContent-Type: text/plain\r\n"
    "Content-Disposition: attachment; filename=\"/etc/notes.txt\"\r\n\r\nraw text"
    "\r\n--B1--\r\n";

// The subject's blanks are trimmed, "MIXED" is still read as multipart, the boundary comes from
// the continuation line and the preamble is dropped. Both text parts are decoded and joined with
// nothing between: base64 "SMOpbGxv" gives "Héllo" and the quoted-printable html gives "<b>=</b>".
// Attachment names keep only their last component for backslash and slash paths alike, and a
// text/plain part marked as attachment becomes a file rather than body text.
TEST(ReceivedMessageTest, MultipartMessagesJoinTextsAndWriteSafeFiles) {
    test::TempRoot root;
    std::filesystem::create_directories(root.path() / "in" / "box");
    ParsedMessage message = ParseMessageBytes(kMultipart, u"\\in\\box", true);
    EXPECT_EQ(message.from, u"Ann <ann@example.com>");
    EXPECT_EQ(message.subject, u"Report");
    EXPECT_EQ(message.date, u"Tue, 14 Nov 2023 22:13:20 -0000");
    EXPECT_EQ(message.body, u"H\u00E9llo<b>=</b>");
    EXPECT_EQ(message.attachmentNames, u"evil.bin;notes.txt");
    EXPECT_EQ(root.ReadFile("in/box/evil.bin"), std::string("\x00\x01\x02", 3));
    EXPECT_EQ(root.ReadFile("in/box/notes.txt"), "raw text");
    // Nothing was written in the root or in the folder between it and the target.
    EXPECT_FALSE(std::filesystem::exists(root.path() / "evil.bin"));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "in" / "evil.bin"));
}

// An empty folder still lists the attachment names but writes no file, so the temporary root stays
// empty.
TEST(ReceivedMessageTest, WithoutAFolderNamesAreListedAndNothingIsWritten) {
    test::TempRoot root;
    ParsedMessage message = ParseMessageBytes(kMultipart, Text(), true);
    EXPECT_EQ(message.attachmentNames, u"evil.bin;notes.txt");
    EXPECT_TRUE(std::filesystem::is_empty(root.path()));
}

TEST(ReceivedMessageTest, APartWithoutAnEncodingOfItsOwnIsNotDecodedByTheNextOne) {
    std::string bytes =
        "Content-Type: multipart/mixed; boundary=B\r\n\r\n"
        "--B\r\nContent-Type: text/plain\r\n\r\nplain words"
        "\r\n--B\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\nIQ=="
        "\r\n--B--\r\n";
    // Each part's transfer encoding comes from its own headers: the first part stays plain and the
    // second's "IQ==" decodes to "!"; the boundary parameter here is unquoted.
    EXPECT_EQ(ParseMessageBytes(bytes, Text(), true).body, u"plain words!");
}

// The second part lacks the empty line after its headers, so parsing stops there and the third
// part's text is lost.
TEST(ReceivedMessageTest, APartWithoutAnEmptyLineEndsTheParsing) {
    std::string bytes =
        "Content-Type: multipart/mixed; boundary=B\r\n\r\n"
        "--B\r\nContent-Type: text/plain\r\n\r\none"
        "\r\n--B\r\nbroken part"
        "\r\n--B\r\nContent-Type: text/plain\r\n\r\nlost"
        "\r\n--B--\r\n";
    EXPECT_EQ(ParseMessageBytes(bytes, Text(), true).body, u"one");
}

TEST(ReceivedMessageTest, AMissingFileIsReported) {
    test::TempRoot root;
    ParsedMessage message;
    // The error names the path as it was passed; once the file exists under the root, the same
    // call parses it.
    EXPECT_EQ(ParseMessageFile(u"\\mail\\none.eml", message, Text()), u"Unable to open file: \\mail\\none.eml");
    root.WriteFile("mail/one.eml", "Subject: Saved\r\n\r\nbody");
    EXPECT_EQ(ParseMessageFile(u"\\mail\\one.eml", message, Text()), u"");
    EXPECT_EQ(message.subject, u"Saved");
    EXPECT_EQ(message.body, u"body");
}

}  // namespace
}  // namespace wc::mail
