// Structure definitions: the parameter text of the structure imports and
// exports (actions 433, 434, 567, 568) cut into records at U+0001, each
// record run as an action call of its own (same action id, same event
// context) so that its pieces are read and evaluated like any parameter.
// Also the small readers the exchange code shares: list pieces (items at
// U+0004, fields at U+0005), framed names ("TBL(" name ")"), flags, and
// the paths of steps that descend from a level's current node.
#pragma once

#include <vector>

#include "foundation/action_records.h"
#include "platform/text.h"

namespace wc {

// A definition nests at most this many levels (0 to 9).
inline constexpr int kStructureLevels = 10;

inline constexpr char16_t kRecordSeparator = u'\x0001';
inline constexpr char16_t kListItemSeparator = u'\x0004';
inline constexpr char16_t kListFieldSeparator = u'\x0005';
inline constexpr char16_t kPathStepSeparator = u'\x0007';

// One record per U+0001-separated part of the call's parameters: an empty
// text is one empty record, a trailing U+0001 adds an empty last one.
std::vector<ActionCall> SplitStructureRecords(const ActionCall& call);

// The non-empty items of a list piece, each cut into exactly `fields`
// fields (missing ones empty, surplus ones dropped).
std::vector<std::vector<Text>> ListItems(const Text& piece, int fields);

// One item cut into exactly `fields` fields at U+0005.
std::vector<Text> ItemFields(std::u16string_view item, int fields);

// The name framed as word + name + ")" (the word in any letter case) when the
// piece has exactly that form; "" otherwise.
Text FramedName(const Text& piece, const Text& word);

// A flag is on only when its number is 1.
inline bool FlagOn(int number) { return number == 1; }

// The steps of one path step that holds dots: cut at every "." outside a
// part quoted with apostrophes or double quotes, each part trimmed.
std::vector<Text> DottedParts(const Text& step);

// "Error parsing action!\r\nAction index " + field + " out of bounds."
Text RecordIndexMessage(const Text& field);

// The record index a field names (its number minus 1) when it lies within
// 0 .. last; -1 otherwise.
int NestedRecordIndex(const Text& field, int last);

// The index of an outer level a default entry names (its number minus 1,
// the lowest number staying the lowest index instead of overflowing).
int OuterLevelIndex(int level);

// A table or column name taken into SQL: letters, digits, "_" and "." only.
// "" passes (it means "none").
bool IsUsableName(const Text& name);

}  // namespace wc
