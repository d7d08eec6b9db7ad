// The synchronisation profile table; see sync_profile_table.h.
#include "sync/sync_profile_table.h"

#include <iterator>

#include "data/data_state.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"

namespace wc {

namespace {

constexpr SyncProfileField kSyncProfileFields[] = {
    {1, u"SYNPRT", SyncFieldKind::Number},      {2, u"SYNBDR", SyncFieldKind::Number},
    {3, u"SYNPAR", SyncFieldKind::Number},      {4, u"SYNDTB", SyncFieldKind::Number},
    {5, u"SYNSTB", SyncFieldKind::Number},      {6, u"SYNSRV", SyncFieldKind::Text},
    {7, u"SYNNOM", SyncFieldKind::Text},        {8, u"SYNTEL", SyncFieldKind::Text},
    {9, u"SYNUSR", SyncFieldKind::Text},        {10, u"SYNPWD", SyncFieldKind::Enciphered},
    {11, u"SYNTMO", SyncFieldKind::Number},     {12, u"SYNTNT", SyncFieldKind::Number},
    {13, u"SYNTMW", SyncFieldKind::Number},     {14, u"SYNMPW", SyncFieldKind::Enciphered},
    {15, u"SYNCMG", SyncFieldKind::Number},     {16, u"SYNENC", SyncFieldKind::Number},
};

// Indexed by baud code minus one, so code 1 gives 1200 and code 9 gives 115200.
constexpr int kBaudRates[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};

// The columns of the link parameters, in the order the two statements
// select them.
enum LinkColumn { kTip, kPrt, kBdr, kPar, kDtb, kStb, kTmo, kTnt, kTmw, kSrv, kTel, kMpw, kEnc };

// ReadProfileLinkParameters reads these columns by position through LinkColumn, so this list must
// keep that enum's order. SYNFLX is selected last but never read. In the connection-test list
// SYNDSC comes first, which moves every link column one place to the right.
constexpr char16_t kProgramColumns[] =
    u"SYNTIP, SYNPRT, SYNBDR, SYNPAR, SYNDTB, SYNSTB, SYNTMO, SYNTNT, SYNTMW, SYNSRV, SYNTEL, SYNMPW, SYNENC, SYNFLX";
// The connection test selects the description first.
constexpr char16_t kConnectionTestColumns[] =
    u"SYNDSC, SYNTIP, SYNPRT, SYNBDR, SYNPAR, SYNDTB, SYNSTB, SYNTMO, SYNTNT, SYNTMW, SYNSRV, SYNTEL, SYNMPW, SYNENC";

Text ParityByCode(int code) {
    if (code == 2) return u"EVEN";
    if (code == 3) return u"ODD";
    return u"NONE";
}

Text ParityByText(const Text& text) {
    if (text == u"1") return u"NONE";
    if (text == u"2") return u"EVEN";
    if (text == u"3") return u"ODD";
    return text;
}

}  // namespace

// Linear scan of the sixteen entries. The pointer it returns points into the static table, so it
// stays valid for the whole program.
const SyncProfileField* FindSyncProfileField(int number) {
    for (const SyncProfileField& field : kSyncProfileFields) {
        if (field.number == number) return &field;
    }
    return nullptr;
}

Text SyncProfileNumberOf(const Text& piece) { return ExtractBetween(u"SYN(", piece, u")", true); }

int SelectSyncProfile(Query& query, const Text& columns, const Text& prefix, const Text& number) {
    // Both values are pasted into the statement text, so they are checked before anything runs. A
    // failed check is reported as a read failure with its reason in lastError, just as a failing
    // statement would be.
    if (!IsSafeIdentifier(prefix)) {
        query.lastError = u"Invalid project selector: " + prefix;
        return kSyncProfileReadFailed;
    }
    if (!IsSqlNumber(number)) {
        query.lastError = u"Invalid profile number: " + number;
        return kSyncProfileReadFailed;
    }
    if (!query.Execute(u"Select " + columns + u" From " + prefix + u"MFSYN Where SYNNUM = " + number)) {
        return kSyncProfileReadFailed;
    }
    // Only the first row is used. A number that matches no row gives missing, not a failure.
    return query.MoveFirst() ? kSyncProfileFound : kSyncProfileMissing;
}

int ReadProfileLinkParameters(const DataState& state, const Text& prefix, const Text& number,
                              link::OnlineLinkSettings& settings, Text& reason, ProfileParity parity) {
    Query query(state.ProjectConnection.get());
    const bool byText = parity == ProfileParity::ByText;
    const int read = SelectSyncProfile(query, byText ? kConnectionTestColumns : kProgramColumns, prefix, number);
    if (read != kSyncProfileFound) {
        reason = query.lastError;
        return read;
    }
    // Skips SYNDSC in the connection-test list. For example, kPrt is 1, so the port is column 1 of
    // the program list and column 2 of the test list.
    const int first = byText ? 1 : 0;
    auto column = [&](LinkColumn c) { return query.GetFieldText(first + c); };
    auto numberOf = [&](LinkColumn c) { return TextToInt(column(c)); };
    // Reset first so that any setting not assigned below, such as the flow setting, has its
    // default value and not one from an earlier call.
    settings = link::OnlineLinkSettings{};
    settings.linkType = numberOf(kTip);
    settings.port = numberOf(kPrt);
    settings.server = column(kSrv);
    settings.phone = column(kTel);
    settings.timeout = numberOf(kTmo);
    settings.tries = numberOf(kTnt);
    settings.waitTime = numberOf(kTmw);
    settings.password = DecipherText(column(kMpw), StoredPasswordKey());
    settings.encrypted = numberOf(kEnc) == 1;
    settings.serial.baudRate = ProfileBaudRate(numberOf(kBdr));
    settings.serial.parity = byText ? ParityByText(column(kPar)) : ParityByCode(numberOf(kPar));
    settings.serial.dataBits = ProfileDataBits(numberOf(kDtb));
    settings.serial.stopBits = numberOf(kStb);
    // The terminal number and client text come from the data state, not from the profile row.
    settings.terminalNumber = TextToInt(state.TerminalNumber);
    settings.clientText = state.ClientVersionText;
    return kSyncProfileFound;
}

int ProfileBaudRate(int code) {
    // Example: code 3 gives kBaudRates[2] = 4800. A stored 19200 is outside 1 to 9, so it comes
    // back unchanged.
    return code >= 1 && code <= static_cast<int>(std::size(kBaudRates)) ? kBaudRates[code - 1] : code;
}

// Any code other than 1, including 0, gives 8 data bits.
int ProfileDataBits(int code) { return code == 1 ? 7 : 8; }

}  // namespace wc
