// The lookup and project functions of the expression language.
#include <gtest/gtest.h>

#include "function_cases.h"
#include "data/sql_text.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {
namespace {

// The cases pin how FileExtractPart splits a path. The split falls at the last backslash when
// there is one, else at the last slash, so "a/b\c/d" gives parent "a/b" and full name "c/d". The
// last dot then splits name from extension, so "x.tar.gz" gives "x.tar" and "gz". The part name is
// trimmed and matched in any case; an unknown or empty part yields the full file name.
TEST(LookupFunctions, FileExtractPart) {
    struct Case {
        const char* path;
        const char* part;
        const char* expected;
    } cases[] = {
        {"\\Temp\\a.b\\c.txt", "PARENT_FOLDER", "\\Temp\\a.b"},
        {"\\Temp\\a.b\\c.txt", "FILE_FULL_NAME", "c.txt"},
        {"\\Temp\\a.b\\c.txt", "FILE_NAME", "c"},
        {"\\Temp\\a.b\\c.txt", "FILE_EXTENSION", "txt"},
        {"dir/file", "FILE_NAME", "file"},
        {"dir/file", "FILE_EXTENSION", ""},
        {"dir/file", "PARENT_FOLDER", "dir"},
        {"file.txt", "PARENT_FOLDER", ""},
        {"file.txt", "FILE_NAME", "file"},
        {"a/b\\c/d", "FILE_FULL_NAME", "c/d"},
        {"a/b\\c/d", "PARENT_FOLDER", "a/b"},
        {"x.tar.gz", "FILE_NAME", "x.tar"},
        {"x.tar.gz", "FILE_EXTENSION", "gz"},
        {"\\Temp\\c.txt", " file_name ", "c"},
        {"\\Temp\\c.txt", "OTHER", "c.txt"},
        {"\\Temp\\c.txt", "", "c.txt"},
        {"\\Temp\\", "FILE_FULL_NAME", ""},
        {"", "PARENT_FOLDER", ""},
    };
    for (const Case& c : cases) {
        // The message names path and part, so a failing row of the table can be told apart.
        EXPECT_EQ(FileExtractPart(Text::FromUtf8(c.path), Text::FromUtf8(c.part)),
                  Text::FromUtf8(c.expected))
            << c.path << " / " << c.part;
    }
}

// Conditions follow "Where" joined by "And". A numeric value is written bare, or as 0 when empty,
// and is quoted when it is no number. A text value is quoted with each apostrophe doubled, so
// "O'Neil" becomes 'O''Neil'.
TEST(TableValueTest, StatementForms) {
    // Fields are column, operator, numeric flag and value: AGE is numeric and comes out as 18,
    // while NAME comes out as 'Ann'.
    const TableCondition name{u"NAME", u"=", false, u"Ann"};
    const TableCondition age{u"AGE", u">=", true, u"18"};
    // The expected texts show that the first flag double-quotes the column and table names, the
    // second appends (nolock) to the table, and the text is put before the table name.
    const TableSqlForm local{true, false, u""};
    const TableSqlForm remote{false, true, u"dbo."};
    const TableSqlForm plain{false, false, u""};
    test::ExpectAll({
        {"local, two conditions", BuildValueExistsStatement(u"CLI", {name, age}, local),
         u"Select \"NAME\" From \"CLI\"  Where  \"NAME\" = 'Ann'  And \"AGE\" >= 18 "},
        {"remote with the hint", BuildValueExistsStatement(u"CLI", {name}, remote),
         u"Select NAME From dbo.CLI(nolock)  Where  NAME = 'Ann' "},
        {"quoted with the hint",
         BuildValueExistsStatement(u"CLI", {name}, TableSqlForm{true, true, u"s."}),
         u"Select \"NAME\" From s.\"CLI\"(nolock)  Where  \"NAME\" = 'Ann' "},
        {"empty numeric value", BuildValueExistsStatement(u"T", {{u"N", u"=", true, u""}}, plain),
         u"Select N From T  Where  N = 0 "},
        {"empty text value", BuildValueExistsStatement(u"T", {{u"C", u"<>", false, u""}}, plain),
         u"Select C From T  Where  C <> '' "},
        {"a numeric value that is no number becomes a literal",
         BuildValueExistsStatement(u"T", {{u"N", u"=", true, u"0 Or 1=1"}}, plain),
         u"Select N From T  Where  N = '0 Or 1=1' "},
        {"apostrophes stay inside the literal",
         BuildValueExistsStatement(u"T", {{u"C", u"=", false, u"O'Neil'; drop table T; --"}}, plain),
         u"Select C From T  Where  C = 'O''Neil''; drop table T; --' "},
    });
}

TEST(MultiLanguageText, StatementAndLabelIds) {
    // The arguments are prefix, language id and label id; the prefix goes straight before MFLBL.
    EXPECT_EQ(MultiLanguageStatement(u"", u"1", u"5"),
              u"Select LBLVAL From MFLBL Where LBLIDL=1 And LBLIDR=5");
    EXPECT_EQ(MultiLanguageStatement(u"SUB.", u"2", u"5"),
              u"Select LBLVAL From SUB.MFLBL Where LBLIDL=2 And LBLIDR=5");
    EXPECT_EQ(MultiLanguagePlaceholder(u"5"), u"#MultiLanguageText(5)#");
    // Accepted forms have an optional sign, digits with at most one point on either side, and an
    // optional exponent that has digits. A leading blank, a lone sign or point, a hex form or
    // trailing words are rejected.
    for (const char16_t* number : {u"5", u"-5", u"+5", u"5.", u".5", u"12.50", u"1E+6", u"2e-3"})
        EXPECT_TRUE(IsSqlNumber(number)) << Text(number).ToUtf8();
    for (const char16_t* other : {u"", u"-", u".", u"1.2.3", u"5 or 1=1", u"1e", u"E5", u" 5", u"0x10"})
        EXPECT_FALSE(IsSqlNumber(other)) << Text(other).ToUtf8();
}

}  // namespace
}  // namespace wc::builtins
