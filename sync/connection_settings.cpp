// Connection profiles from WClient.ini and MFSYN.
#include "sync/connection_settings.h"

#include "data/query.h"
#include "foundation/ini_file.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"

namespace wc {

namespace {

// The marker that opens an enciphered password. ProfilePasswordFromFile skips its length, and the
// closing ")", to reach the cipher text.
constexpr char16_t kEncipheredOpen[] = u"ENC(";

// WClient.ini holds the profiles' enciphered passwords: a write leaves it
// its owner's alone.
void OpenClientIni(IniFile& ini, const Text& programFolder) {
    ini.SetFileName(programFolder + u"\\WClient.ini");
    ini.holdsSecrets = true;
}

// Counts consecutive sections from base + "1" upward and stops at the first whose Description
// reads empty. With [Sinc1] and [Sinc2] described and no [Sinc3], it gives 2. A gap at [Sinc2]
// also hides every later section.
int CountFileProfiles(IniFile& ini, const Text& base) {
    int count = 0;
    while (!ini.ReadValue(base + IntText(count + 1), u"Description", Text()).IsEmpty()) ++count;
    return count;
}

// Twelve members are never left empty: an empty one holds two quotation marks.
void FillEmptyMembers(ConnectionSettings& s) {
    for (Text* member : {&s.type, &s.port, &s.baudrate, &s.parity, &s.databits, &s.stopbits, &s.flux, &s.timeout,
                         &s.tries, &s.timewait, &s.server, &s.phone}) {
        if (member->IsEmpty()) *member = u"\"\"";
    }
}

// The password of a key, rewritten enciphered when the file held it in clear.
Text ReadFilePassword(IniFile& ini, const Text& section, const char16_t* key) {
    Text stored = ini.ReadValue(section, key, Text());
    // A non-empty value without the ENC( ... ) shape is taken as a password in clear: it is
    // written back enciphered and returned as it stands. An empty value and an enciphered one both
    // go to ProfilePasswordFromFile, which returns the first unchanged and deciphers the second.
    if (!stored.IsEmpty() && !IsEncipheredProfilePassword(stored)) {
        ini.WriteValue(section, key, EncipherProfilePassword(stored));
        return stored;
    }
    return ProfilePasswordFromFile(stored);
}

// Each call opens its own IniFile on WClient.ini. A missing section is not reported: its members
// read empty and are then filled. receive and alternative are fixed because the file keeps no keys
// for them.
void LoadFileProfile(const Text& programFolder, const Text& section, ConnectionSettings& s) {
    IniFile ini;
    OpenClientIni(ini, programFolder);
    s.type = ini.ReadValue(section, u"Type", Text());
    s.port = ini.ReadValue(section, u"Port", Text());
    s.baudrate = ini.ReadValue(section, u"Baudrate", Text());
    s.parity = ini.ReadValue(section, u"Parity", Text());
    s.databits = ini.ReadValue(section, u"Databits", Text());
    s.stopbits = ini.ReadValue(section, u"Stopbits", Text());
    s.flux = ini.ReadValue(section, u"Flux", Text());
    s.timeout = ini.ReadValue(section, u"Timeout", Text());
    s.tries = ini.ReadValue(section, u"Tries", Text());
    s.timewait = ini.ReadValue(section, u"Timewait", Text());
    s.receive = true;
    s.alternative = false;
    s.connection = ini.ReadValue(section, u"Connection", Text());
    s.server = ini.ReadValue(section, u"Server", Text());
    s.phone = ini.ReadValue(section, u"Phone", Text());
    s.user = ini.ReadValue(section, u"User", Text());
    s.password = ReadFilePassword(ini, section, u"Password");
    s.passwordQor = ReadFilePassword(ini, section, u"Password_QOR");
    // Only a value converting to exactly 1 sets encrypted, so "0", "2" or a missing key all leave
    // it off. A missing Use_Connection_Manager reads "3".
    s.encrypted = TextToInt(ini.ReadValue(section, u"Encrypted", u"0")) == 1;
    s.useConnectionManager = ini.ReadValue(section, u"Use_Connection_Manager", u"3");
    FillEmptyMembers(s);
}

// Columns are read by position, so the select list's order must match the indexes below: 0 to 9
// are the ten link texts and 10 to 19 follow the rest of the list. The work is done on a local
// copy that is moved into settings only at the end, so a failed query or a missing row leaves
// settings as they were.
bool LoadDatabaseProfile(DatabaseConnection* terminal, int number, ConnectionSettings& settings) {
    Query query(terminal);
    // The number is an integer written in decimal, never outside text.
    if (!query.Execute(u"Select SYNTIP, SYNPRT, SYNBDR, SYNPAR, SYNDTB, SYNSTB, SYNFLX, SYNTMO, SYNTNT, SYNTMW, "
                       u"SYNREC, SYNALT, SYNNOM, SYNSRV, SYNTEL, SYNUSR, SYNPWD, SYNMPW, SYNCMG, SYNENC From MFSYN "
                       u"Where SYNNUM=" +
                       IntText(number))) {
        return false;
    }
    query.MoveFirst();
    if (query.IsEof()) return false;
    auto field = [&query](int index) { return query.GetFieldText(index); };
    ConnectionSettings s;
    Text* texts[] = {&s.type, &s.port, &s.baudrate, &s.parity, &s.databits,
                     &s.stopbits, &s.flux, &s.timeout, &s.tries, &s.timewait};
    for (int i = 0; i < 10; ++i) *texts[i] = field(i);
    // receive is off only for "N" in any case, so an empty SYNREC means receive. alternative is on
    // only for "S", so an empty SYNALT means off.
    s.receive = field(10).Upper() != u"N";
    s.alternative = field(11).Upper() == u"S";
    s.connection = field(12);
    s.server = field(13);
    s.phone = field(14);
    s.user = field(15);
    // Database passwords carry no ENC( ) wrapper; they are deciphered directly with the
    // stored-password key.
    s.password = DecipherText(field(16), StoredPasswordKey());
    s.passwordQor = DecipherText(field(17), StoredPasswordKey());
    s.useConnectionManager = field(18);
    s.encrypted = TextToInt(field(19)) == 1;
    FillEmptyMembers(s);
    settings = std::move(s);
    return true;
}

}  // namespace

bool ReadConnectionProfiles(const Text& programFolder, DatabaseConnection* terminal, ConnectionProfiles& profiles) {
    // The profiles are reset first, so a failed read never leaves entries from an earlier call
    // behind.
    profiles = ConnectionProfiles();
    IniFile ini;
    OpenClientIni(ini, programFolder);
    // "Sinc" sections win. "Sync" is tried only when there is no [Sinc1], and sectionBase changes
    // only in that case.
    int count = CountFileProfiles(ini, u"Sinc");
    if (count == 0) {
        count = CountFileProfiles(ini, u"Sync");
        if (count > 0) profiles.sectionBase = u"Sync";
    }
    if (count > 0) {
        for (int n = 1; n <= count; ++n) {
            // File profile n is kept as -n; LoadConnectionProfile turns it back into the section
            // base + n.
            profiles.numbers.push_back(-n);
            profiles.descriptions.push_back(ini.ReadValue(profiles.sectionBase + IntText(n), u"Description", Text()));
        }
        return true;
    }
    Query query(terminal);
    // The database is read only when the file holds no profiles. Rows come in SYNNUM order, and a
    // failed query returns false with the lists left empty.
    if (!query.Execute(u"Select SYNNUM, SYNDSC From MFSYN Order By SYNNUM")) return false;
    for (query.MoveFirst(); !query.IsEof(); query.MoveNext()) {
        profiles.numbers.push_back(TextToInt(query.GetFieldText(0)));
        profiles.descriptions.push_back(query.GetFieldText(1));
    }
    return true;
}

bool LoadConnectionProfile(const Text& programFolder, DatabaseConnection* terminal, const Text& sectionBase,
                           int number, ConnectionSettings& settings) {
    // A negative number names a file profile: -2 loads the section base + "2", for example
    // [Sinc2]. This path always returns true. Zero and positive numbers go to MFSYN.
    if (number < 0) {
        LoadFileProfile(programFolder, sectionBase + IntText(-number), settings);
        return true;
    }
    return LoadDatabaseProfile(terminal, number, settings);
}

// Writes nineteen keys into the section base + n, stopping at the first failed write. A failure
// can therefore leave the section partly updated. receive and alternative are not written.
bool WriteConnectionProfile(const Text& programFolder, const Text& sectionBase, int n, const Text& description,
                            const ConnectionSettings& s) {
    IniFile ini;
    OpenClientIni(ini, programFolder);
    const Text section = sectionBase + IntText(n);
    const std::pair<const char16_t*, Text> entries[] = {
        {u"Description", description},
        {u"Type", s.type},
        {u"Port", s.port},
        {u"Baudrate", s.baudrate},
        {u"Parity", s.parity},
        {u"Databits", s.databits},
        {u"Stopbits", s.stopbits},
        {u"Flux", s.flux},
        {u"Timeout", s.timeout},
        {u"Tries", s.tries},
        {u"Timewait", s.timewait},
        {u"Connection", s.connection},
        {u"Server", s.server},
        {u"Phone", s.phone},
        {u"User", s.user},
        {u"Password", EncipherProfilePassword(s.password)},
        {u"Password_QOR", EncipherProfilePassword(s.passwordQor)},
        {u"Encrypted", s.encrypted ? u"1" : u"0"},
        {u"Use_Connection_Manager", s.useConnectionManager},
    };
    for (const auto& [key, value] : entries) {
        if (!ini.WriteValue(section, key, value)) return false;
    }
    return true;
}

Text EncipherProfilePassword(const Text& password) {
    // An empty password stays empty rather than becoming "ENC()", so ReadFilePassword finds
    // nothing to rewrite when it is read back.
    if (password.IsEmpty()) return Text();
    return kEncipheredOpen + EncipherText(password, StoredPasswordKey()) + u")";
}

bool IsEncipheredProfilePassword(const Text& stored) {
    // This tests only the shape, a leading "ENC(" and a trailing ")"; the text between them is not
    // checked.
    return stored.StartsWith(kEncipheredOpen) && stored.EndsWith(u")");
}

Text ProfilePasswordFromFile(const Text& stored) {
    if (!IsEncipheredProfilePassword(stored)) return stored;
    const int open = static_cast<int>(std::char_traits<char16_t>::length(kEncipheredOpen));
    // For "ENC(abc)", open is 4 and the length is 8, so Mid(4, 8 - 4 - 1) takes the 3 characters
    // "abc" between the marker and the parenthesis. Those characters are then deciphered.
    return DecipherText(stored.Mid(open, stored.GetLength() - open - 1), StoredPasswordKey());
}

}  // namespace wc
