// The device's store of tasks and contacts (the personal-information items
// the projects reach), kept in one SQLite file of the device root,
// "wclient-pim.db". Each item has an OID, a signed 32-bit number the store
// gives it when it is first saved, unique across both kinds; its properties
// are those of platform/pim_items.h.
//
// An OutlookStore is one session: opened by an action, used on the action's
// thread and closed when the action ends. Items are copies: a change reaches
// the file only through Save, and Delete removes the item from the file.
// Nothing is cached between sessions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/database_connection.h"
#include "platform/pim_items.h"
#include "platform/text.h"

namespace wc {

// The item kinds by their item types.
enum class OutlookKind : std::int32_t { Contact = 2, Task = 3 };

class OutlookItem {
public:
    explicit OutlookItem(OutlookKind kind);
    OutlookKind Kind() const { return kind_; }
    // 0 until the item is first saved.
    std::int32_t Oid() const { return oid_; }
    // The item's properties; the one of the item's kind only.
    pim::TaskItem& Task() { return task_; }
    pim::ContactItem& Contact() { return contact_; }

private:
    friend class OutlookStore;
    OutlookKind kind_;
    std::int32_t oid_ = 0;
    pim::MemoryTaskItem task_;
    pim::MemoryContactItem contact_;
};

class OutlookStore {
public:
    static constexpr char16_t kStorePath[] = u"\\wclient-pim.db";

    OutlookStore() = default;
    // False when the store file cannot be opened or set up.
    bool Open(const Text& devicePath = kStorePath);

    std::unique_ptr<OutlookItem> CreateItem(OutlookKind kind) const;
    // The saved item with that OID; null when there is none of that kind.
    std::unique_ptr<OutlookItem> ItemFromOid(OutlookKind kind, std::int32_t oid);
    // Writes the item; a new item gets its OID here.
    bool Save(OutlookItem& item);
    bool Delete(OutlookItem& item);
    // The OIDs of every item of the kind, oldest first.
    std::optional<std::vector<std::int32_t>> Oids(OutlookKind kind);
    // The OIDs of the items that match the restriction text
    // (navigation/outlook_filter.h); nothing when the text is no
    // restriction of that kind (with the filter's reason in `refusal` when
    // it gives one).
    std::optional<std::vector<std::int32_t>> Restrict(OutlookKind kind, const Text& filter, Text* refusal = nullptr);

private:
    DatabaseConnection connection_;
};

}  // namespace wc
