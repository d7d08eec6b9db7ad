// Fuzzes what the encrypting VFS reads from disk before it trusts it. The
// first byte chooses the file the rest of the bytes become:
//   0  the keyed database file itself (its header: magic, iterations, salt,
//      key check), opened with the key;
//   1  a database (its length in the next two bytes, little endian, then its
//      bytes) and the rollback journal beside it (the rest: its prefix and
//      the enciphered records a hot journal plays back);
//   2  the same with the image of an interrupted key change
//      ("<file>-wcrekey") beside the database, which the next open copies
//      back.
// Whatever the bytes, opening, reading and writing must fail cleanly or work.
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "data/crypt_vfs.h"
#include "fuzz/fuzz_files.h"

using namespace wc;

namespace {

constexpr char kKey[] = "fuzz key";

sqlite3* Open(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db::CryptVfsName()) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    if (db::KeyDatabase(db, nullptr, kKey, sizeof kKey - 1) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int mode = data[0] % 3;
    const std::filesystem::path root = fuzz::FuzzRoot();
    std::filesystem::remove(root / "f.db-journal");
    std::filesystem::remove(root / "f.db-wcrekey");
    if (mode == 0) {
        fuzz::WriteFuzzFile("f.db", data + 1, size - 1);
    } else {
        if (size < 3) return 0;
        const std::size_t length = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
        fuzz::WriteFuzzFile("f.db", data + 3, length);
        fuzz::WriteFuzzFile(mode == 1 ? "f.db-journal" : "f.db-wcrekey", data + 3 + length, size - 3 - length);
    }
    if (sqlite3* db = Open(root / "f.db")) {
        sqlite3_exec(db, "Select Count(*) From sqlite_master; Select * From T;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "Insert Into T(B) Values('four')", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return 0;
}
