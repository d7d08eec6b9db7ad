// The device's network hardware as a project sees it: 416 reads the signal
// strength of the wireless adapter and its quality level from 0 to 5; 430
// lists the adapters with their hardware (MAC) addresses and first IPv4
// addresses.
#include <cstdio>
#include <string>

#include "actions/action_families.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"
#include "platform/network_adapters.h"

namespace wc {

namespace {

// Adapters of the system that never carry a wireless signal.
constexpr const char* kNotWireless[] = {"ASYNCMAC1", "IRSIR1", "L2TP1", "PPTP1", "RNDISFN1", "WWAN1", "XSC1_IRDA1"};

struct SignalLevel {
    int below;   // the level holds for a signal below this dBm
    int level;
};

// From the weakest signal up; 0 or more (no answer) is level 0.
constexpr SignalLevel kSignalLevels[] = {{-90, 0}, {-81, 1}, {-71, 2}, {-67, 3}, {-57, 4}, {0, 5}};

int QualityLevel(int dbm) {
    for (const SignalLevel& row : kSignalLevels) {
        if (dbm < row.below) return row.level;
    }
    return 0;
}

bool Skipped(const std::string& name) {
    for (const char* skip : kNotWireless) {
        if (name == skip) return true;
    }
    return false;
}

// 416
int ReadWirelessSignalAction(ActionCallReader& action) {
    Text signalReference = action.NextPiece();
    Text levelReference = action.NextPiece();
    WirelessSignalSource& source = GetWirelessSignalSource();
    int signal = 0;
    for (const std::string& name : source.AdapterNames()) {
        if (Skipped(name)) continue;
        if (std::optional<int> dbm = source.SignalDbm(name)) {
            signal = *dbm;
            break;
        }
    }
    action.Assign(signalReference, IntToText(signal), VariableStore::kNumeric);
    action.Assign(levelReference, IntToText(QualityLevel(signal)), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

Text MacText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        if (i > 0) text += ':';
        text += two;
    }
    return Text::FromAscii(text);
}

// 430: adapters without a hardware address are left out and not counted;
// leading adapters without an IPv4 address leave no entry in the address
// list, later ones an empty entry. An interface list the system cannot give
// is a failure, not an empty list.
int ReadNetworkAdaptersAction(ActionCallReader& action) {
    Text macReference = action.NextPiece();
    Text addressReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = DecodeCharCodes(action.NextText());
    if (separator.IsEmpty()) separator = u"\r";
    std::optional<std::vector<NetworkAdapter>> adapters = ListNetworkAdapters();
    if (!adapters) {
        action.Fail(-5, u"Error executing GetAdaptersAddresses!", u"1.1492");
        return 0;
    }
    Text macs, addresses;
    int count = 0;
    for (const NetworkAdapter& adapter : *adapters) {
        if (adapter.hardwareAddress.empty()) continue;
        Text mac = MacText(adapter.hardwareAddress);
        macs = macs.IsEmpty() ? mac : macs + separator + mac;
        Text address = Text::FromAscii(adapter.ipv4);
        addresses = addresses.IsEmpty() ? address : addresses + separator + address;
        ++count;
    }
    action.Assign(macReference, macs, VariableStore::kText);
    action.Assign(addressReference, addresses, VariableStore::kText);
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kNetworkAdapterActions[] = {
    {416, ReadWirelessSignalAction,
     {u"Read the wireless signal strength",
      u"reference for the signal (dBm) · reference for the level",
      u"the signal of the first wireless adapter that gives one (0 when none does) and its level: 0 below -90 dBm or "
      u"no signal, 1 below -81, 2 below -71, 3 below -67, 4 below -57, else 5",
      u"none"}},
    {430, ReadNetworkAdaptersAction,
     {u"List the network adapters",
      u"reference for the hardware addresses · reference for the IPv4 addresses · reference for the count · separator "
      u"(text; <n> codes decoded; empty a carriage return)",
      u"the hardware (MAC) addresses of the adapters that have one, as 00:1A:2B:3C:4D:5E, joined by the separator; "
      u"their first IPv4 addresses joined the same way (leading adapters without one leave no entry, later ones an "
      u"empty entry); their number",
      u"-5 \"Error executing GetAdaptersAddresses!\" 1.1492"}},
};

}  // namespace

void RegisterNetworkAdapterActions() { RegisterActionFamily(kNetworkAdapterActions); }

}  // namespace wc
