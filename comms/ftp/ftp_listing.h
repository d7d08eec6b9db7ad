// Directory listings of an FTP server turned into names: the machine-readable
// MLSD lines, and the free-form LIST lines in the four layouts servers write
// (EPLF, UNIX "ls -l" with its NetWare and NetPresenz variants, MultiNet/VMS
// and MS-DOS). Of each line only the name and whether it is a directory are
// kept; dates and sizes only decide whether a line is recognised.
//
// A listing is split at CR LF and read up to its first empty line. Names are
// taken as the server wrote them (UTF-8), except that a name holding a path
// separator ("/" or "\") or a control character is not listed: an entry of
// a directory has a plain name, and such a name could lead a caller that
// builds a path from it out of the folder it means.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace wc::ftp {

struct ListEntry {
    std::string_view name;   // a run of bytes inside the line
    bool directory = false;
};

// One LIST line without its CR LF: true when a layout recognised it.
bool ParseListLine(std::string_view line, ListEntry& entry);

// 0 to 11 for the three letters of a month name in any letter case; -1 for
// any other token.
int ParseMonthName(std::string_view token);

// The names of a listing: files and directories joined by a separator, in
// the order of the listing, with their counts.
struct ListingNames {
    Text files;
    int fileCount = 0;
    Text directories;
    int directoryCount = 0;
};

// Appends a name to a joined list (the separator goes between names only).
void AddListedName(Text& list, int& count, const Text& name, const Text& separator);

// MLSD lines: only the type fact counts; "." and ".." are not listed.
ListingNames ReadMlsdListing(std::string_view data, const Text& separator);
// LIST lines through ParseListLine; lines it does not recognise are skipped.
ListingNames ReadListListing(std::string_view data, const Text& separator);

}  // namespace wc::ftp
