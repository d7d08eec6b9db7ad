// Zip archives of the project: 267 rebuilds an archive with its entries and
// a list of files added, 269 lists the entry names, 268 extracts one entry
// (by number or by name) to a file, or every file entry into a folder.
//
// The rebuilt archive is written beside the old one ("<archive>.TMP") and
// replaces it in one step, so a failed step leaves the old archive whole.
// Extraction keeps every entry inside its target and writes at most the
// client's received-size limit in one action.
#include <cstdio>
#include <filesystem>

#include "actions/action_families.h"
#include "foundation/char_codes.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"
#include "shell/application_of.h"
#include "system/zip_archive.h"

namespace wc {

namespace {

// Removing through std::filesystem with an error_code means a missing file or a failed removal is
// passed over silently. Every failure path of 267 uses it to discard the temporary archive.
void RemoveFile(const Text& devicePath) {
    std::error_code ec;
    std::filesystem::remove(ToHostPath(devicePath), ec);
}

// 267
int ZipAddFilesAction(ActionCallReader& action) {
    Text archivePath = action.NextText();
    Text list = action.NextText();
    // The temporary archive sits in the same folder as the archive. For example, "data\a.zip" is
    // rebuilt as "data\a.zip.TMP" and the final rename only changes the name.
    Text temporary = archivePath + u".TMP";
    std::unique_ptr<ZipArchive> rebuilt = ZipArchive::Create(temporary);
    // Fail records the failure, and the comma expression then returns 0. Nothing was opened yet,
    // so nothing needs removing.
    if (!rebuilt) return action.Fail(-503, u"Error creating zip file!", u"1.1111"), 0;
    std::unique_ptr<ZipArchive> old;
    // A missing archive is not a failure: the rebuilt archive then holds only the listed files.
    if (FileExists(archivePath)) {
        old = ZipArchive::Open(archivePath, ProgramFolder());
        if (!old || !rebuilt->CopyEntriesFrom(*old)) {
            // The writer is destroyed before its file is removed. The same order is kept on each
            // failure path below.
            rebuilt.reset();
            RemoveFile(temporary);
            return action.Fail(-514, u"Error trasnfering old files to new zip file!", u"1.1112"), 0;
        }
    }
    // The paths are separated by carriage returns, and empty tokens are skipped. For example,
    // "a\r\rb\r" adds only a and b.
    StringTokenizer items(list, u'\r');
    while (items.HasMoreTokens()) {
        Text item = items.NextToken();
        if (item.IsEmpty()) continue;
        // Each entry is named by the text after the path's last backslash. For example,
        // "C:\docs\r.txt" is stored as "r.txt".
        if (!rebuilt->AddFile(item.Mid(item.ReverseFind(u'\\') + 1), item)) {
            rebuilt.reset();
            RemoveFile(temporary);
            return action.Fail(-508, u"Error adding file to zip!", u"1.1113"), 0;
        }
    }
    // Close's result is kept so that the old archive can be released first on both outcomes. The
    // old archive must be released before the rename replaces the file it was opened from.
    bool closed = rebuilt->Close();
    old.reset();
    if (!closed) {
        RemoveFile(temporary);
        return action.Fail(-504, u"Error closing zip file!", u"1.1114"), 0;
    }
    // One rename replaces the old archive: there is no moment without one.
    if (std::rename(ToHostPath(temporary).c_str(), ToHostPath(archivePath).c_str()) != 0) {
        // If the rename fails, the temporary is left in place and the old archive is untouched.
        return action.Fail(-514, u"Error renaming zip file!", u"1.1115"), 0;
    }
    action.Succeed();
    return 0;
}

// 269
int ZipListAction(ActionCallReader& action) {
    Text archivePath = action.NextText();
    Text namesTarget = action.NextPiece();
    Text countTarget = action.NextPiece();
    // Char codes in the separator are decoded before use. An empty separator falls back to a
    // carriage return.
    Text separator = DecodeCharCodes(action.NextText());
    if (separator.IsEmpty()) separator = u"\r";
    std::unique_ptr<ZipArchive> archive = ZipArchive::Open(archivePath, ProgramFolder());
    if (!archive) return action.Fail(-503, u"Error opening zip file!", u"1.1119"), 0;
    Text names;
    int count = 0;
    // EntryName returns no value past the last entry, so count serves as both the index and the
    // number of entries. For example, entries a, b and c with ";" give "a;b;c" and 3. An empty
    // archive gives empty text and 0.
    while (std::optional<Text> name = archive->EntryName(count)) {
        if (count > 0) names += separator;
        names += *name;
        ++count;
    }
    archive->Close();
    // The names go to the first reference as text, and the count goes to the second as a number.
    action.Assign(namesTarget, names, VariableStore::kText);
    action.Assign(countTarget, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// The plain file name of an entry: after its last "\" when it has one,
// else after its last "/".
Text EntryFileName(const Text& name) {
    // A single backslash anywhere decides the separator. "a/b\c.txt" gives "c.txt", but
    // "a\b/c.txt" gives "b/c.txt".
    char16_t separator = name.Find(u'\\') >= 0 ? u'\\' : u'/';
    return name.Mid(name.ReverseFind(separator) + 1);
}

// 268
int UnzipAction(ActionCallReader& action) {
    Text archivePath = action.NextText();
    int number = action.NextInt();
    Text name = action.NextText();
    Text target = action.NextText();
    std::unique_ptr<ZipArchive> archive = ZipArchive::Open(archivePath, ProgramFolder());
    if (!archive) return action.Fail(-503, u"Error opening zip file!", u"1.1116"), 0;
    // The client's received-size limit is handed to each extraction as the budget for this action.
    std::uint64_t budget = ApplicationOf(action.Form()).ReceivedSizeLimit;
    // Whole-archive mode applies only when there is no positive number and no name. A positive
    // number takes precedence over a name.
    if (number <= 0 && name.IsEmpty()) {
        // The trailing backslash lets the folder and each file name be joined by plain
        // concatenation.
        Text folder = AddTrailingBackslash(target);
        for (int index = 0; std::optional<Text> entry = archive->EntryName(index); ++index) {
            // Entries are flattened to their plain file name and passed through SafeFileName, so
            // folders inside the archive are not recreated under the target.
            Text fileName = SafeFileName(EntryFileName(*entry));
            // The first failed entry stops the loop. Files extracted before it remain on disk.
            if (!archive->ExtractEntry(index, folder + fileName, budget)) {
                archive->Close();
                return action.Fail(-507, u"Error unzipping file!", u"1.1118"), 0;
            }
        }
        archive->Close();
        action.Succeed();
        return 0;
    }
    // Numbers count from 1, so number 3 is index 2. Otherwise the name is looked up, and a
    // negative result means it was not found.
    int index = number > 0 ? number - 1 : archive->FindEntry(name);
    if (index < 0) {
        archive->Close();
        return action.Fail(-509, u"Error unzipping file! File not found!", u"1.1117"), 0;
    }
    // Here the target is the output file itself, not a folder.
    bool extracted = archive->ExtractEntry(index, target, budget);
    archive->Close();
    if (!extracted) return action.Fail(-507, u"Error unzipping file!", u"1.1118"), 0;
    action.Succeed();
    return 0;
}

// Each entry pairs an action number with its routine and a row giving the label, pieces, what it
// writes and its failures. The failure texts repeat the codes, messages and error ids passed to
// Fail above, so both must change together.
constexpr ActionRoutineEntry kZipActions[] = {
    {267, ZipAddFilesAction,
     {u"Add files to a zip archive",
      u"archive (text) · files to add (text: paths separated by carriage returns)",
      u"the archive rebuilt with its old entries and the files",
      u"-503 \"Error creating zip file!\" 1.1111; -514 \"Error trasnfering old files to new zip file!\" "
      u"1.1112; -508 \"Error adding file to zip!\" 1.1113; -504 \"Error closing zip file!\" 1.1114; -514 "
      u"\"Error renaming zip file!\" 1.1115"}},
    {269, ZipListAction,
     {u"List the entries of a zip archive",
      u"archive (text) · reference for the names · reference for the count · separator (text; <n> codes "
      u"decoded; empty a carriage return)",
      u"the entry names joined by the separator, and their number",
      u"-503 \"Error opening zip file!\" 1.1119"}},
    {268, UnzipAction,
     {u"Extract a zip archive",
      u"archive (text) · entry number (number, from 1; 0 or less none) · entry name (text) · target (text: "
      u"a file for one entry, a folder for all)",
      u"extracts the entry, or every entry when neither number nor name is given (entries never leave the "
      u"target folder)",
      u"-503 \"Error opening zip file!\" 1.1116; -509 \"Error unzipping file! File not found!\" 1.1117; "
      u"-507 \"Error unzipping file!\" 1.1118"}},
};

}  // namespace

// The table is handed to the family registry, which makes these numbers registered routines.
void RegisterZipActions() { RegisterActionFamily(kZipActions); }

}  // namespace wc
