// What a designer writes in ACTPAR for the actions projects use most, and
// what each does with it: the rows of the designer's reference
// (docs/designer.md). Numbers without a row are listed there by name only.
// A row describes the routine as built; change it with the routine.
#include "actions/action_parameters.h"

#include <algorithm>

namespace wc {

namespace {

// In ascending order of number. Pieces are named in order; "·" stands for
// the U+0002 between two pieces.
constexpr ActionParameterNote kNotes[] = {
    {1, u"FORM(page) · values handed in · references for the values handed back · first plane · PRJ(alias)",
     u"Opens the page over this one and waits until it closes. A value handed in is reference, type and "
     u"expression separated by U+0005, several separated by U+0004."},
    {2, u"(none)", u"Resets the values of every control of the page."},
    {3, u"run mode · SYN(profile) · hidden · tables to send · tables to receive · PRJ(alias) · extra text",
     u"Synchronises through the profile; ERRORCODE is negative when the exchange failed."},
    {4, u"PRT(profile) · template · output file · report variables",
     u"Prints the template with the printer profile of MFPRT."},
    {5, u"caption · message · icon (1 none, 2 error, 3 question, 4 warning, else information) · buttons (2 "
        u"abort/retry/ignore, 3 OK/cancel, 4 retry/cancel, 5 yes/no, 6 yes/no/cancel, else OK) · default "
        u"button · reference for the answer",
     u"Shows a message box; the answer is 1 OK, 2 abort, 3 cancel, 4 ignore, 5 no, 6 retry, 7 yes."},
    {6, u"TBL(table)",
     u"Writes the page's record into the table: an insert, or an update of the row with the same key."},
    {7, u"TBL(table)", u"Inserts the page's record; refused (-306) when a row with the same key exists."},
    {8, u"TBL(table)", u"Updates the row with the page's key; refused when the page binds fewer key columns."},
    {9, u"TBL(table)", u"Deletes the row with the page's key."},
    {10, u"TBL(table)", u"The slot's next record into the page's controls."},
    {11, u"TBL(table)", u"The slot's previous record."},
    {12, u"TBL(table)", u"The slot's first record."},
    {13, u"TBL(table)", u"The slot's last record."},
    {16, u"(none)", u"Ends the project's pages."},
    {17, u"project · return here (1) · keep variables (1)",
     u"Ends the pages and opens the project; with return here, this one opens again when it ends."},
    {20, u"filter marker · TBL(table) · which rows (2 sent, 3 not yet sent, else both) · filter",
     u"Deletes rows of a local table; the slot is read again."},
    {21, u"list mode · refresh value (1) · fill mode",
     u"Refreshes every control of the page from its data."},
    {22, u"filter marker · kind (1 insert, 2 update, 3 select, 4 delete) · TBL(table) · columns and values · "
         u"filter ...",
     u"Runs a statement the client assembles on a table, local or remote."},
    {23, u"(none)", u"Closes the page."},
    {24, u"CTRL(id) · list mode · refresh value (1) · fill mode · option · option",
     u"Refreshes one control from its data."},
    {25, u"(none)", u"ELSE of an IF."},
    {26, u"(none)", u"Shows plane 0."},
    {27, u"(none)", u"Shows the last plane."},
    {28, u"(none)", u"Shows the next plane."},
    {29, u"(none)", u"Shows the previous plane."},
    {30, u"PLANE(expression) or an expression", u"Shows that plane."},
    {31, u"condition", u"Runs the entries up to its ELSE, ELSE IF or END IF when the condition holds."},
    {32, u"(none)", u"Ends an IF."},
    {33, u"references (several separated by U+0004; CURRENTCTRL the event's control) · 1 for a text, else a "
         u"number · expression",
     u"Stores the value of the expression."},
    {34, u"controls (CTRL(id), CTRL_TYP(type), FORM; several separated by U+0004) · property code · value · "
         u"plane · looper row",
     u"Sets a property: 0 value, 1 visible, 2 enabled, 3 mandatory, 4 text, 5 fore colour, 6 back colour, 7 "
     u"left, 8 top, 9 width, 10 height, 11 border, 13 plane, 14 input mask, 15 font, 16 font size, 17 font "
     u"style, 18 picture ..."},
    {36, u"1 (next), 2 (previous) or CTRL(id)", u"Moves the input focus along the focus order or to the control."},
    {38, u"(none)", u"Ends the action list."},
    {39, u"kind (1 text, 2 number, 3 date, 4 time, 5 date and time) · minimum · maximum · decimals · "
         u"reference · password (1) · letter case · focus after (1) · scale x · scale y · negatives (1) · "
         u"pattern · caption · several lines (1)",
     u"Opens the soft keyboard, the numeric keypad or the date and time dialog for the reference."},
    {42, u"PLANE(expression) or an expression", u"Resets the values of the controls of that plane and of plane 0."},
    {43, u"PLANE(expression) · list mode · refresh value (1) · fill mode",
     u"Refreshes the controls of one plane."},
    {44, u"TBL(table)", u"Reads the slot's query again, keeping the record position."},
    {45, u"CTRL(id) · mode (1 by value, 2 by position) · value or position",
     u"Selects an item of a list, combo box, check box, radio group, table or looper."},
    {46, u"as action 33", u"Stores the value of the expression."},
    {47, u"ASET(name) · own thread (1) · values handed in · references for the values handed back · "
         u"PRJ(alias)",
     u"Runs an action set of the page (MFACT rows of event P_name) like a subroutine."},
    {60, u"TIMER(1 to 10) · period in ms · ASET(name) or GASET(name) · own thread (1) · PRJ(alias)",
     u"Calls the set every period until action 61 stops it."},
    {61, u"TIMER(1 to 10)", u"Stops the timer."},
    {70, u"source kind (1 table control, 2 stored procedure, 3 query of tables, 4 SQL on a profile, 5 texts, "
         u"6 XML, 7 counter, 8 JSON) · the source's pieces", u"FOR EACH: runs the entries up to NEXT once per row of the source."},
    {71, u"(none)", u"NEXT: ends a FOR EACH."},
    {75, u"condition", u"WHILE: runs the entries up to END WHILE while the condition holds."},
    {76, u"(none)", u"END WHILE."},
    {77, u"CTRL(id), or anything else for the page · event code (X1, S_(8), V_(1), V_ and a word or a text id)",
     u"Runs the action list of that event of the control or the page as if the event had happened."},
    {95, u"language number 1 to 6 (the whole parameter is one expression)",
     u"Switches the recognition language: stores VOICE_LANG_ASR, renames each event V_ and a word of the old "
     u"language to V_ and its translation (a word without one keeps its events) and starts recognition in the "
     u"new language."},
    {105, u"path (the whole parameter is one expression)",
     u"Deletes the file, or removes the empty folder when the path ends with a backslash."},
    {106, u"existing path · new path", u"Moves or renames a file; an existing file is not replaced."},
    {127, u"CTRL(id) · reference", u"Stores the index of the control's selected item."},
    {128, u"CTRL(id) · reference", u"Stores the number of the control's items."},
    {133, u"reference · version", u"Stores the device identifier."},
    {136, u"filter marker · TBL(table) · flag (1 sent, else not sent) · filter",
     u"Sets M_SYN of the matching rows of a local table."},
    {187, u"1 (wait) or anything else (arrow)", u"Sets the cursor."},
    {211, u"savepoint name or nothing", u"Begins the data database's transaction, or a savepoint in it."},
    {212, u"savepoint name or nothing", u"Commits the transaction or releases the savepoint."},
    {213, u"savepoint name or nothing", u"Rolls back the transaction or to the savepoint."},
    {222, u"expression", u"Sets the terminal number."},
    {223, u"reference", u"Stores the terminal number."},
    {225, u"1 (show) or anything else (hide)", u"Shows or hides the input panel."},
    {226, u"GASET(name) · own thread (1) · values handed in · references for the values handed back · "
          u"PRJ(alias)",
     u"Runs an action set of the whole project."},
    {231, u"filter marker · TBL(table) · expression · filter · expression · order",
     u"Sets the slot's filter and order for its next query."},
    {233, u"references for the screen width · height · task bar height · input panel height · scroll bar width",
     u"Stores the screen's measures."},
    {234, u"reference for x · reference for y", u"Stores where the last tap was, in design units."},
    {235, u"condition", u"ELSE IF."},
    {245, u"file · TBL(table) · record start · record end · field separator · decimal separator · "
        u"stop at first failure · trim · file columns (COL(column), type, width, separator kept, "
        u"implied decimals, quoting, pattern) · expression columns (COL(column), expression, "
        u"quoting) · insert or replace · delete file after",
     u"Inserts one row per record of a delimited or fixed-width text file; RECORDCOUNT is the number of records."},
    {246, u"file · encoding (1 UTF-16, 3 UTF-8, else ANSI) · query · DBPRF(profile) · line start · "
        u"line end · field separator · decimal separator · column formats (label, type, width, "
        u"separator kept, decimals, pattern) · replace · PRJ(alias)",
     u"Writes one line per row of the query; RECORDCOUNT is the number of rows."},
    {253, u"FORM(page) · values handed back · PRJ(alias)", u"Returns to a page further down the stack."},
    {254, u"x · y · width · height · back colour · text, font, size, style, alignment, colour of the first "
          u"block · the same of the second block",
     u"Shows or updates the popup message window."},
    {255, u"(none)", u"Closes the popup message window."},
    {256, u"VPRF(profile) or an expression · mode (1 speaker adaptation, else user words) · speaker adaptation "
          u"only: environment profiles too (1) · number-word level · word-group level · spoken prompt ([TRAIN "
          u"WORD] for the word) · closing text · speaker adaptation only: reference for the adaptation time · "
          u"caption · captions of Save, Cancel, Train, Cancel training, Accept, Reject · speaker adaptation: extra "
          u"list entry; user words: text of the remove command",
     u"Runs the voice training dialog for the profile; after a speaker adaptation that ended without a failure, "
     u"stores the adaptation time in milliseconds."},
    {271, u"XML · element name · occurrence · cut prefixes · search deeper · reference · form (2 "
        u"content text, else XML)",
     u"Finds an element below the root and stores it."},
    {272, u"XML · cut prefixes · reference for the names · reference for the count · separator",
     u"The names of the root's children."},
    {273, u"XML · attribute name · reference",
     u"The value of an attribute of the root."},
    {274, u"XML · reference",
     u"The content text of the root."},
    {275, u"XML · reference for the names · reference for the count · separator",
     u"The names of the root's attributes."},
    {276, u"XML · cut prefix · reference",
     u"The name of the root."},
    {277, u"as 271",
     u"As 271 in a text of several top-level elements."},
    {278, u"as 272",
     u"The names of the top-level elements of a text."},
    {280, u"language number", u"Switches the project's texts to that language."},
    {293, u"CTRL(id) or FORM · property code (as action 34) · reference · looper row",
     u"Reads a property of a control or of the page."},
    {368, u"(none)", u"IF ERROR: runs the entries up to 369 only when the previous action failed."},
    {369, u"(none)", u"Ends an IF ERROR."},
    {371, u"as action 33", u"Stores the value of the expression."},
    {431, u"TBL(table) · conditions (column, 1 for text, expression; separated by U+0005, several by U+0004)",
     u"Moves the slot to its first row that meets every condition."},
    {433, u"structure records separated by U+0001 (output kind, encoding, file or reference, query, "
        u"DBPRF(profile), text before, row element, row attributes, text after, decimal separator, "
        u"entries, PRJ(alias))",
     u"Writes the rows of nested queries as XML to a file or a reference."},
    {434, u"structure records separated by U+0001 (source kind, file or text, TBL(table), cut "
        u"prefixes, parent path, element, attribute columns, decimal separator, stop, trim, insert "
        u"or replace, element actions, default elements)",
     u"Writes the repeating elements of an XML document as rows of tables."},
    {479, u"setting name · reference · PRJ(alias)", u"Reads a project setting of MFPRJ."},
    {480, u"setting name · value", u"Writes a project setting."},
    {491, u"values handed back", u"Hands values back from an action set to its caller."},
    {533, u"JSON · member name · search nested objects · reference for the value · reference for the type",
     u"The value of a member and its type code."},
    {534, u"JSON · reference",
     u"The number of elements of the top-level array."},
    {535, u"JSON · index from 1 · reference for the value · reference for the type",
     u"An element of the top-level array and its type code."},
    {536, u"JSON · reference for the names · reference for the count · separator",
     u"The member names of the top-level object."},
    {567, u"structure records separated by U+0001 (source kind, file or text, TBL(table), parent "
        u"path, item name, decimal separator, stop, trim, insert or replace, member entries, "
        u"default values)",
     u"Writes the elements of a JSON document as rows of tables."},
    {568, u"structure records separated by U+0001 (output kind, encoding, file or reference, query, "
        u"DBPRF(profile), text before, member name, shape, text after, entries, PRJ(alias))",
     u"Writes the rows of nested queries as JSON to a file or a reference."},
};

}  // namespace

// Hands out a view of the whole constant table. The view points into storage that lives for the
// whole program, as do the text views of its rows, so a caller may keep it. Rows come in ascending
// order of number, which FindActionParameterNote relies on: a new row has to go in at its place by
// number, or the search may miss it while this list still shows it.
std::span<const ActionParameterNote> ActionParameterNotes() { return kNotes; }

// Binary search of the ascending table, so the cost grows with the logarithm of the row count. A
// number with no row, such as 14 or 15 between the rows 13 and 16, gives null rather than a
// neighbour. Were two rows to share a number, the first of them would be returned.
const ActionParameterNote* FindActionParameterNote(int number) {
    // std::lower_bound calls the comparator as (row, number) and stops at the first row whose
    // number is not below the one sought. For 16 that is the row 16; for 14 it is also the row 16,
    // since 13 < 14 and 16 is not below 14.
    auto at = std::lower_bound(std::begin(kNotes), std::end(kNotes), number,
                               [](const ActionParameterNote& note, int n) { return note.number < n; });
    // Two checks turn the bound into an answer. A number above the last row (above 568, say 600)
    // leaves the bound at the end, and a bound on a different number (16 found for 14) means the
    // number has no row; both give null.
    return at != std::end(kNotes) && at->number == number ? at : nullptr;
}

}  // namespace wc
