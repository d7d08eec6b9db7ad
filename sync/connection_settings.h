// Connection profiles of the project synchronisation: the parameters of the
// link to the communication server and of the network that carries it.
// Profiles come from one of two places, never both: the numbered sections
// [Sinc1], [Sinc2] ... of WClient.ini in the program folder ([Sync1] ...
// when there is no [Sinc1]), or, without file profiles, the rows of MFSYN in
// the terminal database. Numbers run without gaps: the first section without
// a Description ends the list.
//
// Passwords in WClient.ini are kept enciphered, as "ENC(...)" around the
// stored-password cipher of the project's own profiles. A password still
// written in clear (by an older configuration tool or by hand) is used as it
// stands and rewritten enciphered when its profile is loaded, so the file
// does not keep it in clear. MFSYN passwords are stored enciphered already.
//
// Nothing here shows a profile or opens a link; the dialog and the transfer
// session do.
#pragma once

#include <vector>

#include "platform/text.h"

namespace wc {

class DatabaseConnection;

struct ConnectionSettings {
    Text type;  // 1 COM port, 2 GSM modem, 3 TCP/IP, 4 Bluetooth
    Text port;
    Text baudrate;
    Text parity;
    Text databits;
    Text stopbits;
    Text flux;
    Text timeout;
    Text tries;
    Text timewait;
    bool receive = true;
    bool alternative = false;  // SYNALT
    Text connection;           // the network entry raised before a TCP/IP link
    Text server;
    Text phone;
    Text user;
    Text password;             // of the network entry, in clear in memory only
    Text passwordQor;          // proved to the server
    Text useConnectionManager;
    bool encrypted = false;
};

// The profiles a combo offers, in the order read.
struct ConnectionProfiles {
    std::vector<Text> descriptions;
    // Per profile: -n for the file profile n, SYNNUM for a database profile.
    std::vector<int> numbers;
    // "Sinc" or "Sync": the section base of the file profiles.
    Text sectionBase = u"Sinc";
};

inline constexpr char16_t kProfileHeader[] = u"--- Sel. Comunic. ---";

// The profiles of the program folder's WClient.ini, else of MFSYN. False
// when MFSYN had to be read and could not be.
bool ReadConnectionProfiles(const Text& programFolder, DatabaseConnection* terminal, ConnectionProfiles& profiles);

// Loads one profile (a number of ConnectionProfiles::numbers) into settings.
// False, with settings untouched, when a database profile could not be read
// or has no row.
bool LoadConnectionProfile(const Text& programFolder, DatabaseConnection* terminal, const Text& sectionBase,
                           int number, ConnectionSettings& settings);

// Writes the file profile n under the section base, passwords enciphered.
// False when the file could not be written.
bool WriteConnectionProfile(const Text& programFolder, const Text& sectionBase, int n, const Text& description,
                            const ConnectionSettings& settings);

// A password as WClient.ini keeps it, and back: "ENC(...)" is deciphered,
// any other text is a password written in clear.
Text EncipherProfilePassword(const Text& password);
Text ProfilePasswordFromFile(const Text& stored);
bool IsEncipheredProfilePassword(const Text& stored);

}  // namespace wc
