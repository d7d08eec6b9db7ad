// Writing the parameter file and the project marker.
#include "sync/sync_parameter_file.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/bound_statement.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

constexpr char16_t kRecordStart = 0x02;
constexpr char16_t kFieldSeparator = 0x08;
constexpr char16_t kRecordEnd = 0x03;
constexpr char16_t kEntrySeparator = 0x04;
constexpr char16_t kItemSeparator = 0x05;

// An empty text gives no parts; otherwise every separator splits. "a", two separators, "b" gives
// "a", "" and "b", and a trailing separator gives a trailing empty part.
std::vector<Text> Split(const Text& text, char16_t separator) {
    std::vector<Text> parts;
    if (text.IsEmpty()) return parts;
    int start = 0;
    for (;;) {
        int found = text.Find(separator, start);
        if (found < 0) {
            parts.push_back(text.Mid(start));
            return parts;
        }
        parts.push_back(text.Mid(start, found - start));
        start = found + 1;
    }
}

Text IntegerForm(const Text& stored) { return IntText(TextToInt(stored)); }

bool Fail(SyncParameterRun& run, const char16_t* id, int code, const Text& message) {
    run.errorId = id;
    run.errorCode = code;
    run.errorMessage = message;
    return false;
}

}  // namespace

bool WriteSyncParameterFile(SyncParameterRun& run) {
    Text folder = run.programFolder;
    if (!folder.IsEmpty() && !folder.EndsWith(u"\\")) folder += u'\\';
    const Text cannotOpen = u"Error creating parameter file! Unable to open file!";
    // The marker is replaced on each run and holds the project name in UTF-8, with no line end.
    std::FILE* marker = std::fopen(ToHostPath(folder + u"ToPC\\WDriverProject.WDR").c_str(), "wb");
    if (!marker) return Fail(run, u"3.5", -503, cannotOpen);
    std::string name = run.projectName.ToUtf8();
    std::fwrite(name.data(), 1, name.size(), marker);
    std::fclose(marker);

    // "wb" replaces the parameter file on each run.
    std::FILE* file = std::fopen(ToHostPath(folder + u"ToPC\\" + run.projectName + u".WDD").c_str(), "wb");
    if (!file) return Fail(run, u"3.6", -503, cannotOpen);
    // Every failure after the open closes the file before recording the error.
    auto failClosing = [&](const char16_t* id, int code, const Text& message) {
        std::fclose(file);
        return Fail(run, id, code, message);
    };
    const Text sep(kFieldSeparator);
    // Entries are split on 0x04 and items on 0x05: the table, a value written after it, and a
    // filter flag. resize(3) makes any missing item empty.
    for (const Text& entry : Split(run.receiveList, kEntrySeparator)) {
        std::vector<Text> items = Split(entry, kItemSeparator);
        items.resize(3);
        const Text& table = items[0];
        if (table.IsEmpty()) continue;
        Text prefix = run.tableDatabase ? run.tableDatabase(table) : Text();
        // Both texts are spliced into SQL, so they are checked before any query.
        if (!IsSafeIdentifier(table) || !IsSafeIdentifier(prefix)) {
            return failClosing(u"3.2", -407, u"Error reading the tables from the Data Base!");
        }
        BoundStatement profileQuery(
            run.definition,
            u"Select ODBTYP, ODBODB, ODBDBN, ODBOUS, ODBOPW, ODBOLP, ODBPRT, ODBCST, ODBNUM, ODBLTM, ODBRTM, ODBUAQ, "
            u"ODBNLO, ODBPRF, ODBPTH, TABFLT, TABFVR From " +
                prefix + u"MFTAB, " + prefix + u"MFODB Where TABTAB = ? And TABIDP = ODBIDP");
        bool failed = false;
        auto profiles = profileQuery.ReadRows({table}, &failed);
        if (!profileQuery.IsReady() || failed) {
            return failClosing(u"3.1", -406, u"Error reading the tables from the Data Base!");
        }
        // A table missing from the definition is an error, while a table with no columns is
        // skipped.
        if (profiles.empty()) return failClosing(u"3.2", -407, u"Error reading the tables from the Data Base!");
        const auto& profile = profiles[0];
        // ODBUAQ "1" double-quotes names, ODBNLO "1" appends (nolock), and a non-empty ODBPRF
        // prefixes the table with it and a dot.
        const bool quote = profile[11] == u"1";
        const bool noLock = profile[12] == u"1";
        const Text serverPrefix = profile[13].IsEmpty() ? Text() : profile[13] + u".";
        Text filter;
        Text version = u"3.0";
        // Only flag "1" takes the table's TABFLT filter and TABFVR version; otherwise there is no
        // filter and the version is "3.0".
        if (items[2] == u"1") {
            filter = profile[15];
            version = profile[16];
        }
        BoundStatement columnQuery(run.definition,
                                   u"Select TBCTYP, TBCORD, TBCCOL, TBCKEY From " + prefix + u"MFTBC, " + prefix +
                                       u"MFTAB Where TABTAB = ? And TBCIDO = TABIDO And TBCTPD=1 Order By TBCORD Asc");
        auto columns = columnQuery.ReadRows({table}, &failed);
        if (!columnQuery.IsReady() || failed) {
            return failClosing(u"3.7", -408, u"Error creating parameter file! Error reading the columns from the table " + table);
        }
        if (columns.empty()) continue;
        // For example, with quoting, columns A and B, prefix dbo and noLock, this gives Select
        // "A", "B" From dbo."T"(nolock).
        auto name = [quote](const Text& n) { return quote ? u"\"" + n + u"\"" : n; };
        Text select = u"Select ";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) select += u", ";
            select += name(columns[i][2]);
        }
        select += u" From " + serverPrefix + name(table) + (noLock ? u"(nolock)" : u"");
        // The evaluated filter gets the query and the naming settings; an empty result adds no
        // Where.
        if (!filter.IsEmpty() && run.evaluateFilter) {
            Text where = run.evaluateFilter(filter, version, {select, quote, noLock, serverPrefix});
            if (!where.IsEmpty()) select += u" Where " + where;
        }
        // Unlike the data file, the line has no operation letter: the table name follows the
        // record start directly.
        Text line = kRecordStart + table + sep + items[1] + sep + IntegerForm(profile[0]);
        if (TextToInt(profile[0]) == 2) {
            line += sep + IntegerForm(profile[5]) + sep + profile[1] + sep + IntegerForm(profile[6]) + sep +
                    profile[2] + sep + profile[3] + sep + profile[4] + sep + profile[7];
        } else {
            line += sep + profile[1] + sep + profile[2] + sep + profile[3] + sep + profile[4];
        }
        // The line ends with ODBLTM, ODBRTM, the column count and the finished Select text.
        line += sep + profile[9] + sep + profile[10] + sep + IntText(columns.size()) + sep + select + kRecordEnd +
                u"\r\n";
        std::string bytes = line.ToUtf8();
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            return failClosing(u"3.8", -508, u"Error creating parameter file! Error writing to file!");
        }
    }
    // The file is closed only after every entry is written.
    if (std::fclose(file) != 0) return Fail(run, u"3.9", -504, u"Error creating parameter file! Error closing file!");
    return true;
}

}  // namespace wc
