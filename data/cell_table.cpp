// The arena of a cell table: one owner found through the slot before the
// first cell, holding the pointer array and the text blocks.
//
// Blocks and the pointer array grow with the result: a small result takes a
// few kilobytes of the heap, a large one pieces of 2 MB and more with huge
// pages (platform/large_memory), so that a million rows cost a hundred page
// faults rather than tens of thousands.
#include "data/cell_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/large_memory.h"

namespace wc {

namespace {

// Blocks grow from the first size into large pieces, so that the many small
// results (one setting, one row) stay small while a large one still comes to
// a handful of allocations. Blocks are not cleared: every byte handed out is
// written first.
constexpr std::size_t kFirstBlockSize = 4 * 1024;
constexpr std::size_t kFirstPointers = 64;

// A block of the arena, freed by its owner.
class Block {
public:
    explicit Block(std::size_t size) : data_(static_cast<char*>(AllocateLarge(size))), size_(size) {
        if (!data_) throw std::bad_alloc();
    }
    Block(Block&& other) noexcept : data_(std::exchange(other.data_, nullptr)), size_(other.size_) {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Block& operator=(Block&&) = delete;
    ~Block() { FreeLarge(data_, size_); }

    char* Data() const { return data_; }

private:
    char* data_;
    std::size_t size_;
};

// The cells' pointers, the owner's slot first: grown by remapping once it
// is large, so a million rows' pointers are never copied.
class PointerTable {
public:
    PointerTable() : pointers_(Allocated(kFirstPointers)), capacity_(kFirstPointers) {}
    PointerTable(const PointerTable&) = delete;
    PointerTable& operator=(const PointerTable&) = delete;
    ~PointerTable() { FreeLarge(pointers_, capacity_ * sizeof(char*)); }

    void Add(char* pointer) {
        if (size_ == capacity_) Grow();
        pointers_[size_++] = pointer;
    }
    std::size_t Size() const { return size_; }
    char** Data() const { return pointers_; }

private:
    static char** Allocated(std::size_t count) {
        void* pointers = AllocateLarge(count * sizeof(char*));
        if (!pointers) throw std::bad_alloc();
        return static_cast<char**>(pointers);
    }
    void Grow() {
        const std::size_t bytes = GrownSize(capacity_ * sizeof(char*));
        void* grown = GrowLarge(pointers_, capacity_ * sizeof(char*), bytes);
        if (!grown) throw std::bad_alloc();
        pointers_ = static_cast<char**>(grown);
        capacity_ = bytes / sizeof(char*);
    }

    char** pointers_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

class CellArena {
public:
    CellArena() { pointers_.Add(nullptr); }  // the slot for the owner

    // Copies the text (with its terminating zero) into the current block; a
    // text longer than a quarter of the next block gets a block of its own
    // and leaves the current one as it is. Blocks grow up to the large piece.
    char* Keep(const char* text, std::size_t size) {
        const std::size_t needed = size + 1;
        char* kept = nullptr;
        if (needed > nextBlockSize_ / 4) {
            kept = blocks_.emplace_back(needed).Data();
        } else {
            if (needed > room_) {
                next_ = blocks_.emplace_back(nextBlockSize_).Data();
                room_ = nextBlockSize_;
                nextBlockSize_ = std::min(GrownSize(nextBlockSize_), kLargeMemoryPiece);
            }
            kept = next_;
            next_ += needed;
            room_ -= needed;
        }
        std::memcpy(kept, text, size);
        kept[size] = '\0';
        return kept;
    }
    void Add(char* cell) { pointers_.Add(cell); }
    std::size_t CellCount() const { return pointers_.Size() - 1; }

    // The cells, owned from now on through the slot before the first.
    char** Release(std::unique_ptr<CellArena> self) {
        pointers_.Data()[0] = reinterpret_cast<char*>(self.release());
        return pointers_.Data() + 1;
    }

private:
    PointerTable pointers_;
    std::vector<Block> blocks_;
    char* next_ = nullptr;
    std::size_t room_ = 0;
    std::size_t nextBlockSize_ = kFirstBlockSize;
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
