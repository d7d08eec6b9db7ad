// Installing a project package ({project}.WZP, a zip archive) into the
// project's folder under the program folder: the definition database (.WPR,
// keyed with the package key), the data database (.WDB) unless an existing
// one is kept, and the other files; then the data tables are brought in line
// with the definition, the data database is keyed with the project's data
// key, and the packages of linked projects are installed from the same
// folder, depth first, each project once per run.
//
// Package contents come from outside: every entry must be a plain file name
// (no folder, no "..", no escape through a link) and all entries together
// may not write more than the size limit, or the package is refused before
// its first byte is written;
// project and linked-project names must be plain file names too, so the
// project folder is always a folder of its own below the program folder and
// never the folder libraries are loaded from. The package file is deleted
// only after it and its linked projects installed without error, so a failed
// installation can be tried again.
#pragma once

#include <cstdint>
#include <vector>

#include "data/data_state.h"
#include "platform/text.h"

namespace wc {

class DatabaseConnection;
class TransferContext;

struct PackageInstallOptions {
    Text programFolder;      // device folder ("" = the root)
    int repairMode = 0;      // 0 ask, 1 keep an existing data database, 2 replace it
    bool dataDatabase = true;
    // The most bytes one package's entries may write.
    std::uint64_t sizeLimit = kDefaultReceivedSizeLimit;
};

class ProjectPackageInstaller {
public:
    ProjectPackageInstaller(TransferContext& context, const PackageInstallOptions& options);

    // Installs {program}\{folder}\{project}.WZP. processed holds ";NAME;"
    // entries of the projects installed in this run and grows.
    void Install(const Text& folder, const Text& project, Text& processed, bool required);

    // Installs the packages of the linked projects of {folder}\{project}.WPR
    // (a project being updated) that arrived in {program}\ToPDA: each is
    // moved into the project's folder and installed there; a link whose flag
    // is set is followed into the linked project's own links instead. folder
    // is the project's folder name below the program folder. Its own rows
    // leave errorFlag alone; the installations it starts set it. False when
    // a received package could not be moved, which ends the whole call.
    bool InstallLinked(const Text& folder, const Text& project, Text& processed);

    // Extracts the package's entries into {program}\{folder}: the existing
    // data key is read from a .WPR about to be replaced, a .WDB that exists
    // is kept or replaced as the repair mode (or the user) decides, .WIZ
    // entries are never written. Every name and the total size are checked
    // first, so a refused package writes nothing. False after a failure's row.
    bool Extract(const Text& folder, const Text& project, const Text& packagePath, bool* replace, Text* existingKey);

    // Set by every failure.
    unsigned char errorFlag = 0;

private:
    void Fail(const Text& row);

    TransferContext& context_;
    PackageInstallOptions options_;
};

struct LinkedProject {
    Text name;  // the file name up to its first "."
    int flag = 0;
};

// The project's data key: DB_ENCRYPT_KEY of the definition, deciphered.
Text ProjectDataKey(DatabaseConnection* definition);
// The items of the definition's LINKED_PROJECTS; false when it could not be read.
bool ReadLinkedProjects(DatabaseConnection* definition, std::vector<LinkedProject>* items);

// True when the archive is whole: it opens with its central directory
// consistent and every entry reads to its end with the checksum it carries.
// A package cut short or altered on its way is never extracted.
bool IsPackageWhole(const Text& packagePath);

// The placeholder key of a new data database before it is keyed with the
// project's data key: the secret "DataPlaceholderKey", else "QJWV".
Text DataPlaceholderKey();

// True for a name that may stand as one file or folder name: not empty, no
// separator, no "..", nothing SafeFileName would change.
bool IsPlainFileName(const Text& name);

}  // namespace wc
