// The data exchange of tables with files and documents: a delimited or
// fixed-width text file into a table (245), query rows to a text file
// (246), and tables to and from XML (433, 434) and JSON (567, 568) by
// structure definitions. The work is the exchange services' own.
#include "actions/action_families.h"
#include "comms/exchange/structure_exchange.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// 245: the records of a text file into a table.
int ImportTextFileAction(ActionCallReader& action) {
    // The whole reader goes to the service, which reads every piece of the 245 layout itself. This
    // wrapper adds no check of its own and returns 0 whatever happened. Any failure listed in the
    // 245 entry below (-1, -103, -105, -106, -503, -513) therefore comes from
    // ImportTextFileToTable, not from here. Per that entry, all the inserts share one savepoint,
    // and the file is deleted only when asked and every insert succeeded.
    ImportTextFileToTable(action);
    return 0;
}

// 246: the rows of a query into a text file.
int ExportQueryToFileAction(ActionCallReader& action) {
    // Like 245, the service takes the reader and consumes the pieces in the order the 246 entry
    // gives, ending with the PRJ alias. The replace-or-append choice and the -508 id picked by the
    // encoding are made inside ExportQueryToTextFile, not by this wrapper. For example, a UTF-8
    // write failure gives 1.1976.
    ExportQueryToTextFile(action);
    return 0;
}

// 433: query rows to XML by a structure definition.
int ExportXmlByStructureAction(ActionCallReader& action) {
    // The XML and JSON services take the form and the call rather than the reader, so they split
    // the structure records on U+0001 themselves, and nothing is read from the reader here first.
    // Record 1 is the top level; entries of kind 3 or 4 name other records by number. That is why
    // a bad record number fails with "Action index <n> out of bounds", and nesting past 10 levels
    // fails with -1.
    ExportXmlByStructure(action.Form(), action.Call());
    return 0;
}

// 434: XML into tables by a structure definition.
int ImportXmlByStructureAction(ActionCallReader& action) {
    // The same form-and-call pairing as 433. A record whose TBL piece is empty adds its columns to
    // its caller's row instead of inserting rows of its own. Only records that name a table
    // produce inserts, and they all run inside one savepoint whose commit failure is -106.
    ImportXmlByStructure(action.Form(), action.Call());
    return 0;
}

// 567: JSON into tables by a structure definition.
int ImportJsonByStructureAction(ActionCallReader& action) {
    // This mirrors 434 with member names in place of element names. Parent-path steps are
    // separated by U+0004 and default-value paths by U+0007. An empty item name takes the value
    // the path reaches as the item itself.
    ImportJsonByStructure(action.Form(), action.Call());
    return 0;
}

// 568: query rows to JSON by a structure definition.
int ExportJsonByStructureAction(ActionCallReader& action) {
    // This mirrors 433. Each entry also carries a JSON type (2 number, 5 boolean, 6 null, else
    // string). Each level's shape chooses between an array of objects, an array of values, or one
    // object built from the first row only.
    ExportJsonByStructure(action.Form(), action.Call());
    return 0;
}

// Each entry pairs an action number with its routine and four texts: the title, the parameter
// layout in reading order, the effect, and the failures. Each failure is given as code, quoted
// message and id, with a parenthesis where one message has several ids or conditions. The routines
// here only forward to the services, so when a service's codes or ids change, the matching entry
// has to change with them. For example, 246 reports -508 with 1.877, 1.1976 or 1.878 according to
// the file's encoding.
constexpr ActionRoutineEntry kExchangeActions[] = {
    {245, ImportTextFileAction,
     {u"Import a text file into a table",
      u"file (text) · TBL(table) (as written) · record start · record end (empty: records of fixed length) "
      u"· field separator (empty: fields of fixed width) · decimal separator (texts with <n> codes decoded) "
      u"· stop at the first failed insert (flag) · trim texts (flag) · file columns (as written: items "
      u"separated by U+0004, each COL(column), type (1 text, 2 number, 3 date, 4 time, 5 date and time), "
      u"width, separator kept (flag), implied decimals, quoting (2 or 3 without apostrophes), pattern, "
      u"separated by U+0005) · expression columns (as written: items of COL(column), expression, quoting) · "
      u"insert or replace (flag) · delete the file after a clean import (flag)",
      u"one row per record of the file (M_SYN 'N' on a local data table), inside one savepoint; RECORDCOUNT "
      u"the number of records handed to the database; the file deleted when asked and every insert succeeded",
      u"<the data source's code> \"<error>\" 1.856; -1 \"The fixed field widths add up to 0 or less!\" 1.856; -1 "
      u"\"The fixed field widths add up to more than 2147483647!\" 1.856; -105 \"Error beginning "
      u"transaction!\\r\\n<error>\" "
      u"1.861; -105 \"Error beggining transaction!\\r\\n<error>\" 1.861 (again during the import); "
      u"-503 \"Error opening file!\" 1.862; -106 \"Error commiting transaction!\\r\\n<error>\" "
      u"1.865; -103 \"Error inserting record into database!\\r\\n<error>\\r\\n<statement>\" 1.863 (with "
      u"stop at the first failure); -103 \"<the failures, one after the other>\" 1.866 (without it); -513 "
      u"\"Error deleting source file!\\r\\n<system text>\" 1.1486"}},
    {246, ExportQueryToFileAction,
     {u"Export a query to a text file",
      u"file (text) · encoding (number: 1 UTF-16, 3 UTF-8, else ANSI) · query (text) · DBPRF(profile) (as "
      u"written; empty the data database) · line start · line end · field separator (empty: fixed width) · "
      u"decimal separator (texts with <n> codes decoded) · column formats (as written: items separated by "
      u"U+0004, each label, type (2 number, 3 date, 4 time, 5 date and time, else text), width, separator "
      u"kept (flag), decimals, pattern, separated by U+0005) · replace an existing file (flag; else append) "
      u"· PRJ(alias)",
      u"one line per row of the query into the file; RECORDCOUNT the number of rows",
      u"-1 \"Column format <n> is wider than 65535 characters!\" 1.868 (a fixed width or decimals beyond it); "
      u"<the data source's code> \"<error>\" 1.868; <the data source's code> \"Error executing "
      u"query!\\r\\n<error>\\r\\n<query>\" 1.874; -513 \"Error deleting old file!\\r\\n<system text>\" "
      u"1.1485; -503 \"Error opening file!\" 1.875; -508 \"Error writing unicode marker in file!\" 1.876; "
      u"-508 \"Error writing to file!\\r\\n<line>\" 1.877 (UTF-16), 1.1976 (UTF-8), 1.878 (ANSI)"}},
    {433, ExportXmlByStructureAction,
     {u"Export nested queries as XML by structure",
      u"structure records separated by U+0001, record 1 first; each record's pieces: output kind (number: 1 "
      u"a file, else a reference) · encoding (number: 1 UTF-16, 3 UTF-8, else ANSI) · file or reference (as "
      u"written) · query (text) · DBPRF(profile) · text before · row element name (text) · row element "
      u"attributes (items of name and value) · text after · decimal separator · entries (items of kind (1 "
      u"element, 2 attribute, 3 nested record one level down, 4 nested record at the same level), name, "
      u"value type, value or record number, maximum length, pattern) · PRJ(alias)",
      u"the rows of the nested queries as XML into the file or the reference (nesting at most 10 levels)",
      u"-1 \"Too many sublevels in export structure!\\r\\n\" 1.1496; -1 \"Error executing sql "
      u"query!\\r\\n<error>\" 1.1495; -1 \"Error parsing action!\\r\\nAction index <n> out of bounds.\" "
      u"1.1497; -503 \"Error opening file!\" 1.1512; -508 \"Error writing unicode marker in file!\" 1.1513; "
      u"-508 \"Error writing to file!\" 1.1514 (UTF-16), 1.1978 (UTF-8), 1.1515 (ANSI)"}},
    {434, ImportXmlByStructureAction,
     {u"Import XML into tables by structure",
      u"structure records separated by U+0001, record 1 first; each record's pieces: source kind (number: 1 "
      u"a file, else the text; record 1 only) · file or XML (text) · TBL(table) (empty: the record adds its "
      u"columns to its caller's row) · ignore namespace prefixes (flag) · parent path (element names "
      u"separated by U+0004) · repeating element name (text) · attribute columns (items of attribute name, "
      u"value type, quoting, COL(column), maximum length, pattern) · decimal separator · stop at the first "
      u"failed insert (flag) · trim texts (flag) · insert or replace (flag) · element actions (items of "
      u"kind (1 child text, 2 attribute of the last child, 3 nested record with rows of its own, 4 nested "
      u"record adding to this row, 5 the element's text), name, occurrence, value type, quoting, "
      u"COL(column) or record number, maximum length, pattern) · default elements (items of kind (1 "
      u"expression, 2 element of an outer level), level, expression or path, occurrence, value type, "
      u"quoting, COL(column), maximum length, pattern)",
      u"one row per repeating element in its table (M_SYN 'N' on local data tables), inside one savepoint",
      u"-1 \"Too many sublevels in export structure!\\r\\n\" 1.1498; -503 \"Error opening source file or "
      u"file not found!\\r\\n\" 1.1499; -507 \"Error reading source file!\\r\\n\" 1.1501; <the data "
      u"source's code> \"<error>\" 1.1502; -1 \"Invalid table name: <table>\" 1.1502; -105 \"Error "
      u"beggining transaction!\\r\\n<error>\" 1.1507; -1002 \"Error loading root element from XML "
      u"structure!\" 1.1509; -1003 \"Parent element \"<name>\"not found!\" 1.1510; -1 \"Error parsing "
      u"action!\\r\\nAction index <n> out of bounds.\" 1.1511 (kind 3), 1.1516 (kind 4); -1 \"Error parsing "
      u"default element!\\r\\nTable index <n> out of bounds.\" 1.1517; -103 \"Error inserting record into "
      u"database!\\r\\n<error>\\r\\n<statement>\" 1.1518 (with stop at the first failure); -103 \"<the "
      u"failed inserts, one after the other>\" 1.1519; -106 \"Error commiting "
      u"transaction!\\r\\n<error>\\r\\n<statement>\" 1.1522"}},
    {567, ImportJsonByStructureAction,
     {u"Import JSON into tables by structure",
      u"structure records separated by U+0001, record 1 first; each record's pieces: source kind (number: 1 "
      u"a file, else the text; record 1 only) · file or JSON (text) · TBL(table) (empty: the record adds "
      u"its columns to its caller's row) · parent path (member names separated by U+0004) · item name "
      u"(text; empty: the value the path reaches) · decimal separator · stop at the first failed insert "
      u"(flag) · trim texts (flag) · insert or replace (flag) · member entries (items of kind (1 member "
      u"value, 3 nested record with rows of its own, 4 nested record adding to this row, 5 the element's "
      u"own value), name, element number, value type, quoting, COL(column) or record number, maximum "
      u"length, pattern) · default values (items of kind (1 expression, 2 value of an outer level), level, "
      u"expression or path (steps separated by U+0007), element number, value type, quoting, COL(column), "
      u"maximum length, pattern)",
      u"one row per element in its table (M_SYN 'N' on local data tables), inside one savepoint",
      u"-1 \"Too many sublevels in import structure!\\r\\n\" 1.2130; -503 \"Error opening source file or "
      u"file not found!\\r\\n\" 1.2131; -507 \"Error reading source file!\\r\\n\" 1.2134; <the data "
      u"source's code> \"<error>\" 1.2135; -1 \"Invalid table name: <table>\" 1.2135; -105 \"Error "
      u"beggining transaction!\\r\\n<error>\" 1.2136; -2001 \"Error loading JSON structure!\\r\\n<where and "
      u"why>\" 1.2137; -2002 \"Parent item \"<name>\"not found!\" 1.2139; -1 \"Error parsing "
      u"action!\\r\\nAction index <n> out of bounds.\" 1.2140 (kind 3), 1.2141 (kind 4); -1 \"Error parsing "
      u"default item!\\r\\nTable index <n> out of bounds.\" 1.2142; -103 \"Error inserting record into "
      u"database!\\r\\n<error>\\r\\n<statement>\" 1.2143 (with stop at the first failure); -103 \"<the "
      u"failed inserts, one after the other>\" 1.2145; -106 \"Error commiting transaction!\\r\\n<error>\" "
      u"1.2144"}},
    {568, ExportJsonByStructureAction,
     {u"Export nested queries as JSON by structure",
      u"structure records separated by U+0001, record 1 first; each record's pieces: output kind (number: 1 "
      u"a file, else a reference) · encoding (number: 1 UTF-16, 3 UTF-8, else ANSI) · file or reference (as "
      u"written) · query (text) · DBPRF(profile) · text before · member name of the level (text) · shape "
      u"(number: 1 an array of objects, 2 an array of values, else one object of the first row) · text "
      u"after · entries (items of kind (1 value, 2 verbatim text, 3 nested record one level down, 4 at the "
      u"same level), name, value type, value or record number, maximum length, pattern, JSON type (2 "
      u"number, 5 boolean, 6 null, else string)) · PRJ(alias)",
      u"the rows of the nested queries as JSON into the file or the reference (nesting at most 10 levels)",
      u"-1 \"Too many sublevels in export structure!\" 1.2146; -1 \"Error executing sql "
      u"query!\\r\\n<error>\" 1.2147; -1 \"Error parsing action!\\r\\nAction index <n> out of bounds.\" "
      u"1.2148 (kind 3), 1.2149 (kind 4); -503 \"Error opening file!\" 1.2150; -508 \"Error writing unicode "
      u"marker in file!\" 1.2151; -508 \"Error writing to file!\" 1.2152 (UTF-16), 1.2154 (UTF-8), 1.2155 "
      u"(ANSI)"}},
};

}  // namespace

// The routines live in an anonymous namespace, so passing kExchangeActions here is their only way
// out of this file. A routine left out of the table cannot be reached from other files.
void RegisterExchangeActions() { RegisterActionFamily(kExchangeActions); }

}  // namespace wc
