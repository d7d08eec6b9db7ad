// Writes the actions of the designer's reference from the rows the families
// registered beside their routines and the interpreter's own rows, grouped
// by the subsystem the action table gives each number (a few placed where a
// designer looks for them, scanners and RFID readers by family), and checks
// that the rows are whole and every scanner and reader action has a family.
#include "app/designer_actions.h"

#include <array>

#include "interpreter/action_rows.h"
#include "interpreter/actions.h"

namespace wc {

namespace {

// An ActionGroup is one "###" section of the reference: its title, the paragraph under it, and up
// to five subsystems whose actions it lists. Subsystem::None fills unused slots and never matches.
struct ActionGroup {
    std::u16string_view title;
    std::u16string_view paragraph;
    std::array<Subsystem, 5> subsystems;
};

// The order of this table is the order of the sections in the output. No subsystem appears in two
// groups. A built action whose subsystem is in none of them, and which has no placement, appears
// under no group.
constexpr ActionGroup kGroups[] = {
    {u"Tables",
     u"A page reads a table through a table slot, TBL(table): the navigation actions (10 to 13, 431) move the "
     u"slot's current record into the controls bound to the table, and 44 and 231 read it again or change its "
     u"filter and order. The page's record goes back with 6 to 9; on local data tables inserts and updates set "
     u"M_SYN = 'N', so that the next synchronisation sends the row, and 136 and 20 set or clear that flag by "
     u"hand. 22 runs a statement the client builds on a table, 59 runs SQL on a database connection profile, 41 "
     u"calls a stored procedure, and FOR EACH (70) walks the rows of a query. 211 to 213 group writes in a "
     u"transaction. A failure sets ERRORCODE (negative) and ERRORMSG; RECORDCOUNT is the number of rows a query "
     u"read.",
     {Subsystem::TableActions, Subsystem::Database, Subsystem::None}},
    {u"Forms",
     u"Actions on the running page and the project: 1 opens a page over this one and waits until it closes "
     u"(values go in and come back), 23 closes the page, 253 returns to a page further down and 16 ends the "
     u"project's pages. Planes switch with 26 to 30. References such as CTRL(id), VAR(n) and LVAR(n) receive "
     u"values (33); 34 and 293 set and read a control's properties by the codes listed above. 5 and 39 ask the "
     u"user, 47 and 226 run action sets like subroutines (491 hands values back) and 60 and 61 run a set on a "
     u"timer; 77 raises an event of a control or of the page as if it had happened. 222 and 223 set and read the "
     u"terminal number. The table-control and looper actions work on a control's columns, lines, cells and colours, by "
     u"CTRL(id) and numbers from 1.",
     {Subsystem::FormActions, Subsystem::FormRuntime, Subsystem::ButtonAndInputControls,
      Subsystem::ListAndTableControls, Subsystem::Shell}},
    {u"Printing",
     u"4 prints a template with a printer profile of MFPRT (its driver, port and options); 159 and 332 write "
     u"and read a field of a printer profile first, so that one template can go to another printer or file. 309 "
     u"draws a barcode into an image file for a page or a template.",
     {Subsystem::PrintEngine, Subsystem::PrinterLanguages, Subsystem::None}},
    {u"Synchronisation",
     u"3 synchronises with the server through a profile of MFSYN: unsent rows (M_SYN 'N') go out, and received "
     u"data files and project packages are applied. The server commands send, fetch and list files, print on "
     u"the server and read its date, time and information; the data requests (404 to 407) read and write single "
     u"records while online; 118 and 330 write and read a profile's fields before a run.",
     {Subsystem::SyncActions, Subsystem::SyncTransfer, Subsystem::ServerLink}},
    {u"Scanners",
     u"A scan reaches the page as its OnScanned event, with the data and symbology stored into the references "
     u"that the start of the scan named. The generic actions (409 to 415) work on the scanner the project's "
     u"settings name: connect, start a scan, read a barcode within a time-out, cancel, close. Each vendor family "
     u"has the same actions of its own (connect, close, start, cancel, read, set and read the enabled "
     u"symbologies); a driver's failure is its own code and text. 58 and 408 split and build GS1 data.",
     {Subsystem::ScannerActions, Subsystem::ScannerDrivers, Subsystem::None}},
    {u"RFID",
     u"Every reader family works the same way: connect (or open) the reader, run the tag actions (inventory or "
     u"tag list, read, write, lock, kill, passwords, settings), close it. Readers that report tags by themselves "
     u"raise the page's OnRFIDTagFound event; the others hand tag ids and data back into references. A tag "
     u"action before the connect fails; a reader's own failure is its code and text.",
     {Subsystem::RfidActions, Subsystem::RfidDrivers, Subsystem::None}},
    {u"Network",
     u"Sessions first, then their actions: sockets in slots SOCK(n) (open or listen, send, receive, close), SMTP "
     u"and POP3 mail (connect, send or count and retrieve, close), one FTP session (connect, change folder, get, "
     u"put, list, close), COM and LPT ports (open, write, read, close), and the device's phone, SMS, message "
     u"store, network connections and Bluetooth. An action on a session that is not open fails.",
     {Subsystem::NetworkClients, Subsystem::SerialAndMessaging, Subsystem::None}},
    {u"Exchange",
     u"Tables to and from documents: 433 and 434 (XML) and 568 and 567 (JSON) export nested queries and import "
     u"documents by structure definitions, 245 and 246 import and export delimited or fixed-width text files; "
     u"271 to 278 and 533 to 536 read values out of XML and JSON texts into references; 270 and 279 call web "
     u"services and HTTP servers. 317 to 320 exchange requests and answers with QVX, the companion back-office "
     u"system, through its database file.",
     {Subsystem::WebServices, Subsystem::None, Subsystem::None}},
    {u"Security",
     u"306 encrypts a file or a text, or runs one of the security operations (signing and checking documents, "
     u"keys, the transport-document submission) that its pass text selects; 307 decrypts; 333 computes a "
     u"digest.",
     {Subsystem::Security, Subsystem::None, Subsystem::None}},
    {u"Speech",
     u"Speech needs the recognition and speech libraries, set up by the project's first page. Recognition: "
     u"select the words (83), start (84) and stop (85); results arrive as the page's voice events (V_ and the "
     u"word). Output: 86 speaks, 92 stops, 87 and 264 set rate, volume and voice. Voice profiles and training: "
     u"90 and 256 to 262.",
     {Subsystem::SpeechClient, Subsystem::SpeechEngines, Subsystem::None}},
    {u"System",
     u"The device and its files: file slots FILE(n) (open, read, write, close) and whole text files, copies, "
     u"deletes and moves (105, 106), listings, folders and INI files; sounds (93); programs, processes and the shell; the registry, clock, power, radios "
     u"and battery; the clipboard; critical sections CRIT_SEC(n); libraries in slots DLL(n) and their "
     u"functions; scripts; zip archives; ping.",
     {Subsystem::SystemServices, Subsystem::Foundation, Subsystem::Interpreter}},
    {u"GPS and contacts",
     u"GPS: open the receiver on its port (173), read positions (174), close (175); 176 computes distance and "
     u"course. Navigators: the TomTom interface and a navigator program driven over a local connection (start, "
     u"connect, destination, position, close). Contacts and tasks: find by a filter, read, save, create and "
     u"delete by OID.",
     {Subsystem::Navigation, Subsystem::None, Subsystem::None}},
};

// Actions listed under another group than their subsystem's, where a
// designer looks for them.
struct Placement {
    // The action number being moved out of its subsystem's group.
    int number;
    // This must equal a title in kGroups exactly; otherwise the action matches no group.
    std::u16string_view group;
};

constexpr Placement kPlacements[] = {
    {77, u"Forms"},     {222, u"Forms"},    {93, u"System"},    {105, u"System"},   {106, u"System"},
    {317, u"Exchange"}, {318, u"Exchange"}, {319, u"Exchange"}, {320, u"Exchange"},
};

// A placement decides on its own. For example, 93 is listed under System only, whatever group its
// subsystem belongs to. Numbers without a placement go to the group that lists their subsystem.
bool InGroup(const ActionGroup& group, int number, Subsystem subsystem) {
    for (const Placement& placement : kPlacements) {
        if (placement.number == number) return placement.group == group.title;
    }
    for (Subsystem s : group.subsystems) {
        if (s != Subsystem::None && s == subsystem) return true;
    }
    return false;
}

struct NumberRange {
    int first = 0;
    // Ranges are inclusive, and first greater than last holds nothing. Slots a Family leaves
    // uninitialised take these defaults, so they match no number.
    int last = -1;  // an unused range holds no number
};

// One heading of a group with many families: the reader or scanner family
// and its numbers.
struct Family {
    std::u16string_view group;
    std::u16string_view heading;
    std::u16string_view note;  // a sentence under the heading, or empty
    // These are inclusive ranges; the unused slots are empty NumberRange values.
    std::array<NumberRange, 5> numbers;
};

// Within a group, headings appear in table order. A number held by the ranges of two families of
// the same group would be listed under each of them. CipherLab's ranges skip 364, so that number
// falls to "Other actions" if it is built there.
constexpr Family kFamilies[] = {
    {u"Scanners", u"The connected scanner", u"The scanner that 409 connected: the first built-in family that answered, or the external scanner.",
     {{{399, 399}, {409, 415}}}},
    {u"Scanners", u"CipherLab reader",
     u"446 to 448 select, release and reset the reader for its RFID side, whose tag actions are under RFID.",
     {{{358, 363}, {365, 365}, {446, 448}, {470, 471}}}},
    {u"Scanners", u"ScnApi scanner", {}, {{{374, 381}}}},
    {u"Scanners", u"Psion scanner", {}, {{{382, 388}}}},
    {u"Scanners", u"Intermec scanner", {}, {{{389, 398}}}},
    {u"Scanners", u"Unitech scanner", {}, {{{417, 421}}}},
    {u"Scanners", u"Decoder scanner", {}, {{{422, 428}}}},
    {u"Scanners", u"DecodeAPI scanner", {}, {{{472, 478}}}},
    {u"Scanners", u"M3 scanner", {}, {{{494, 500}}}},
    {u"Scanners", u"BbApp scanner", {}, {{{502, 508}}}},
    {u"Scanners", u"BHT scanner", {}, {{{523, 529}}}},
    {u"Scanners", u"ScanAPI scanner", {}, {{{560, 566}}}},
    {u"Scanners", u"PmDecode scanner", {}, {{{581, 587}}}},
    {u"Scanners", u"NDSI scanner", {}, {{{588, 594}}}},
    {u"Scanners", u"Nordic ID scanner", {}, {{{616, 622}}}},
    {u"Scanners", u"GS1 data", {}, {{{58, 58}, {408, 408}}}},
    {u"RFID", u"RFIDJet reader", {}, {{{62, 65}}}},
    {u"RFID", u"Serial RFID reader", {}, {{{66, 69}}}},
    {u"RFID", u"CF card reader", {}, {{{139, 147}}}},
    {u"RFID", u"Networked RFID reader", {}, {{{148, 154}}}},
    {u"RFID", u"ACG card reader", {}, {{{190, 198}}}},
    {u"RFID", u"Baracoda reader", {}, {{{281, 292}}}},
    {u"RFID", u"UHF reader (RFID18K6C or SkyeTek)", {}, {{{321, 328}}}},
    {u"RFID", u"Nordic ID RFID reader", {}, {{{338, 347}}}},
    {u"RFID", u"CipherLab RFID reader",
     u"The reader is selected, released and reset with 446 to 448, under the CipherLab reader of Scanners.",
     {{{449, 451}}}},
    {u"RFID", u"CAEN reader", {}, {{{452, 461}}}},
    {u"RFID", u"Psion HF reader", {}, {{{462, 467}, {481, 481}, {501, 501}}}},
    {u"RFID", u"RFID API3 reader", {}, {{{482, 489}, {492, 493}, {509, 510}}}},
    {u"RFID", u"NUR reader", {}, {{{511, 522}}}},
};

// Only Scanners and RFID have families. For them, the layout switches to one heading per family,
// and BuiltActionRowFaults checks that every listed action has a family.
bool HasFamilies(const ActionGroup& group) {
    for (const Family& family : kFamilies) {
        if (family.group == group.title) return true;
    }
    return false;
}

// For example, with {358, 363} and {365, 365}, 363 and 365 match but 364 does not.
bool InFamily(const Family& family, int number) {
    for (const NumberRange& range : family.numbers) {
        if (number >= range.first && number <= range.last) return true;
    }
    return false;
}

// The family of its group that lists a number, or null.
const Family* FamilyOf(const ActionGroup& group, int number) {
    for (const Family& family : kFamilies) {
        if (family.group == group.title && InFamily(family, number)) return &family;
    }
    return nullptr;
}

// Markdown would take "<table>" in a message for a tag.
Text Escaped(std::u16string_view text) {
    Text escaped(text);
    escaped.Replace(u"<", u"&lt;");
    return escaped;
}

// An entry is an anchor, the number in bold, and the label. A label-only row ends after a
// placeholder line. A single failure item starting with "none" stays on one line; otherwise each
// item becomes a code-span bullet, where "<" needs no escaping.
Text ActionEntry(int number, const ActionRow& row) {
    Text out = u"<a id=\"" + ActionEntryAnchor(number) + u"\"></a>**" + IntText(number) + u"** " + Escaped(row.label) +
               u"\n";
    if (row.labelOnly) return out + u"- (row still to write)\n\n";
    out += u"- Pieces: " + Escaped(row.pieces) + u"\n";
    out += u"- Writes: " + Escaped(row.writes) + u"\n";
    std::vector<std::u16string_view> items = ActionRowFailureItems(row.failures);
    if (items.size() == 1 && items[0].starts_with(u"none")) {
        return out + u"- Failures: " + Escaped(items[0]) + u"\n\n";
    }
    out += u"- Failures (code \"message\" error id):\n";
    for (std::u16string_view item : items) out += u"  - `" + Text(item) + u"`\n";
    return out + u"\n";
}

// Only actions of class Routine whose routine a family has registered are listed in the groups.
// Before registration nothing is listed.
bool Listed(const ActionNumberInfo& info, int number) {
    return info.actionClass == ActionClass::Routine && IsActionRoutineRegistered(number);
}

bool InGroup(const ActionGroup& group, int number) {
    // The pointer is dereferenced unchecked. This relies on FindActionNumber giving an entry for
    // every number from 1 to kActionNumberCount.
    const ActionNumberInfo* info = FindActionNumber(number);
    return Listed(*info, number) && InGroup(group, number, info->subsystem);
}

// The entries of a group in number order: of one family, or all of them, or
// (unplaced) those of a group with families that no family lists.
Text GroupEntries(const ActionGroup& group, const Family* family, bool unplaced = false) {
    Text out;
    for (int n = 1; n <= kActionNumberCount; ++n) {
        if (!InGroup(group, n)) continue;
        if (family && !InFamily(*family, n)) continue;
        if (unplaced && FamilyOf(group, n)) continue;
        if (const ActionRow* row = FindActionRow(n)) out += ActionEntry(n, *row);
    }
    return out;
}

// Control-flow numbers are listed whether or not a routine is registered, because the interpreter
// runs them itself.
Text ControlFlowSection() {
    Text out(u"### Control flow\n\n"
             u"The interpreter carries these out itself. Blocks nest; an ELSE, END IF, NEXT or END WHILE that meets "
             u"no block of its kind is a fault of the list, which the log reports. A failed action does not stop "
             u"the list: IF ERROR (368) and ERRORCODE test it.\n\n");
    for (int n = 1; n <= kActionNumberCount; ++n) {
        const ActionNumberInfo* info = FindActionNumber(n);
        if (info->actionClass != ActionClass::ControlFlow) continue;
        if (const ActionRow* row = FindActionRow(n)) out += ActionEntry(n, *row);
    }
    return out;
}

// The numbers are joined by ", ", each optionally followed by its error id in parentheses, as in
// "12 (id), 15 (id)".
Text NumbersOfClass(ActionClass actionClass, bool withErrorId) {
    Text out;
    for (int n = 1; n <= kActionNumberCount; ++n) {
        const ActionNumberInfo* info = FindActionNumber(n);
        if (info->actionClass != actionClass) continue;
        if (!out.IsEmpty()) out += u", ";
        out += IntText(n);
        if (withErrorId) out += u" (" + Text(info->errorId) + u")";
    }
    return out;
}

Text WithoutActionSection() {
    Text out(u"### Numbers without an action\n\n");
    out += u"Passed over: " + NumbersOfClass(ActionClass::NoRoutine, false) + u".\n\n";
    out += u"Do nothing: " + NumbersOfClass(ActionClass::Empty, false) + u".\n\n";
    out += u"Not available on this client: each sets ERRORCODE -10, ERRORMSG \"Action not available for this "
           u"Wendrel Client!\" (613 and 614: \"Action not available in this Wendrel client!\") and the error id "
           u"given here: " +
           NumbersOfClass(ActionClass::Unavailable, true) + u".\n\n";
    return out;
}

// Label-only rows of built routines are counted, giving for example "3 actions are listed by label
// only so far: 4, 9, 12." When there are none, the empty text drops the whole section.
Text RowsToWriteSection() {
    Text numbers;
    int count = 0;
    for (int n = 1; n <= kActionNumberCount; ++n) {
        const ActionRow* row = FindActionRow(n);
        if (!Listed(*FindActionNumber(n), n) || !row || !row->labelOnly) continue;
        ++count;
        if (!numbers.IsEmpty()) numbers += u", ";
        numbers += IntText(n);
    }
    if (count == 0) return Text();
    return u"### Rows still to write\n\n" + IntText(count) + u" actions are listed by label only so far: " +
           numbers + u".\n";
}

}  // namespace

// The sections come in this order: the introduction, control flow, each group in kGroups order
// (with headings per family and then "Other actions" where a group has families), numbers without
// an action, and rows still to write.
Text DesignerActionsMarkdown() {
    Text out(u"## Actions\n\n"
             u"Each row of MFACT is one action: `ACTIDJ` the page, `ACTIDC` the control (-2 the page), `ACTEVN` the "
             u"event code, `ACTORD` the order, `ACTACT` the number below, `ACTPAR` its parameter pieces separated by "
             u"U+0002 (`char(2)` in SQL; \xB7 below), `ACTIDA` the row's id, which failures name.\n\n"
             u"How a piece is read: *text* is evaluated as a text expression, *number* as arithmetic, *condition* "
             u"as a condition; a *flag* is a number that is on when it is 1; a *reference* names what receives a "
             u"value (VAR(n), LVAR(n), TVAR(n), CTRL(id) ...) and is not evaluated; *as written* is taken as it "
             u"stands ([The expression language](#the-expression-language) says how expressions are written). TBL(table), PRJ(alias), FORM(page), CTRL(id), DBPRF(profile) and the like are written with "
             u"their name between the parentheses.\n\n"
             u"A failed action sets ERRORCODE (negative), ERRORMSG and the error id (IERRORCODE) and the list goes "
             u"on; every failure is also a line of `wclient.log`. Failures are given as code, \"message\" and "
             u"error id; `<...>` in a message stands for a value of the call. Only the actions this client has "
             u"built are listed; `docs/actions.md` lists every number.\n\n");
    out += ControlFlowSection();
    for (const ActionGroup& group : kGroups) {
        out += u"### " + Text(group.title) + u"\n\n" + Text(group.paragraph) + u"\n\n";
        if (!HasFamilies(group)) {
            out += GroupEntries(group, nullptr);
            continue;
        }
        for (const Family& family : kFamilies) {
            if (family.group != group.title) continue;
            out += u"#### " + Text(family.heading) + u"\n\n";
            if (!family.note.empty()) out += Text(family.note) + u"\n\n";
            out += GroupEntries(group, &family);
        }
        Text unplaced = GroupEntries(group, nullptr, true);
        if (!unplaced.IsEmpty()) out += u"#### Other actions\n\n" + unplaced;
    }
    out += WithoutActionSection();
    out += RowsToWriteSection();
    return out;
}

// The first pass requires every control-flow number and every listed routine to have a row that
// ActionRowFaults accepts, and counts label-only rows into rowsToWrite (reset first). Label-only
// control-flow rows count here but not in RowsToWriteSection.
std::vector<std::string> BuiltActionRowFaults(int& rowsToWrite) {
    std::vector<std::string> faults;
    rowsToWrite = 0;
    for (int n = 1; n <= kActionNumberCount; ++n) {
        const ActionNumberInfo* info = FindActionNumber(n);
        bool flow = info->actionClass == ActionClass::ControlFlow;
        if (!flow && !Listed(*info, n)) continue;
        std::string where = "action " + std::to_string(n);
        const ActionRow* row = FindActionRow(n);
        if (!row) {
            faults.push_back(where + " is built but has no row in its family's table");
            continue;
        }
        if (row->labelOnly) ++rowsToWrite;
        for (const Text& fault : ActionRowFaults(*row)) faults.push_back(where + ": " + fault.ToUtf8());
    }
    // The second pass reports each action listed in a group with families that no range of that
    // group holds, since it would otherwise appear only under "Other actions".
    for (const ActionGroup& group : kGroups) {
        if (!HasFamilies(group)) continue;
        for (int n = 1; n <= kActionNumberCount; ++n) {
            if (!InGroup(group, n) || FamilyOf(group, n)) continue;
            faults.push_back("action " + std::to_string(n) + " is listed under " + Text(group.title).ToUtf8() +
                             " but under none of its families");
        }
    }
    return faults;
}

}  // namespace wc
