// The pointer list, the speech word records and the integer membership test.
#include "foundation/small_containers.h"

#include "foundation/numbers.h"
#include "foundation/tokenizers.h"

namespace wc {

// The new node's next is the old head; an empty list also takes it as its tail, so head_ and tail_
// are either both null or both set. Always answers true.
bool PointerList::PushFront(void* item) {
    Node* node = new Node{item, nullptr, head_};
    if (head_) {
        head_->prev = node;
    } else {
        tail_ = node;
    }
    head_ = node;
    ++count_;
    return true;
}

// Walks from the head, so a lookup costs index steps; the bounds check lets callers pass any int,
// with -1 or count_ giving null.
PointerList::Node* PointerList::NodeAt(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    Node* node = head_;
    for (int i = 0; i < index; ++i) node = node->next;
    return node;
}

bool PointerList::GetAt(int index, void*& item) const {
    Node* node = NodeAt(index);
    if (!node) return false;
    item = node->item;
    return true;
}

bool PointerList::RemoveAt(int index, void*& item) {
    Node* node = NodeAt(index);
    if (!node) return false;
    item = node->item;
    (node->prev ? node->prev->next : head_) = node->next;
    (node->next ? node->next->prev : tail_) = node->prev;
    // The two statements above join the neighbours around the node, putting head_ or tail_ in
    // place of a missing neighbour, so removing the only node leaves both null.
    delete node;
    --count_;
    return true;
}

void PointerList::Clear() {
    while (head_) {
        // The next pointer is taken before the node is freed; the items themselves stay with their
        // owner.
        Node* next = head_->next;
        delete head_;
        head_ = next;
    }
    tail_ = nullptr;
    count_ = 0;
}

ThreeStringRecordArray::ThreeStringRecordArray(std::vector<ThreeStringRecord> records)
    : records_(std::move(records)) {
    // entries_ point into the texts of records_, which is filled before this loop and not changed
    // afterwards; the last field of each entry is the reserved 0.
    entries_.reserve(records_.size());
    for (const ThreeStringRecord& r : records_) {
        entries_.push_back({r.word.c_str(), r.kind, r.parameter, r.firstText.c_str(), r.secondText.c_str(),
                            r.firstFlag, r.number, r.secondFlag, 0});
    }
}

ThreeStringRecordArray ThreeStringRecordArray::FromWordList(const Text& wordList) {
    std::vector<ThreeStringRecord> records;
    StringTokenizer items(wordList, u'\u0002');
    while (items.HasMoreTokens()) {
        StringTokenizer fields(items.NextToken(), u'\u0004');
        ThreeStringRecord record;
        record.word = fields.NextToken();
        record.kind = TextToInt(fields.NextToken());
        // An item with the fields go, 3, 5, a, b, 1, 7, 0 takes the long path: parameter 5, texts
        // a and b, firstFlag 1, number 7, secondFlag 0. A plain word keeps parameter, flags and
        // number at 0.
        if (record.kind <= 1) {
            record.firstText = Text(u"0");
            record.secondText = Text(u"0");
        } else {
            record.parameter = TextToInt(fields.NextToken());
            record.firstText = fields.NextToken();
            record.secondText = fields.NextToken();
            record.firstFlag = fields.NextToken() == u"1" ? 1 : 0;
            record.number = TextToInt(fields.NextToken());
            record.secondFlag = fields.NextToken() == u"1" ? 1 : 0;
        }
        records.push_back(std::move(record));
    }
    return ThreeStringRecordArray(std::move(records));
}

int ArrayContainsInt(const int* values, int count, int value) {
    // A null array reads as empty, so the answer is 0.
    for (int i = 0; values && i < count; ++i)
        if (values[i] == value) return 1;
    return 0;
}

}  // namespace wc
