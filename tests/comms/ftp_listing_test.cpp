// Listing lines of FTP servers: the LIST layouts line by line, and whole
// MLSD and LIST listings turned into joined names.
#include <gtest/gtest.h>

#include <string>

#include "comms/ftp/ftp_listing.h"

namespace wc::ftp {
namespace {

// Each case gives one LIST line, whether some layout must recognise it, and, if so, the name and
// directory flag expected. Recognised names keep inner and trailing blanks as written ("two  words
// "). A link counts as a directory and loses everything from " -> ". A year token of three digits
// is refused. A VMS name drops its ";1" version, and ".DIR" as well when it marks a directory. An
// EPLF line needs the tab before its name.
TEST(FtpListingTest, ListLinesOfEveryLayout) {
    struct Case {
        const char* name;
        std::string line;
        bool recognised;
        const char* entry;
        bool directory;
    };
    const Case cases[] = {
        {"unix directory", "drwxr-xr-x 2 user group 512 Jan 3 12:00 docs", true, "docs", true},
        {"unix file", "-rw-r--r-- 2 user group 512 Jan 3 12:00 docs", true, "docs", false},
        {"unix without group", "-rw-r--r-- 1 user 512 Jan 3 12:00 a.txt", true, "a.txt", false},
        {"unix with a year", "-rw-r--r-- 1 user group 512 Jan 3 2019 old.txt", true, "old.txt", false},
        {"unix short year token", "-rw-r--r-- 1 user group 512 Jan 3 201 old.txt", false, "", false},
        {"unix name with blanks", "-rw-r--r-- 1 u g 5 MAR 9 9:05 two  words ", true, "two  words ", false},
        {"unix link", "lrwxrwxrwx 1 u g 7 Feb 2 2010 lib -> usr/lib", true, "lib", true},
        {"unix month in lower case", "drwxr-xr-x 2 u g 512 dec 3 12:00 d", true, "d", true},
        {"unix device", "crw-rw-rw- 1 root root 1, 3 Jan 3 12:00 null", true, "null", false},
        {"netpresenz folder", "drwxrwxr-x folder 2 May 10 1996 network", true, "network", true},
        {"netware", "d [RWCEAFMS] owner 512 Jan 03 12:00    Public", true, "Public", true},
        {"unix total line", "total 24", false, "", false},
        {"unix cut short", "drwxr-xr-x 2 user group 512 Jan 3", false, "", false},
        {"eplf directory", "+i8388621.29609,m824255902,/,\tdev", true, "dev", true},
        {"eplf file", "+i8388621.44468,m839956783,r,s10376,\tRFCEPLF", true, "RFCEPLF", false},
        {"eplf without a tab", "+i8388621.29609,m824255902,/,dev", false, "", false},
        {"vms directory", "CORE.DIR;1 1 8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)", true, "CORE", true},
        {"vms file", "00README.TXT;1 2 30-DEC-1996 17:44 [SYSTEM] (RWED,RWED,RE,RE)", true, "00README.TXT", false},
        {"vms bad month", "CORE.DIR;1 1 8-SPT-1996 16:09 [SYSTEM]", false, "", false},
        {"dos directory", "04-27-00 09:09PM <DIR> licensed", true, "licensed", true},
        {"dos file", "04-14-00 03:47PM 589 readme.htm", true, "readme.htm", false},
        {"dos without a name", "04-14-00 03:47PM 589", false, "", false},
        {"one byte", "d", false, "", false},
        {"nothing known", "Welcome to the archive", false, "", false},
    };
    for (const Case& c : cases) {
        ListEntry entry;
        bool recognised = ParseListLine(c.line, entry);
        EXPECT_EQ(recognised, c.recognised) << c.name;
        // When either side says the line is unrecognised, the check at the line above has already
        // judged it, and the entry's fields are not meant to be compared, so the loop moves on.
        if (!recognised || !c.recognised) continue;
        EXPECT_EQ(std::string(entry.name), c.entry) << c.name;
        EXPECT_EQ(entry.directory, c.directory) << c.name;
    }
}

// Month numbers count from zero, ignore case and take only the three-letter form, so "Sept" and a
// misspelling both give -1.
TEST(FtpListingTest, MonthNamesInAnyCase) {
    EXPECT_EQ(ParseMonthName("Jan"), 0);
    EXPECT_EQ(ParseMonthName("DEC"), 11);
    EXPECT_EQ(ParseMonthName("sep"), 8);
    EXPECT_EQ(ParseMonthName("Sept"), -1);
    EXPECT_EQ(ParseMonthName("Jax"), -1);
}

TEST(FtpListingTest, MlsdListingsKeepFilesAndDirectoriesApartInTheirOrder) {
    // Fact names and values ignore case ("Type=File", "TYPE=FILE"). The "cdir" and "pdir" entries,
    // a "dir" named "..", the symlink type, names holding "/", "\" or a tab are all left out. The
    // empty line ends the listing, so the file after it is never read.
    std::string listing =
        "type=cdir;perm=el; .\r\n"
        "type=pdir;perm=el; ..\r\n"
        "type=dir;size=512; sub\r\n"
        "Type=File; a b.txt\r\n"
        "size=3;TYPE=FILE;modify=20200101000000; z.bin\r\n"
        "type=OS.unix=symlink; link\r\n"
        "type=dir; ..\r\n"
        "type=dir; caf\xc3\xa9\r\n"
        "type=file; ../../etc/passwd\r\n"
        "type=file; ..\\up.txt\r\n"
        "type=file; tab\there\r\n"
        "\r\n"
        "type=file; after-the-empty-line\r\n";
    // Names are joined with the separator between them, none after the last, and each kind keeps
    // the order the listing gave.
    ListingNames names = ReadMlsdListing(listing, u"|");
    EXPECT_EQ(names.files, u"a b.txt|z.bin");
    EXPECT_EQ(names.fileCount, 2);
    EXPECT_EQ(names.directories, u"sub|caf\u00e9");
    EXPECT_EQ(names.directoryCount, 2);
}

TEST(FtpListingTest, ListListingsSkipWhatNoLayoutKnowsAndKeepDotEntries) {
    // "total 3" fits no layout and is skipped, while "." is kept as a directory. The last line has
    // no line end and is still read.
    std::string listing =
        "total 3\r\n"
        "drwxr-xr-x 2 u g 512 Jan 3 12:00 .\r\n"
        "-rw-r--r-- 1 u g 9 Jan 3 12:00 one.txt\r\n"
        "drwxr-xr-x 2 u g 512 Jan 3 12:00 sub\r\n"
        "-rw-r--r-- 1 u g 9 Jan 3 12:00 two.txt";
    // The separator may be the same character as a line end without disturbing the parse.
    ListingNames names = ReadListListing(listing, u"\r");
    EXPECT_EQ(names.files, u"one.txt\rtwo.txt");
    EXPECT_EQ(names.fileCount, 2);
    EXPECT_EQ(names.directories, u".\rsub");
    EXPECT_EQ(names.directoryCount, 2);
    EXPECT_EQ(ReadListListing("", u",").fileCount, 0);
}

}  // namespace
}  // namespace wc::ftp
