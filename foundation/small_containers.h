// Small containers and records: the pointer list the interpreter keeps its
// open IF, WHILE and FOR EACH blocks in, the word records handed to the
// speech-recognition library, and a membership test over an integer array.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text.h"

namespace wc {

// A doubly linked list of untyped items. The list owns its nodes, never the
// items. Used as a stack: PushFront opens a block, GetAt(0) reads the
// innermost one, RemoveAt(0) closes it.
class PointerList {
public:
    PointerList() = default;
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;
    virtual ~PointerList() { Clear(); }

    bool IsEmpty() const { return count_ == 0; }
    int Count() const { return count_; }
    bool PushFront(void* item);
    // The item at an index (0 is the front); false for an index outside the
    // list, negative ones included.
    bool GetAt(int index, void*& item) const;
    // Takes the node at an index out and gives its item; false as GetAt.
    bool RemoveAt(int index, void*& item);
    // Frees every node; the items are not touched.
    void Clear();

private:
    struct Node {
        void* item;
        Node* prev;
        Node* next;
    };
    Node* NodeAt(int index) const;

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
};

// One word entry as the speech-recognition library reads it: the library gets
// a pointer to the first entry of an array and steps by sizeof(SpeechWordEntry).
// Both sides are built from this header, so the layout is natural alignment
// with pointer-sized text fields (48 bytes on 64-bit hosts); the texts are
// zero-terminated UTF-16.
struct SpeechWordEntry {
    const char16_t* word;
    std::int32_t kind;          // 1 for a plain word
    std::int32_t parameter;     // 0 for a plain word
    const char16_t* firstText;  // "" for a plain word
    const char16_t* secondText; // "" for a plain word
    std::int32_t firstFlag;
    std::int32_t number;
    std::int32_t secondFlag;
    std::int32_t reserved;      // 0; makes the tail padding explicit
};

// One word of a word selection with its own texts.
struct ThreeStringRecord {
    Text word;
    std::int32_t kind = 0;
    std::int32_t parameter = 0;
    Text firstText;
    Text secondText;
    std::int32_t firstFlag = 0;
    std::int32_t number = 0;
    std::int32_t secondFlag = 0;
};

// The records of one word selection and the entry array handed to the
// library, which points into the records' texts and stays valid as long as
// this object (moving it keeps the entries valid).
class ThreeStringRecordArray {
public:
    explicit ThreeStringRecordArray(std::vector<ThreeStringRecord> records);
    ThreeStringRecordArray(ThreeStringRecordArray&&) = default;
    ThreeStringRecordArray& operator=(ThreeStringRecordArray&&) = default;
    ThreeStringRecordArray(const ThreeStringRecordArray&) = delete;
    ThreeStringRecordArray& operator=(const ThreeStringRecordArray&) = delete;

    // One record per item of a word-list text (items separated by U+0002, the
    // fields of an item by U+0004): the word and its kind; for a kind above 1
    // also the parameter, the two texts, the first flag ("1" sets it), the
    // number and the second flag. Kind 1 or less is a plain word: texts "0",
    // the rest 0.
    static ThreeStringRecordArray FromWordList(const Text& wordList);

    int Count() const { return static_cast<int>(records_.size()); }
    const ThreeStringRecord& operator[](int index) const { return records_[static_cast<std::size_t>(index)]; }
    const SpeechWordEntry* Entries() const { return entries_.data(); }

private:
    std::vector<ThreeStringRecord> records_;
    std::vector<SpeechWordEntry> entries_;
};

// 1 when one of the first count values equals the value, else 0 (0 for a
// count of 0 or less).
int ArrayContainsInt(const int* values, int count, int value);

}  // namespace wc
