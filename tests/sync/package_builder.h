// Project packages as the server sends them, for the installation tests: a
// definition database keyed with the package key (table ITEMS: CODE key,
// NAME, and NOTE when asked; LINKED_PROJECTS and the data key as given),
// and zip archives of named entries.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/database_connection.h"
#include "data/query.h"
#include "foundation/text_cipher.h"
#include "shell/project_keys.h"

namespace wc::test {

struct DefinitionShape {
    std::u16string linked;  // LINKED_PROJECTS
    Text dataKey;           // "" = a plain data database
    bool withNote = false;  // ITEMS gets a third column
};

// Makes {root}\build\{name}.WPR afresh and gives its host path.
inline std::filesystem::path MakePackagedDefinition(const std::filesystem::path& root, const std::string& name,
                                                    const DefinitionShape& shape = {}) {
    std::filesystem::create_directories(root / "build");
    std::filesystem::remove(root / "build" / (name + ".WPR"));
    DatabaseConnection wpr;
    EXPECT_TRUE(wpr.Open(u"\\build\\" + Text::FromUtf8(name) + u".WPR", ProjectPackageKey(), 1000, false));
    auto run = [&wpr](const Text& sql) {
        Query query(&wpr);
        EXPECT_TRUE(query.Execute(sql)) << sql.ToUtf8() << ": " << query.lastError.ToUtf8();
    };
    run(u"Create Table MFTER (TERPAR TEXT, TERVAL TEXT)");
    run(u"Insert Into MFTER Values('LINKED_PROJECTS', '" + Text(shape.linked) + u"')");
    if (!shape.dataKey.IsEmpty()) {
        run(u"Insert Into MFTER Values('DB_ENCRYPT_KEY', '" + EncipherText(shape.dataKey, StoredPasswordKey()) + u"')");
    }
    run(u"Create Table MFTAB (TABIDO INTEGER, TABTAB TEXT, TABIDP INTEGER, TABSYN TEXT, TABFLT TEXT, TABFVR TEXT)");
    run(u"Create Table MFTBC (TBCIDO INTEGER, TBCCOL TEXT, TBCTYP INTEGER, TBCSIZ TEXT, TBCDEC TEXT, TBCKEY INTEGER, "
        u"TBCORD INTEGER, TBCSYN TEXT, TBCTPD INTEGER, TBCMSK TEXT, TBCIMK TEXT, TBCTPC INTEGER)");
    run(u"Create Table MFIND (INDIDI INTEGER, INDIDO INTEGER, INDTBL TEXT, INDCOL TEXT, INDWAY INTEGER, "
        u"INDORD INTEGER)");
    run(u"Create Table MFODB (ODBIDP INTEGER, ODBNUM INTEGER, ODBTYP INTEGER)");
    run(u"Insert Into MFTAB Values(1, 'ITEMS', 0, 'N', '', '')");
    run(u"Insert Into MFTBC Values(1, 'CODE', 1, '10', '', 1, 1, 'N', 1, '', '', 1)");
    run(u"Insert Into MFTBC Values(1, 'NAME', 1, '40', '', 0, 2, 'N', 1, '', '', 1)");
    if (shape.withNote) run(u"Insert Into MFTBC Values(1, 'NOTE', 2, '', '', 0, 3, 'N', 1, '', '', 1)");
    wpr.Close();
    return root / "build" / (name + ".WPR");
}

// Writes a package of (entry name, source file) pairs.
inline void MakePackageFile(const std::filesystem::path& package,
                            const std::vector<std::pair<std::string, std::filesystem::path>>& entries) {
    std::filesystem::create_directories(package.parent_path());
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, source] : entries) {
        zip_source_t* file = zip_source_file(archive, source.c_str(), 0, -1);
        ASSERT_GE(zip_file_add(archive, name.c_str(), file, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

}  // namespace wc::test
