// Project packages through libzip (bound on first use).
#include "sync/project_package.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "data/bound_statement.h"
#include "data/database_connection.h"
#include "foundation/numbers.h"
#include "foundation/secrets.h"
#include "platform/device_fs.h"
#include "platform/owner_only_file.h"
#include "platform/message_box.h"
#include "shell/project_keys.h"
#include "sync/package_check.h"
#include "sync/project_tables.h"
#include "sync/transfer_context.h"
#include "sync/zip_library.h"

namespace wc {

namespace {

bool EndsNoCase(const Text& name, std::u16string_view tail) {
    // This is a case-insensitive match on the last tail.size() characters. The tails are given
    // without a dot, so both "p.wdb" and "pWDB" match "WDB".
    return name.Right(static_cast<int>(tail.size())).EqualsNoCase(tail);
}

// The value of an MFTER parameter; false when the query failed.
bool ReadParameter(DatabaseConnection* definition, const char16_t* name, Text* value) {
    // Only the first column of the first row is used. No row gives an empty value and still
    // returns true, so a missing parameter reads the same as an empty one.
    BoundStatement query(definition, u"Select TERVAL From MFTER Where TERPAR=?");
    bool failed = false;
    auto rows = query.ReadRows({name}, &failed);
    if (!query.IsReady() || failed) return false;
    *value = rows.empty() ? Text() : rows[0][0];
    return true;
}

Text DataKeyOf(DatabaseConnection* definition) {
    Text enciphered;
    // A failed read and an empty parameter both give an empty text without calling
    // DataDatabaseKey.
    ReadParameter(definition, u"DB_ENCRYPT_KEY", &enciphered);
    return enciphered.IsEmpty() ? Text() : DataDatabaseKey(enciphered);
}

// Writes one entry; *budget is what the package may still write, and an
// entry that would go past it fails.
bool ExtractEntry(const ZipApi& libzip, zip_t* archive, zip_uint64_t index, const std::filesystem::path& target,
                  std::uint64_t* budget) {
    // One budget is shared by every entry of an Extract call. The chunk that would exceed it fails
    // before it is written, so a file can be left partly written. For example, with 100000 bytes
    // left and a 150000-byte entry, the first 65536 bytes are written, 34464 remain, and the
    // second chunk fails.
    zip_file_t* entry = libzip.zip_fopen_index(archive, index, 0);
    if (!entry) return false;
    std::FILE* out = std::fopen(target.c_str(), "wb");
    // A project's files hold its definition and its data: its owner's alone.
    bool ok = out != nullptr && RestrictToOwner(fileno(out));
    char buffer[65536];
    zip_int64_t read;
    while (ok && (read = libzip.zip_fread(entry, buffer, sizeof buffer)) > 0) {
        const auto size = static_cast<std::size_t>(read);
        ok = size <= *budget && std::fwrite(buffer, 1, size, out) == size;
        if (ok) *budget -= size;
    }
    // A libzip read failure also fails the entry, as does a failed fclose.
    if (ok && read < 0) ok = false;
    if (out && std::fclose(out) != 0) ok = false;
    libzip.zip_fclose(entry);
    return ok;
}

// The items of a LINKED_PROJECTS value: U+0002 between items, U+0005 between
// an item's file name and its flag; items without a file name are left out.
std::vector<LinkedProject> LinkedProjects(const Text& value) {
    // The loop runs once per item and stops through the break after the last one. "SUB1.WZP",
    // U+0005, "1" gives {SUB1, 1}; an item holding just "SUB2" gives {SUB2, 0}. A name is cut at
    // its first dot, and an empty value gives no items.
    std::vector<LinkedProject> items;
    int start = 0;
    while (!value.IsEmpty() && start <= value.GetLength()) {
        int end = value.Find(u'\x0002', start);
        Text item = end < 0 ? value.Mid(start) : value.Mid(start, end - start);
        int fieldEnd = item.Find(u'\x0005');
        Text file = fieldEnd < 0 ? item : item.Left(fieldEnd);
        if (!file.IsEmpty()) {
            int dot = file.Find(u'.');
            items.push_back({dot < 0 ? file : file.Left(dot), fieldEnd < 0 ? 0 : TextToInt(item.Mid(fieldEnd + 1))});
        }
        if (end < 0) break;
        start = end + 1;
    }
    return items;
}

bool InList(const Text& processed, const Text& name) {
    // processed is kept as ";A;B;". The added ";" lets a first name match even when processed
    // lacks its leading one. With "A;B;", the name B matches and AB does not.
    return Text(u";" + processed).Find((u";" + name + u";").view()) >= 0;
}

}  // namespace

Text ProjectDataKey(DatabaseConnection* definition) { return DataKeyOf(definition); }

bool ReadLinkedProjects(DatabaseConnection* definition, std::vector<LinkedProject>* items) {
    Text value;
    if (!ReadParameter(definition, u"LINKED_PROJECTS", &value)) return false;
    *items = LinkedProjects(value);
    return true;
}

bool IsPackageWhole(const Text& packagePath) {
    Text ignored;
    // Only the verdict is wanted here; the reason is dropped.
    return VerifyProjectPackage(packagePath, &ignored);
}

Text DataPlaceholderKey() { return ReadSecret(u"DataPlaceholderKey", u"QJWV"); }

bool IsPlainFileName(const Text& name) {
    // This rejects empty names, "." and "..", any path separator or drive colon, and any name that
    // SafeFileName would alter.
    if (name.IsEmpty() || name == u"." || name == u"..") return false;
    if (name.Find(u'\\') >= 0 || name.Find(u'/') >= 0 || name.Find(u':') >= 0) return false;
    return SafeFileName(name) == name;
}

ProjectPackageInstaller::ProjectPackageInstaller(TransferContext& context, const PackageInstallOptions& options)
    : context_(context), options_(options) {
    Text& folder = options_.programFolder;
    // A non-empty folder gets exactly one added backslash, so project folder names can be appended
    // directly: "D:\Prog" becomes "D:\Prog\".
    if (!folder.IsEmpty() && !folder.EndsWith(u"\\")) folder += u'\\';
}

void ProjectPackageInstaller::Fail(const Text& row) {
    // Fail always sets errorFlag to 1. Install saves the earlier flag and ORs it back in, so
    // failures from other projects are kept.
    context_.ProgressRow(row);
    errorFlag = 1;
}

// This works in two passes. The first pass checks every entry: its stat must give a name and a
// size, its name must be plain and fall inside the folder, and the declared sizes of the non-WIZ
// entries must stay within sizeLimit. Any failure refuses the package before the folder is created
// or a byte is written. With a 10 MB limit, a 6 MB WPR followed by a 5 MB WDB is refused at the
// WDB.
bool ProjectPackageInstaller::Extract(const Text& folder, const Text& project, const Text& packagePath,
                                      bool* replace, Text* existingKey) {
    const ZipApi* bound = Libzip();
    int error = 0;
    zip_t* archive = bound ? bound->zip_open(ToHostPath(packagePath).c_str(), ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        Fail(u"Error opening project file \"" + packagePath + u"\"");
        return false;
    }
    const ZipApi& libzip = *bound;
    const std::filesystem::path folderHost = ToHostPath(options_.programFolder + folder);
    const zip_int64_t count = libzip.zip_get_num_entries(archive, 0);
    auto refuse = [&](const Text& entry) {
        libzip.zip_discard(archive);
        Fail(u"Error unzipping file \"" + entry + u"\" from project file \"" + packagePath + u"\"");
        return false;
    };
    // Every name and the total size are checked before anything is written.
    std::vector<Text> entries;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        libzip.zip_stat_init(&stat);
        const bool known = libzip.zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 &&
                           (stat.valid & ZIP_STAT_NAME) && (stat.valid & ZIP_STAT_SIZE);
        const Text entry = known && stat.name ? Text::FromUtf8(stat.name) : Text();
        if (!known || !IsPlainFileName(entry) || !JoinInside(folderHost, entry)) return refuse(entry);
        if (!EndsNoCase(entry, u"WIZ")) total += stat.size;
        if (total > options_.sizeLimit) return refuse(entry);
        entries.push_back(entry);
    }
    std::error_code ignored;
    std::filesystem::create_directories(folderHost, ignored);
    // The budget is checked again while writing, against the bytes actually read rather than the
    // sizes declared.
    std::uint64_t budget = options_.sizeLimit;
    for (zip_int64_t i = 0; i < count; ++i) {
        const Text& entry = entries[static_cast<std::size_t>(i)];
        std::optional<std::filesystem::path> target = JoinInside(folderHost, entry);
        if (!target) return refuse(entry);
        const bool exists = std::filesystem::exists(*target);
        // An existing definition is opened before its entry is written over, and its data key is
        // kept. Install can then still open the existing data database with that key.
        if (EndsNoCase(entry, u"WPR") && exists) {
            DatabaseConnection old;
            if (old.Open(options_.programFolder + folder + u"\\" + entry, ProjectPackageKey(), 1000, false)) {
                *existingKey = DataKeyOf(&old);
                old.Close();
            }
        }
        bool extract = true;
        // For an existing data database: repairMode 1 keeps it and 2 replaces it. Otherwise the
        // user is asked: No replaces it, while Yes and Cancel both keep the file.
        if (EndsNoCase(entry, u"WDB") && exists) {
            if (options_.repairMode == 1) {
                extract = false;
            } else if (options_.repairMode == 2) {
                *replace = true;
            } else {
                int answer = ShowMessageBox(u"The project " + project +
                                                u" already exists. Do you wish to repair it?\nChoose 'No' to replace "
                                                u"the project.",
                                            u"WClient", kMbYesNoCancel | kMbIconQuestion);
                if (answer == kIdNo) {
                    *replace = true;
                } else {
                    extract = false;
                }
            }
        }
        // WIZ entries are never written; they also do not count toward the size total.
        if (extract && !EndsNoCase(entry, u"WIZ") &&
            !ExtractEntry(libzip, archive, static_cast<zip_uint64_t>(i), *target, &budget)) {
            return refuse(entry);
        }
    }
    libzip.zip_discard(archive);
    return true;
}

void ProjectPackageInstaller::Install(const Text& folder, const Text& project, Text& processed, bool required) {
    const Text& base = options_.programFolder;
    if (!IsPlainFileName(folder) || !IsPlainFileName(project)) {
        Fail(u"Invalid project name " + project);
        return;
    }
    const Text packagePath = base + folder + u"\\" + project + u".WZP";
    const Text name = project.Upper();
    // A project already installed in this run is not unpacked again; only its package and received
    // file are cleared.
    if (InList(processed, name)) {
        context_.paths.receivedDataFile.Empty();
        context_.paths.secondaryReceivedFile = packagePath;
        context_.DeleteSynchronisedFiles();
        return;
    }
    if (!std::filesystem::exists(ToHostPath(packagePath))) {
        // A missing package is an error only for a required project. An optional one is skipped
        // quietly.
        if (required) Fail(u"Error opening project file \"" + packagePath + u"\"");
        return;
    }
    const unsigned char errorsBefore = errorFlag;
    // errorFlag is cleared so the check before deleting the package sees only this project's
    // failures and those of its linked projects. The earlier flag is ORed back on every exit.
    errorFlag = 0;
    context_.ProgressRow(u"Processing sub project " + project);
    bool replace = false;
    Text existingKey;
    if (!Extract(folder, project, packagePath, &replace, &existingKey)) {
        errorFlag |= errorsBefore;
        return;
    }
    const Text definitionPath = base + folder + u"\\" + project + u".WPR";
    const Text dataPath = base + folder + u"\\" + project + u".WDB";
    DatabaseConnection definition;
    if (!definition.Open(definitionPath, ProjectPackageKey(), 1000, false) || !definition.IsSchemaReadable()) {
        Fail(u"Error creating project " + project);
        errorFlag |= errorsBefore;
        return;
    }
    const Text newKey = DataKeyOf(&definition);
    if (replace) existingKey = newKey;
    // The data file is opened with the key it has now, then rekeyed to the definition's key. When
    // replacing, the new key is used directly. With no earlier key and no data file, the
    // placeholder key is used. A repaired database under K1 whose new definition holds K2 is
    // opened with K1, gets its tables, and is rekeyed to K2.
    if (existingKey.IsEmpty() && !std::filesystem::exists(ToHostPath(dataPath))) existingKey = DataPlaceholderKey();
    context_.ProgressRow(u"Project " + project + u" created!");
    if (options_.dataDatabase) {
        // In mode 2, when Extract made no replace decision, the data file and its journal are
        // removed before the open.
        if (!replace && options_.repairMode == 2) {
            std::error_code ignored;
            std::filesystem::remove(ToHostPath(dataPath), ignored);
            std::filesystem::remove(ToHostPath(dataPath + u"-journal"), ignored);
        }
        DatabaseConnection data;
        if (!data.Open(dataPath, existingKey, 1000, false)) {
            Fail(u"Error creating project " + project);
            errorFlag |= errorsBefore;
            return;
        }
        if (!CreateProjectTables(&definition, &data)) {
            Fail(u"Error creating tables for project " + project);
            // The rekey is done even when table creation fails, so the data file ends under the
            // definition's key either way.
            if (existingKey != newKey) data.ChangeKey(newKey);
            errorFlag |= errorsBefore;
            return;
        }
        if (existingKey != newKey) data.ChangeKey(newKey);
        data.Close();
    }
    Text linked;
    if (!ReadParameter(&definition, u"LINKED_PROJECTS", &linked)) {
        Fail(u"Error reading project " + project + u" parameters!");
        errorFlag |= errorsBefore;
        return;
    }
    definition.Close();
    // The name is recorded before the linked projects are installed, so a cycle such as A → B → A
    // stops when it comes back to A.
    processed += name + u";";
    if (processed.GetAt(0) != u';') processed = u";" + processed;
    // A linked project is required only when its flag is set.
    for (const LinkedProject& item : LinkedProjects(linked)) Install(folder, item.name, processed, item.flag != 0);
    // The package goes only when it and its linked projects are in place.
    if (errorFlag == 0) {
        context_.paths.receivedDataFile.Empty();
        context_.paths.secondaryReceivedFile = packagePath;
        context_.DeleteSynchronisedFiles();
    }
    errorFlag |= errorsBefore;
}

// This walks the linked projects of an installed project without unpacking that project. Flagged
// items recurse. For an unflagged item whose package waits in ToPDA, the package is moved into the
// folder and installed as not required. Most problems only add a progress row and return true; a
// failed move returns false, which ends every walk above it.
bool ProjectPackageInstaller::InstallLinked(const Text& folder, const Text& project, Text& processed) {
    const Text name = project.Upper();
    if (InList(processed, name)) return true;
    if (!IsPlainFileName(folder) || !IsPlainFileName(project)) {
        context_.ProgressRow(u"Invalid project name " + project);
        return true;
    }
    const Text folderPath = options_.programFolder + folder + u"\\";
    const Text definitionPath = folderPath + project + u".WPR";
    DatabaseConnection definition;
    // A missing definition is not created by opening it.
    if (!std::filesystem::exists(ToHostPath(definitionPath)) ||
        !definition.Open(definitionPath, ProjectPackageKey(), 1000, false) || !definition.IsSchemaReadable()) {
        context_.ProgressRow(u"Error opening project " + project);
        return true;
    }
    Text linked;
    if (!ReadParameter(&definition, u"LINKED_PROJECTS", &linked)) {
        context_.ProgressRow(u"Error reading project " + project + u" parameters!");
        return true;
    }
    definition.Close();
    processed += name + u";";
    if (processed.GetAt(0) != u';') processed = u";" + processed;
    for (const LinkedProject& item : LinkedProjects(linked)) {
        if (item.flag != 0) {
            if (!InstallLinked(folder, item.name, processed)) return false;
            continue;
        }
        if (!IsPlainFileName(item.name)) {
            context_.ProgressRow(u"Invalid project name " + item.name);
            continue;
        }
        // The path relies on the constructor having given programFolder its trailing backslash.
        const std::filesystem::path received = ToHostPath(options_.programFolder + u"ToPDA\\" + item.name + u".WZP");
        if (!std::filesystem::exists(received)) continue;
        const std::filesystem::path target = ToHostPath(folderPath + item.name + u".WZP");
        std::error_code error;
        // Any earlier package in the folder is removed first and its error ignored; only the
        // rename's error counts.
        std::filesystem::remove(target, error);
        error.clear();
        std::filesystem::rename(received, target, error);
        if (error) {
            context_.ProgressRow(u"Error moving file to project folder!");
            context_.ProgressRow(Text::FromUtf8(error.message()));
            return false;
        }
        Install(folder, item.name, processed, false);
    }
    return true;
}

}  // namespace wc
