// Listing lines of an FTP server; see ftp_listing.h.
#include "comms/ftp/ftp_listing.h"

#include <array>

#include "foundation/code_pages.h"

namespace wc::ftp {

namespace {

// Lower-case three-letter month names in calendar order, so each index is the month number less
// one.
constexpr std::array<std::string_view, 12> kMonthNames = {"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only ASCII A to Z are changed; other bytes, including UTF-8 bytes, pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A byte-wise ASCII comparison that ignores case, e.g. "Feb" equals "feb". Views of different
// lengths never match.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// A reading position in one line, for the layouts read field by field.
class LineCursor {
public:
    // The cursor holds a view, so the line's bytes must outlive it.
    explicit LineCursor(std::string_view line, std::size_t at = 0) : line_(line), at_(at) {}

    bool AtEnd() const { return at_ >= line_.size(); }
    std::size_t Position() const { return at_; }
    void SkipBlanks() {
        while (at_ < line_.size() && line_[at_] == ' ') ++at_;
    }
    // The bytes up to the first of the stop bytes, which is passed over;
    // false when the line ends first.
    bool Until(std::string_view stops, std::string_view& field) {
        // The stop byte found is recorded and the cursor moves past it. Until("-", f) on "ab-cd"
        // gives "ab" and leaves the cursor at "cd".
        std::size_t end = line_.find_first_of(stops, at_);
        if (end == std::string_view::npos) return false;
        field = line_.substr(at_, end - at_);
        stop_ = line_[end];
        at_ = end + 1;
        return true;
    }
    char LastStop() const { return stop_; }
    bool Peek(char c) const { return at_ < line_.size() && line_[at_] == c; }
    void Skip() { ++at_; }
    // Empty once the cursor has passed the last byte.
    std::string_view Rest() const { return AtEnd() ? std::string_view() : line_.substr(at_); }

private:
    std::string_view line_;
    std::size_t at_;
    char stop_ = 0;
};

// An EPLF line is '+', comma-ended facts, a tab, then the name; "+/,s0,\tpub" gives the directory
// pub.
bool ParseEplf(std::string_view line, ListEntry& entry) {
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    std::string_view facts = line.substr(1, tab - 1);
    entry.directory = false;
    for (std::size_t start = 0; start < facts.size();) {
        std::size_t comma = facts.find(',', start);
        if (comma == std::string_view::npos) break;   // a fact is ended by its comma
        if (facts[start] == '/') entry.directory = true;
        start = comma + 1;
    }
    // The name is everything after the first tab, blanks included.
    entry.name = line.substr(tab + 1);
    return true;
}

bool IsClockTime(std::string_view token) {
    // Accepts clock forms such as "9:05" and "12:30"; anything else is read as a year or rejected.
    return (token.size() == 4 && token[1] == ':') || (token.size() == 5 && token[2] == ':');
}

bool ParseUnix(std::string_view line, ListEntry& entry) {
    // The states walk the blank-separated fields: 1 the mode, 2 the link count, 3 the owner, 4 a
    // group or the size, 5 a scan for the month, 6 the day, 7 the time or year. The name follows
    // that last field.
    int state = 1;
    std::size_t at = 0;
    std::string_view name;
    while (state < 8) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) return false;
        std::size_t start = at;
        while (at < line.size() && line[at] != ' ') ++at;
        std::string_view token = line.substr(start, at - start);
        switch (state) {
            case 1: state = 2; break;
            // The six-byte token starting 'f' jumps straight to state 4, so no owner field is
            // expected.
            case 2: state = token.size() == 6 && token[0] == 'f' ? 4 : 3; break;   // NetPresenz "folder"
            case 3: state = 4; break;
            case 4: state = 5; break;
            // Staying in state 5 lets both "user group 1234 Jan" and "user 1234 Jan" reach the
            // month.
            case 5: if (ParseMonthName(token) >= 0) state = 6; break;   // else a group or the size
            case 6: state = 7; break;
            case 7:
                // The last date field must be a clock time or at least four bytes long, as a year
                // is; a shorter token rejects the line.
                if (!IsClockTime(token) && token.size() < 4) return false;
                // The name starts one byte after the time. In "-rw-r--r-- 1 u g 1234 Jan 5 12:30 a
                // b.txt" it is "a b.txt", blanks kept.
                name = at < line.size() ? line.substr(at + 1) : std::string_view();
                state = 8;
                break;
        }
    }
    entry.directory = line[0] == 'd' || line[0] == 'l';   // a link may point to a directory
    if (line[0] == 'l') {
        // Only the part before " -> " is kept, so a link lists under its own name, not its target.
        std::size_t arrow = name.find(" -> ");
        if (arrow != std::string_view::npos) name = name.substr(0, arrow);
    }
    // When the second byte is a blank or '[', three leading blanks are stripped from the name.
    if ((line[1] == ' ' || line[1] == '[') && name.size() > 3 && name.substr(0, 3) == "   ") name.remove_prefix(3);
    entry.name = name;
    return !name.empty();
}

bool ParseVms(std::string_view line, ListEntry& entry) {
    // The version after ';' is dropped, and a ".DIR" suffix marks a directory: "DATA.DIR;1" lists
    // as the directory "DATA".
    std::string_view name = line.substr(0, line.find(';'));
    entry.directory = name.size() > 4 && name.substr(name.size() - 4) == ".DIR";
    if (entry.directory) name.remove_suffix(4);
    LineCursor cursor(line);
    std::string_view field;
    // The remaining fields are only checked, never kept: name, size, day-month-year and
    // hour:minute. Any missing one rejects the line.
    if (!cursor.Until(" ", field)) return false;
    cursor.SkipBlanks();
    if (!cursor.Until(" ", field)) return false;   // the size
    cursor.SkipBlanks();
    if (!cursor.Until("-", field)) return false;   // the day
    if (!cursor.Until("-", field) || ParseMonthName(field) < 0) return false;
    if (!cursor.Until(" ", field)) return false;   // the year
    cursor.SkipBlanks();
    if (!cursor.Until(":", field)) return false;   // the hour
    // The minute ends at the colon before the seconds, or at a blank when there are none.
    if (!cursor.Until(": ", field)) return false;  // the minute
    entry.name = name;
    return !name.empty();
}

bool ParseDos(std::string_view line, ListEntry& entry) {
    LineCursor cursor(line);
    std::string_view field;
    // The layout is "MM-DD-YY  hh:mmAM  <DIR>  name": the three date parts come first, then
    // blanks.
    if (!cursor.Until("-", field) || !cursor.Until("-", field) || !cursor.Until(" ", field)) return false;
    cursor.SkipBlanks();
    // The hour ends at ':', the minutes at 'A' or 'P'; the 'M' after it is skipped.
    if (!cursor.Until(":", field) || !cursor.Until("AP", field)) return false;
    if (cursor.Peek('M')) cursor.Skip();
    cursor.SkipBlanks();
    if (cursor.AtEnd()) return false;
    // A field starting '<', as in <DIR>, marks a directory; otherwise the field is the size.
    entry.directory = cursor.Peek('<');
    if (!cursor.Until(" ", field)) return false;   // <DIR> or the size
    cursor.SkipBlanks();
    // The name is the rest of the line, blanks inside it kept.
    entry.name = cursor.Rest();
    return !entry.name.empty();
}

// The lines of a listing up to the first empty one.
template <class Visit>
void ForEachLine(std::string_view data, Visit visit) {
    // A last line without CRLF is still visited. An empty line ends the walk, so lines after it
    // are never read.
    for (std::size_t start = 0; start < data.size();) {
        std::size_t end = data.find("\r\n", start);
        std::string_view line = data.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.empty()) return;
        visit(line);
        if (end == std::string_view::npos) return;
        start = end + 2;
    }
}

// Listed names are decoded as UTF-8, while reply lines use the ANSI code page.
Text NameText(std::string_view name) { return FromUtf8(name.data(), static_cast<int>(name.size())); }

bool IsPlainName(std::string_view name) {
    for (char c : name) {
        // Names holding '/', '\', a byte below 0x20 or 0x7F are left out of both the lists and the
        // counts.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

void AddName(Text& list, int& count, std::string_view name, const Text& separator) {
    if (IsPlainName(name)) AddListedName(list, count, NameText(name), separator);
}

}  // namespace

int ParseMonthName(std::string_view token) {
    if (token.size() != 3) return -1;
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        if (EqualsNoCase(token, kMonthNames[i])) return static_cast<int>(i);
    }
    return -1;
}

bool ParseListLine(std::string_view line, ListEntry& entry) {
    // Lines shorter than two bytes are rejected; ParseUnix reads line[1].
    if (line.size() < 2) return false;
    switch (line[0]) {
        case '+': return ParseEplf(line, entry);
        case 'b': case 'c': case 'd': case 'l': case 'p': case 's': case '-': return ParseUnix(line, entry);
        default: break;
    }
    // The VMS test comes before the digit test, so a line starting with a digit that holds a ';'
    // is read as VMS.
    if (line.find(';') != std::string_view::npos) return ParseVms(line, entry);
    if (IsDigit(line[0])) return ParseDos(line, entry);
    return false;
}

void AddListedName(Text& list, int& count, const Text& name, const Text& separator) {
    // The separator goes only between names: with "|", adding "a" then "b" gives "a|b" and a count
    // of 2.
    if (count > 0) list += separator;
    list += name;
    ++count;
}

ListingNames ReadMlsdListing(std::string_view data, const Text& separator) {
    ListingNames names;
    ForEachLine(data, [&](std::string_view line) {
        // The facts end at the first blank and the name follows, as in "type=dir;perm=el; sub".
        std::size_t blank = line.find(' ');
        std::string_view facts = blank == std::string_view::npos ? line : line.substr(0, blank);
        std::string_view name = blank == std::string_view::npos ? line : line.substr(blank + 1);
        if (name.empty()) return;
        for (std::size_t start = 0; start < facts.size();) {
            std::size_t end = facts.find(';', start);
            std::string_view fact = facts.substr(start, end == std::string_view::npos ? end : end - start);
            // An empty fact, as from ";;", stops the line, and it is listed nowhere.
            if (fact.empty()) return;
            std::size_t equals = fact.find('=');
            std::string_view key = fact.substr(0, equals);
            std::string_view value = equals == std::string_view::npos ? std::string_view() : fact.substr(equals + 1);
            // The first type fact decides. Types other than file and dir, such as cdir and pdir,
            // are left out.
            if (EqualsNoCase(key, "type")) {
                if (EqualsNoCase(value, "file")) {
                    AddName(names.files, names.fileCount, name, separator);
                    return;
                }
                if (EqualsNoCase(value, "dir")) {
                    // "." and ".." are never listed as directories.
                    if (name != "." && name != "..") AddName(names.directories, names.directoryCount, name, separator);
                    return;
                }
            }
            if (end == std::string_view::npos) return;
            start = end + 1;
        }
    });
    return names;
}

ListingNames ReadListListing(std::string_view data, const Text& separator) {
    ListingNames names;
    ForEachLine(data, [&](std::string_view line) {
        ListEntry entry;
        // Lines that no known layout reads are skipped.
        if (!ParseListLine(line, entry)) return;
        if (entry.directory) AddName(names.directories, names.directoryCount, entry.name, separator);
        else AddName(names.files, names.fileCount, entry.name, separator);
    });
    return names;
}

}  // namespace wc::ftp
