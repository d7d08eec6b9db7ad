// The arena of a cell table: one owner found through the slot before the
// first cell, holding the pointer array and the text blocks.
#include "data/cell_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace wc {

namespace {

// Blocks double from the first size to the largest, so that the many small
// results (one setting, one row) stay small while a large one still comes to
// a handful of allocations. Blocks are not cleared: every byte handed out is
// written first.
constexpr std::size_t kFirstBlockSize = 4 * 1024;
constexpr std::size_t kBlockSize = 256 * 1024;

class CellArena {
public:
    CellArena() { pointers_.push_back(nullptr); }  // the slot for the owner

    // Copies the text (with its terminating zero) into the current block;
    // a long text gets a block of its own and leaves the current one as it is.
    char* Keep(const char* text, std::size_t size) {
        const std::size_t needed = size + 1;
        char* kept = nullptr;
        if (needed > kBlockSize / 4) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(needed));
            kept = blocks_.back().get();
        } else {
            if (needed > room_) {
                while (blockSize_ < needed) blockSize_ *= 2;
                blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
                next_ = blocks_.back().get();
                room_ = blockSize_;
                blockSize_ = std::min(blockSize_ * 2, kBlockSize);
            }
            kept = next_;
            next_ += needed;
            room_ -= needed;
        }
        std::memcpy(kept, text, size);
        kept[size] = '\0';
        return kept;
    }
    void Add(char* cell) { pointers_.push_back(cell); }
    std::size_t CellCount() const { return pointers_.size() - 1; }

    // The cells, owned from now on through the slot before the first.
    char** Release(std::unique_ptr<CellArena> self) {
        pointers_[0] = reinterpret_cast<char*>(self.release());
        return pointers_.data() + 1;
    }

private:
    std::vector<char*> pointers_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t room_ = 0;
    std::size_t blockSize_ = kFirstBlockSize;  // the size of the next block
};

int Failed(sqlite3* db, int code, char** message) {
    if (message) *message = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    return code;
}

}  // namespace

int ReadCellTable(sqlite3* db, const char* sql, char*** cells, int* rows, int* columns, char** message) {
    *cells = nullptr;
    *rows = 0;
    *columns = 0;
    if (message) *message = nullptr;
    auto arena = std::make_unique<CellArena>();
    int columnCount = 0;
    int rowCount = 0;
    const char* rest = sql;
    while (rest && *rest) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, rest, -1, &statement, &tail);
        if (rc != SQLITE_OK) return Failed(db, rc, message);
        if (!statement) {  // blanks or a comment
            if (tail == rest) break;
            rest = tail;
            continue;
        }
        rest = tail;
        const int count = sqlite3_column_count(statement);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (rowCount == 0 && arena->CellCount() == 0) {
                columnCount = count;
                for (int c = 0; c < count; ++c) {
                    const char* name = sqlite3_column_name(statement, c);
                    arena->Add(name ? arena->Keep(name, std::strlen(name)) : nullptr);
                }
            } else if (count != columnCount) {
                sqlite3_finalize(statement);
                if (message) {
                    *message = sqlite3_mprintf("sqlite3_get_table() called with two or more incompatible queries");
                }
                return SQLITE_ERROR;
            }
            for (int c = 0; c < count; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                if (!text) {
                    // A NULL, or a text SQLite had no memory for.
                    if (sqlite3_errcode(db) == SQLITE_NOMEM) {
                        sqlite3_finalize(statement);
                        return Failed(db, SQLITE_NOMEM, message);
                    }
                    arena->Add(nullptr);
                    continue;
                }
                arena->Add(arena->Keep(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
            }
            ++rowCount;
        }
        rc = sqlite3_finalize(statement);
        if (rc != SQLITE_OK) return Failed(db, rc, message);
    }
    *rows = rowCount;
    *columns = columnCount;
    CellArena* owner = arena.get();
    *cells = owner->Release(std::move(arena));
    return SQLITE_OK;
}

void FreeCellTable(char** cells) {
    if (cells) delete reinterpret_cast<CellArena*>(cells[-1]);
}

}  // namespace wc
