// Files and folders of the device: 40 copies a file, a pattern or a folder
// tree; 209 lists files or folders; 115 tells whether a path matches
// anything; 129 creates a folder path; 55 and 56 write and read INI values,
// one or a list; 400 starts a program or opens a document without waiting.
#include <sys/stat.h>

#include <cerrno>

#include "actions/action_families.h"
#include "foundation/char_codes.h"
#include "foundation/files.h"
#include "foundation/ini_file.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"
#include "shell/application_of.h"
#include "system/file_tree.h"
#include "system/program_launch.h"

namespace wc {

namespace {

// Reorders the failure's fields into Fail's argument order: code, message, id.
void Report(ActionCallReader& action, const SystemFailure& failure) {
    action.Fail(failure.code, failure.message, failure.errorId);
}

// 40: source, destination, and the parameter text's last character as the
// overwrite flag.
int CopyFilesAction(ActionCallReader& action) {
    Text source = action.EvaluateText(action.Piece(0));
    Text destination = action.EvaluateText(action.Piece(1));
    const Text& whole = action.Parameters();
    // Only the raw parameter text is checked, not an evaluated piece. A parameter ending in "1"
    // replaces existing files. An empty parameter, or one ending in anything else, such as a
    // trailing space, refuses to overwrite.
    bool failIfExists = whole.IsEmpty() || whole[whole.GetLength() - 1] != u'1';
    std::optional<SystemFailure> failed;
    // The trailing backslash is tested before the asterisk, so a source such as "\Data*\" copies a
    // folder tree rather than matching a pattern. The destination of a tree copy is given a
    // trailing backslash.
    if (source.EndsWith(u"\\")) {
        failed = CopyFolderTree(source, AddTrailingBackslash(destination), failIfExists);
    } else if (source.Find(u'*') >= 0) {
        failed = CopyMatchingFiles(source, destination, failIfExists);
    } else if (!CopySingleFile(source, destination, failIfExists)) {
        // Only the single-file path builds its failure here, with id 1.121. The tree and pattern
        // copies return their own failures with their own ids (1.120, 1.1390, 1.124, 1.123).
        failed = SystemFailure{-501, Text(u"1.121"), SystemErrorText()};
    }
    // The comma expression reports and still returns 0, so Succeed is reached only when no copy
    // path failed.
    if (failed) return Report(action, *failed), 0;
    action.Succeed();
    return 0;
}

// 209
int ListFilesAction(ActionCallReader& action) {
    Text path = action.NextText();
    int listType = action.NextInt();
    Text listTarget = action.NextPiece();
    Text countTarget = action.NextPiece();
    Text separator = DecodeCharCodes(action.NextText());
    // An empty separator after <n> decoding defaults to a carriage return.
    if (separator.IsEmpty()) separator = u"\r";
    // A folder path ending in a backslash becomes a match-all pattern: "\Data\" is listed as
    // "\Data\*".
    if (path.EndsWith(u"\\")) path += u"*";
    FileListing listing;
    // On failure neither reference is assigned, so both keep their old values.
    if (auto failed = CollectFileNames(path, listType, separator, listing)) return Report(action, *failed), 0;
    action.Assign(listTarget, listing.list, VariableStore::kText);
    action.Assign(countTarget, IntToText(listing.count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 115: the error record and the target's type flag are left as they were.
int FileExistsAction(ActionCallReader& action) {
    Text path = action.NextText();
    Text target = action.NextPiece();
    // No Succeed or Fail is called here. A missing path gives "0" rather than an error.
    action.AssignKeepingFlag(target, FileExists(path) ? Text(u"1") : Text(u"0"));
    return 0;
}

// 129
int CreateFolderPathAction(ActionCallReader& action) {
    Text path = action.EvaluateText(action.Parameters());
    // Creates each prefix that ends just before a backslash, ignoring results because those
    // folders may already exist. Starting at 1 skips a leading root backslash, and stopping before
    // the last character leaves a trailing backslash to the final call. For "\A\B\C" this makes
    // "\A" and "\A\B", and then the final call makes "\A\B\C".
    for (int i = 1; i < path.GetLength() - 1; ++i) {
        if (path[i] == u'\\') ::mkdir(ToHostPath(path.Left(i)).c_str(), 0777);
    }
    // Only this last mkdir is checked, so an existing final folder also fails with -515.
    if (::mkdir(ToHostPath(path).c_str(), 0777) != 0) {
        return Report(action, {-515, Text(u"1.446"), SystemErrorText()}), 0;
    }
    action.Succeed();
    return 0;
}

// A U+0005 anywhere in the raw parameters, even inside a single-form text, switches 55 and 56 to
// the list form.
bool IsListForm(const ActionCallReader& action) { return action.Parameters().Find(u'\x0005') >= 0; }

// Calls `each` with the fields of every item of a value list, up to the
// first empty item; stops early when `each` answers false.
template <typename Each>
bool ForEachListItem(const Text& list, Each each) {
    // Items are split on U+0004, and each item's fields on U+0005. Four fields are always taken,
    // which covers the section, key, reference and default of 56; 55 uses only the first three.
    StringTokenizer items(list, u'\x0004');
    while (items.HasMoreTokens()) {
        Text item = items.NextToken();
        // An empty item ends the list. With items "a", "" and "b", only "a" is handled.
        if (item.IsEmpty()) break;
        StringTokenizer fields(item, u'\x0005');
        Text parts[4];
        for (Text& part : parts) part = fields.NextToken();
        if (!each(parts)) return false;
    }
    return true;
}

bool WriteIni(ActionCallReader& action, const Text& file, const Text& section, const Text& key, const Text& value) {
    IniFile ini;
    ini.SetFileName(file);
    // A new IniFile is made for every value, so in the list form the file is handled once per
    // item. Whether it is written as Unicode follows the application's UnicodeFlag.
    ini.writeUnicode = ApplicationOf(action.Form()).UnicodeFlag;
    return ini.WriteValue(section, key, value);
}

// Returns the default when the file, section or key is missing; the caller reports no error in
// that case.
Text ReadIni(const Text& file, const Text& section, const Text& key, const Text& defaultValue) {
    IniFile ini;
    ini.SetFileName(file);
    return ini.ReadValue(section, key, defaultValue);
}

constexpr char16_t kIniWriteFailed[] = u"Error writing to INI file!";

// 55
int WriteIniValueAction(ActionCallReader& action) {
    Text file = action.NextText();
    // The single form reads three evaluated texts. The list form reads the list unevaluated and
    // evaluates each field per item inside the lambda.
    if (!IsListForm(action)) {
        Text section = action.NextText();
        Text key = action.NextText();
        Text value = action.NextText();
        if (!WriteIni(action, file, section, key, value)) return action.Fail(-508, kIniWriteFailed, u"1.169"), 0;
        action.Succeed();
        return 0;
    }
    // Stops at the first failed write. Items before it stay written, and items after it are not
    // tried.
    bool written = ForEachListItem(action.NextPiece(), [&](const Text* fields) {
        return WriteIni(action, file, action.EvaluateText(fields[0]), action.EvaluateText(fields[1]),
                        action.EvaluateText(fields[2]));
    });
    if (!written) return action.Fail(-508, kIniWriteFailed, u"1.1484"), 0;
    action.Succeed();
    return 0;
}

// 56: a missing file, section or key gives the default; the error record
// is left as it was.
int ReadIniValueAction(ActionCallReader& action) {
    Text file = action.NextText();
    if (!IsListForm(action)) {
        Text section = action.NextText();
        Text key = action.NextText();
        Text target = action.NextPiece();
        Text defaultValue = action.NextText();
        // Neither Succeed nor Fail is called, so ERRORCODE stays as it was.
        action.Assign(target, ReadIni(file, section, key, defaultValue), VariableStore::kText);
        return 0;
    }
    // Fields are section, key, reference and default. The reference (fields[2]) goes to Assign
    // unevaluated, and the lambda's constant true means every non-empty item is read.
    ForEachListItem(action.NextPiece(), [&](const Text* fields) {
        Text value = ReadIni(file, action.EvaluateText(fields[0]), action.EvaluateText(fields[1]),
                             action.EvaluateText(fields[3]));
        action.Assign(fields[2], value, VariableStore::kText);
        return true;
    });
    return 0;
}

// 400: the verb is read but a program or document opens one way only here.
int RunShellCommandAction(ActionCallReader& action) {
    Text file = action.NextText();
    Text parameters = action.NextText();
    // The verb is consumed only to advance the reader past it; OpenWithShell never sees it.
    action.NextText();
    if (!OpenWithShell(file, parameters)) {
        // The system text is appended after a line break to the fixed message.
        return action.Fail(-4, u"Error executing shell command!\r\n" + SystemErrorText(), u"1.1442"), 0;
    }
    action.Succeed();
    return 0;
}

// Entries give the action number, the routine and four texts: title, parameters, effect, and
// failures with codes and ids. These must follow the codes and ids the routines above pass to
// Fail.
constexpr ActionRoutineEntry kFileFolderActions[] = {
    {40, CopyFilesAction,
     {u"Copy a file, the files that match a pattern, or a folder tree",
      u"source (text: a file, a pattern with *, or a folder ending with a backslash) · destination (text) · "
      u"overwrite (the last character of the whole parameter: 1 replaces existing files)",
      u"copies the file, the matching files or the whole folder tree",
      u"-501 \"<system text>\" 1.121 (a single file); -501 \"<system text>\" 1.120 (a file of a folder "
      u"tree), 1.1390 (listing the tree); -502 \"Error searching files!\\r\\n<system text>\" 1.124 (a pattern); "
      u"-501 \"<system text>\" 1.123 (a file of the pattern)"}},
    {209, ListFilesAction,
     {u"List files or folders",
      u"path (text: a folder and a wildcard pattern of names, * and ?, such as \\Data\\*.txt; ending with a "
      u"backslash lists everything in the folder) · list type (number: 1 files with subfolders, 2 files here, 3 "
      u"folders with subfolders, 4 folders here; else 1) · reference for the list · reference for the count · "
      u"separator (text; <n> codes decoded; empty a carriage return)",
      u"the names that match the pattern (in each subfolder too, with the types that search subfolders), "
      u"joined by the separator, and their number; a folder's names come in alphabetical order (letter case "
      u"ignored), then those of its subfolders, and a name found below a subfolder carries its path from the "
      u"listed folder (Sub\\Name.txt)",
      u"-1 \"Error listing the files!\\r\\n<system text>\" 1.771"}},
    {115, FileExistsAction,
     {u"Test whether a file or folder exists",
      u"path (text; may hold * and ?) · reference",
      u"1 into the reference when something matches the path, else 0; ERRORCODE unchanged",
      u"none"}},
    {129, CreateFolderPathAction,
     {u"Create a folder path",
      u"folder path (text): the whole parameter",
      u"creates every missing folder of the path",
      u"-515 \"<system text>\" 1.446 (also when the last folder exists already)"}},
    {55, WriteIniValueAction,
     {u"Write a value into an INI file",
      u"INI file (text) · section (text) · key (text) · value (text); or INI file · list (items separated "
      u"by U+0004, each section, key and value separated by U+0005)",
      u"the values in the INI file",
      u"-508 \"Error writing to INI file!\" 1.169 (single form), 1.1484 (list form)"}},
    {56, ReadIniValueAction,
     {u"Read a value from an INI file",
      u"INI file (text) · section (text) · key (text) · reference · default (text); or INI file · list "
      u"(items separated by U+0004, each section, key, reference and default separated by U+0005)",
      u"the values (or the defaults) into the references",
      u"none"}},
    {400, RunShellCommandAction,
     {u"Run a shell command",
      u"file (text: a program or a document) · parameters (text) · verb (text)",
      u"starts the program or opens the document, without waiting",
      u"-4 \"Error executing shell command!\\r\\n<system text>\" 1.1442"}},
};

}  // namespace

// The routines are in an anonymous namespace, so registering this table is the only way they are
// reached from outside.
void RegisterFileFolderActions() { RegisterActionFamily(kFileFolderActions); }

}  // namespace wc
