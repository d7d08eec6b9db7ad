// The MIME text of outgoing mail, held to texts written out by hand.
#include "comms/mail/mime_message.h"

#include <gtest/gtest.h>

#include "comms/mail/received_message.h"
#include "platform/clock.h"
#include "support/scoped_tz.h"
#include "support/temp_root.h"

namespace wc::mail {
namespace {

// 2023-11-14 22:13:20 UTC, a Tuesday; the tick count stands at 0.
class MimeTextTest : public ::testing::Test {
protected:
    // Each Date header reads the fake clock, so it is installed before every test and removed
    // again so that later tests see no stale clock.
    void SetUp() override { SetClock(&clock_); }
    void TearDown() override { SetClock(nullptr); }

    // Sets the sender, recipient and subject every TEST_F builds on; the named sender gives the
    // quoted From line and the bare address gives the To line in angle brackets that kHead
    // expects.
    MimeMessage Message() {
        MimeMessage message;
        message.From = MailAddress(u"ann@example.com", u"Ann");
        message.To.push_back(MailAddress(u"bob@example.com"));
        message.Subject = u"Hello";
        return message;
    }

    // With the zone at UTC the local offset is zero, which is why the Date line in kHead ends in
    // "-0000"; the temp root is where the backslash paths of attachments resolve, as
    // "\\files\\..." below.
    test::ScopedTz tz_{"UTC0"};
    FakeClock clock_;
    test::TempRoot root_;
};

// The head lines between From and the first Content-Type, in the order BuildMimeText writes them;
// Cc is written even when it holds no address.
constexpr char16_t kHead[] =
    u"Cc: \r\n"
    u"To: <bob@example.com>\r\n"
    u"Subject: Hello\r\n"
    u"Date: Tue, 14 Nov 2023 22:13:20 -0000\r\n"
    u"Importance: Normal\r\n"
    u"X-Mailer: Wendrel E-Mail\r\n"
    u"X-MSMail-Priority: Normal\r\n"
    u"X-Priority: 3 (Normal)\r\n"
    u"MIME-Version: 1.0\r\n";

// With a single text part the message is not multipart: the part's Content-Type goes into the
// message head and plain ASCII under automatic encoding comes out as 7bit.
TEST_F(MimeTextTest, OneTextPartHasNoBoundary) {
    MimeMessage message = Message();
    message.AddTextPart(MimeTextPart(u"Hi there\r\n", u"text/plain", u"UTF-8", kEncodingAutomatic));
    Text text;
    ASSERT_EQ(message.BuildMimeText(text), u"");
    EXPECT_EQ(text, Text(u"From: \"Ann\" <ann@example.com>\r\n") + kHead +
                        u"Content-Type: text/plain;\r\n\tcharset=\"UTF-8\"\r\n"
                        u"Content-Transfer-Encoding: 7bit\r\n\r\n"
                        u"Hi there\r\n");
}

// Two text parts are wrapped as alternatives: a preamble line, each part opened by "--" plus the
// boundary, and the last boundary closed with a trailing "--".
TEST_F(MimeTextTest, TwoTextPartsMakeAnAlternativeMessage) {
    MimeMessage message = Message();
    message.AddTextPart(MimeTextPart(u"Plain", u"text/plain", u"UTF-8", kEncodingAutomatic));
    message.AddTextPart(MimeTextPart(u"<p>Rich</p>", u"text/html", u"UTF-8", kEncodingAutomatic));
    Text text;
    ASSERT_EQ(message.BuildMimeText(text), u"");
    // The boundary is fixed for a given clock; its middle number counts the boundaries made for
    // one message, so the outer one is 000 and a nested one 001 (next test).
    const Text b = u"CSmtpMsgPart123X456_000_00000000";
    EXPECT_EQ(text, Text(u"From: \"Ann\" <ann@example.com>\r\n") + kHead +
                        u"Content-Type: multipart/alternative;\r\n\tboundary=\"" + b + u"\"\r\n"
                        u"\r\nThis is a multipart message in MIME format\r\n"
                        u"\r\n--" + b + u"\r\n"
                        u"Content-Type: text/plain;\r\n\tcharset=\"UTF-8\"\r\n"
                        u"Content-Transfer-Encoding: 7bit\r\n\r\nPlain"
                        u"\r\n--" + b + u"\r\n"
                        u"Content-Type: text/html;\r\n\tcharset=\"UTF-8\"\r\n"
                        u"Content-Transfer-Encoding: 7bit\r\n\r\n<p>Rich</p>"
                        u"\r\n--" + b + u"--\r\n");
    // BuildMimeText also records which multipart kind it chose on the message.
    EXPECT_EQ(message.MultipartKind, kMultipartAlternative);
}

// A file next to two text parts gives a mixed message whose first part is the alternative block
// with its own boundary; the 4 bytes "%PDF" encode as "JVBERg==", one full 3-byte group giving 4
// characters and the leftover byte giving 2 characters padded with "==".
TEST_F(MimeTextTest, TwoTextPartsAndAFileNestTheAlternativeInAMixedMessage) {
    root_.WriteFile("files/report.2019.pdf", "%PDF");
    MimeMessage message = Message();
    message.AddTextPart(MimeTextPart(u"Plain", u"text/plain", u"UTF-8", kEncodingAutomatic));
    message.AddTextPart(MimeTextPart(u"<p>Rich</p>", u"text/html", u"UTF-8", kEncodingAutomatic));
    // Only the last component of the backslash path becomes the name and filename in the part's
    // head.
    message.AddAttachment(MimeBodyPart(u"\\files\\report.2019.pdf", Text(), 0, Text(), u"iso-8859-1", kEncodingBase64));
    Text text;
    ASSERT_EQ(message.BuildMimeText(text), u"");
    const Text b1 = u"CSmtpMsgPart123X456_000_00000000";
    const Text b2 = u"CSmtpMsgPart123X456_001_00000000";
    EXPECT_EQ(text, Text(u"From: \"Ann\" <ann@example.com>\r\n") + kHead +
                        u"Content-Type: multipart/mixed;\r\n\tboundary=\"" + b1 + u"\"\r\n"
                        u"\r\nThis is a multipart message in MIME format\r\n"
                        u"\r\n--" + b1 + u"\r\nContent-Type: multipart/alternative;\r\n\tboundary=\"" + b2 + u"\"\r\n"
                        u"\r\n--" + b2 + u"\r\n"
                        u"Content-Type: text/plain;\r\n\tcharset=\"UTF-8\"\r\n"
                        u"Content-Transfer-Encoding: 7bit\r\n\r\nPlain"
                        u"\r\n--" + b2 + u"\r\n"
                        u"Content-Type: text/html;\r\n\tcharset=\"UTF-8\"\r\n"
                        u"Content-Transfer-Encoding: 7bit\r\n\r\n<p>Rich</p>"
                        u"\r\n--" + b2 + u"--\r\n"
                        // ".2019.pdf" is no known extension: the type stays plain bytes.
                        u"\r\n--" + b1 + u"\r\n"
                        u"Content-Type: application/octet-stream;\r\n\tname=\"report.2019.pdf\"\r\n"
                        u"Content-Transfer-Encoding: base64\r\n"
                        u"Content-Disposition: attachment;\r\n\tfilename=\"report.2019.pdf\"\r\n\r\n"
                        u"JVBERg=="
                        u"\r\n--" + b1 + u"--\r\n");

    // The client's own reader finds the file again (it does not descend
    // into the nested block).
    Text names;
    // ParseMultipartBody reads the narrowed 8-bit text and collects the attachment names into
    // names.
    ParseMultipartBody(NarrowAnsi(text), &names, Text());
    EXPECT_EQ(names, u"report.2019.pdf");
}

// Each line that starts with "." gets one more, so ".first" becomes "..first", a lone "." becomes
// ".." and "..two" becomes "...two"; a lone "." would otherwise end the SMTP data early.
TEST_F(MimeTextTest, LinesThatBeginWithAPeriodAreDoubled) {
    MimeMessage message = Message();
    message.AddTextPart(MimeTextPart(u".first\r\nmiddle\r\n.\r\n..two", u"text/plain", u"UTF-8", kEncodingAutomatic));
    Text text;
    ASSERT_EQ(message.BuildMimeText(text), u"");
    EXPECT_TRUE(text.EndsWith(u"\r\n\r\n..first\r\nmiddle\r\n..\r\n...two")) << text.ToUtf8();
}

TEST_F(MimeTextTest, EveryLineEndsWithCrLfBeforeTheStuffing) {
    // An LF or a CR alone would hide the "." line after it from the stuffing,
    // and a server that takes a bare LF for a line end would end the data
    // there and read the rest as commands.
    for (int code : {kEncodingAutomatic, kEncoding7Bit, kEncoding8Bit, kEncodingQuotedPrintable}) {
        // The body holds a bare LF, a CRLF and a bare CR; for every encoding each must come out as
        // CRLF with the "." line after it stuffed.
        MimeMessage message = Message();
        message.AddTextPart(
            MimeTextPart(u"Hi\n.\r\nMAIL FROM:<eve@example.com>\n.\rend", u"text/plain", u"UTF-8", code));
        Text text;
        ASSERT_EQ(message.BuildMimeText(text), u"");
        EXPECT_TRUE(text.EndsWith(u"\r\n\r\nHi\r\n..\r\nMAIL FROM:<eve@example.com>\r\n..\r\nend"))
            << "encoding " << code << ": " << text.ToUtf8();
        // Checks the whole text, head included: every LF must follow a CR and every CR must be
        // followed by an LF.
        std::u16string_view all = text.view();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == u'\n') {
                EXPECT_TRUE(i > 0 && all[i - 1] == u'\r') << "encoding " << code << " at " << i;
            }
            if (all[i] == u'\r') {
                EXPECT_TRUE(i + 1 < all.size() && all[i + 1] == u'\n') << "encoding " << code << " at " << i;
            }
        }
    }
}

// Each case puts a CR or LF into a different header source; BuildMimeText must return an error
// naming that header and leave the output text empty.
TEST_F(MimeTextTest, HeaderValuesWithLineBreaksAreRefused) {
    struct Case {
        const char* name;
        void (*spoil)(MimeMessage&);
        const char16_t* header;
    } cases[] = {
        {"subject", [](MimeMessage& m) { m.Subject = u"Hi\r\nBcc: eve@example.com"; }, u"Subject"},
        {"sender name", [](MimeMessage& m) { m.From.Name = u"Ann\n"; }, u"From"},
        {"recipient", [](MimeMessage& m) { m.To[0].Address = u"bob@example.com\r\nX: y"; }, u"To"},
        {"cc name", [](MimeMessage& m) { m.Cc.push_back(MailAddress(u"c@example.com", u"C\rD")); }, u"Cc"},
        {"own header", [](MimeMessage& m) { m.Headers.Append(u"X-Tag", u"a\r\nb"); }, u"X-Tag"},
    };
    for (const Case& c : cases) {
        MimeMessage message = Message();
        message.AddTextPart(MimeTextPart(u"Body", u"text/plain", u"UTF-8", kEncodingAutomatic));
        // The text part is added first so that only the spoiled header can make the build fail.
        c.spoil(message);
        Text text;
        EXPECT_EQ(message.BuildMimeText(text), u"The mail header \"" + Text(c.header) + u"\" holds a line break!")
            << c.name;
        EXPECT_EQ(text, u"") << c.name;
    }
}

// An attachment that cannot be read stops the whole build; the error starts with the quoted path
// and a CRLF, followed by the system's reason.
TEST_F(MimeTextTest, AMissingFileEndsTheComposition) {
    MimeMessage message = Message();
    message.AddTextPart(MimeTextPart(u"Body", u"text/plain", u"UTF-8", kEncodingAutomatic));
    message.AddAttachment(MimeBodyPart(u"\\nowhere\\gone.txt", Text(), 0, Text(), u"iso-8859-1", kEncodingBase64));
    Text text;
    Text failure = message.BuildMimeText(text);
    EXPECT_TRUE(failure.StartsWith(u"Error opening file \"\\nowhere\\gone.txt\"!\r\n")) << failure.ToUtf8();

    // A folder opens on this system but is no file: it fails the same way.
    std::filesystem::create_directories(root_.path() / "folder");
    MimeMessage withFolder = Message();
    withFolder.AddAttachment(MimeBodyPart(u"\\folder", Text(), 0, Text(), u"iso-8859-1", kEncodingBase64));
    // The reason after the CRLF is the system text for opening a directory; here the build fails
    // without any text part.
    EXPECT_EQ(withFolder.BuildMimeText(text), u"Error opening file \"\\folder\"!\r\nIs a directory");
}

// The cases pin the thresholds: 90 of 100 bytes printable keeps 8bit while 89 turn it to base64; a
// line is measured only where a CR ends it, so 200 bytes without one stay 7bit, and a first line
// may hold 77 bytes where a later line of 77 already means quoted-printable.
TEST(MimeEncodingTest, ChoosesTheEncodingFromTheBytes) {
    std::string mostlyPrintable = std::string(89, 'a') + std::string(11, '\x01');
    std::string printableEnough = std::string(90, 'a') + std::string(10, '\xE9');
    std::string longSecondLine = "a\r\n" + std::string(77, 'b') + "\r\n";
    std::string firstLine77 = std::string(77, 'b') + "\r\n";
    std::string firstLine78 = std::string(78, 'b') + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"empty", "", kEncoding7Bit},
        {"89 of 100 printable", mostlyPrintable, kEncodingBase64},
        {"90 of 100 printable", printableEnough, kEncoding8Bit},
        {"second line of 77", longSecondLine, kEncodingQuotedPrintable},
        {"first line of 77", firstLine77, kEncoding7Bit},
        {"first line of 78", firstLine78, kEncodingQuotedPrintable},
        {"last line without CR", std::string(200, 'c'), kEncoding7Bit},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseTransferEncoding(c.bytes), c.code) << c.name;
}

// "=" becomes "=3D", other bytes outside printable ASCII become "=" and two uppercase hex digits,
// and a blank before a line end or at the end is escaped; a line of 76 stays whole, a longer one
// is cut after 75 with a soft "=" break, and an escape that would pass 76 moves whole to the next
// line (74 + 3 > 76).
TEST(MimeEncodingTest, QuotedPrintableKeepsItsLineLimits) {
    std::string line76(76, 'x');
    std::string line77(77, 'x');
    std::string equalsAt74 = std::string(74, 'x') + "=yyyy";
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"escapes", "a=b\xE9\x01", "a=3Db=E9=01"},
        {"trailing blank", "end \r\nnext\t", "end=20\r\nnext=09"},
        {"76 stays whole", line76, line76},
        {"77 is cut at 75", line77, std::string(75, 'x') + "=\r\nxx"},
        {"escape not split", equalsAt74, std::string(74, 'x') + "=\r\n=3Dyyyy"},
        {"lone LF is ordinary", "a\nb", "a\nb"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeQuotedPrintable(c.in).ToUtf8(), c.out) << c.name;
}

// With no blank within 76 characters the word is cut hard at 76; a bare CR becomes CRLF; with a
// blank at 71 the break comes after it and the blank stays at the end of the first line.
TEST(MimeEncodingTest, WrapsAtTheLastBreakWithinTheWidth) {
    Text word(100, u'w');
    EXPECT_EQ(WrapLines(word + u" z", 76), Text(76, u'w') + u"\r\n" + Text(24, u'w') + u" z");
    EXPECT_EQ(WrapLines(u"one two\rthree", 76), u"one two\r\nthree");
    Text words = Text(70, u'a') + u" " + Text(20, u'b');
    EXPECT_EQ(WrapLines(words, 76), Text(70, u'a') + u" \r\n" + Text(20, u'b'));
}

// The offset is an hhmm integer printed with a sign and four digits: -300 gives "-0300", 530 gives
// "+0530", and 0 gives "-0000"; day and hour are not zero-padded.
TEST(MimeEncodingTest, DateTextsCarryTheZoneAsHoursAndMinutes) {
    SystemTime t;
    t.year = 2024;
    t.month = 2;
    t.day = 5;
    t.dayOfWeek = 1;
    t.hour = 7;
    t.minute = 5;
    t.second = 9;
    EXPECT_EQ(MailDateText(t, 0), u"Mon, 5 Feb 2024 7:05:09 -0000");
    EXPECT_EQ(MailDateText(t, -300), u"Mon, 5 Feb 2024 7:05:09 -0300");
    EXPECT_EQ(MailDateText(t, 530), u"Mon, 5 Feb 2024 7:05:09 +0530");
}

// POSIX zone strings give the offset west of UTC, so "<+01>-1" is one hour east and
// LocalZoneOffset returns 100; "<-0330>3:30" returns -330.
TEST(MimeEncodingTest, ZoneOffsetFollowsTheLocalZone) {
    FakeClock clock;
    SetClock(&clock);
    struct Case {
        const char* tz;
        int offset;
    } cases[] = {{"UTC0", 0}, {"<+01>-1", 100}, {"<-0330>3:30", -330}, {"<+0545>-5:45", 545}};
    for (const Case& c : cases) {
        test::ScopedTz tz(c.tz);
        EXPECT_EQ(LocalZoneOffset(), c.offset) << c.tz;
    }
    SetClock(nullptr);
}

// Every byte value from 1 to 255 must survive the widening and narrowing unchanged; 0 is not in
// the set.
TEST(MimeEncodingTest, BytesWidenedForTheMailCodeNarrowUnchanged) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(NarrowAnsi(WidenAnsi(all)), all);
}

}  // namespace
}  // namespace wc::mail
