// The lookup and project functions of the expression language.
#include <gtest/gtest.h>

#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {
namespace {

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
        EXPECT_EQ(FileExtractPart(Text::FromUtf8(c.path), Text::FromUtf8(c.part)),
                  Text::FromUtf8(c.expected))
            << c.path << " / " << c.part;
    }
}

}  // namespace
}  // namespace wc::builtins
