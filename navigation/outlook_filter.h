// The restriction texts that select tasks and contacts of the item store:
// conditions "[Name] operator value" joined by And and Or (And binds
// closer; parentheses group), with the operators =, <>, <, >, <= and >=.
// A value is a text between double quotes (a double quote inside written
// twice), a number, or True or False. Names are those of the item kind's
// properties, in any case.
//
// Texts compare without regard to case, integers and booleans as numbers,
// dates by their calendar day (a value with a time "HH:MM" after the date,
// on a date-and-time property, to the minute). A date value is written in
// the device's short date format.
//
// Parentheses nest at most kDeepestNesting levels; a deeper text is refused
// with a reason, so no text can exhaust the stack of the reader, the
// evaluation or the release of the tree.
#pragma once

#include <memory>
#include <optional>

#include "platform/pim_items.h"
#include "platform/text.h"

namespace wc {

class OutlookFilter {
public:
    ~OutlookFilter();
    OutlookFilter(OutlookFilter&&) noexcept;
    OutlookFilter& operator=(OutlookFilter&&) noexcept;

    static constexpr int kDeepestNesting = 64;

    // The filter read for tasks or for contacts; nothing when the text is
    // no restriction of that kind (a wrong form, an unknown name, a date
    // that is none, parentheses nested too deep). `refusal` then receives
    // the reason when there is more to say than that ("" otherwise).
    static std::optional<OutlookFilter> ForTasks(const Text& text, Text* refusal = nullptr);
    static std::optional<OutlookFilter> ForContacts(const Text& text, Text* refusal = nullptr);

    bool Matches(pim::TaskItem& task) const;
    bool Matches(pim::ContactItem& contact) const;

    struct Node;

private:
    explicit OutlookFilter(std::unique_ptr<Node> root);
    std::unique_ptr<Node> root_;
};

}  // namespace wc
