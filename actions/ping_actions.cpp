// 236: sends echo requests with random payloads to a host and stores the
// number of whole replies, their round-trip times joined by a separator and
// the average round trip. Lost, late or altered replies only lower the
// count. Each request waits 100 ms before it is sent and up to its time-out
// for the reply. A payload longer than one echo request can carry is
// refused before anything is sent.
#include <algorithm>
#include <cerrno>

#include "actions/action_families.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "platform/clock.h"
#include "system/echo_ping.h"

namespace wc {

namespace {

int PingAction(ActionCallReader& action) {
    Text host = action.NextText();
    int requests = action.NextInt();
    int payloadLength = std::max(action.NextInt(), 8);
    int timeout = action.NextInt();
    if (timeout < 1) timeout = 5000;
    Text countTarget = action.NextPiece();
    Text listTarget = action.NextPiece();
    Text averageTarget = action.NextPiece();
    Text separator = DecodeCharCodes(action.NextText());
    if (separator.IsEmpty()) separator = u"\r";
    // The buffers of a payload no echo request can carry are never made.
    if (payloadLength > kLongestEchoPayload) return action.Fail(-5, u"Unable to allocate memory!\r\n", u"1.828"), 0;
    ResolvedHost resolved = ResolveIpv4(host);
    if (resolved.outcome == HostLookup::Unknown) return action.Fail(-703, u"Unable to resolve address!", u"1.829"), 0;
    if (resolved.outcome == HostLookup::NoAddress) {
        return action.Fail(-703, u"Unable to resolve address!", u"1.830"), 0;
    }
    EchoSocket socket;
    if (!socket.Valid()) return action.Fail(-1, u"Error creating icmp file!\r\n" + LastErrorText(false), u"1.831"), 0;
    int count = 0;
    double sum = 0;
    Text list;
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(payloadLength));
    for (int i = 0; i < requests; ++i) {
        for (std::uint8_t& byte : payload) byte = static_cast<std::uint8_t>(RandomInRange(0, 32767) % 127 + 1);
        GetClock().Sleep(100);
        std::optional<std::uint32_t> roundTrip = socket.Echo(resolved.address, payload, static_cast<std::uint32_t>(timeout));
        if (!roundTrip) continue;
        sum += *roundTrip;
        if (!list.IsEmpty()) list += separator;
        list += UIntToText(*roundTrip);
        ++count;
    }
    action.Assign(countTarget, IntToText(count), VariableStore::kNumeric);
    action.Assign(listTarget, list, VariableStore::kText);
    action.Assign(averageTarget, count ? DoubleToText(sum / count, 12, 0, false) : Text(u"0"), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kPingActions[] = {
    {236, PingAction,
     {u"Ping a host",
      u"host (text: an IPv4 address or a name) · number of requests (number) · payload length (number; at "
      u"least 8) · time-out per request in ms (number; below 1 is 5000) · reference for the replies · "
      u"reference for the round-trip times · reference for the average time · separator (text; <n> codes "
      u"decoded; empty a carriage return)",
      u"sends the echo requests; the number of valid replies, their times in ms and the average into the "
      u"references",
      u"-5 \"Unable to allocate memory!\\r\\n\" 1.828 (a payload longer than one echo request carries); "
      u"-703 \"Unable to resolve address!\" 1.829 (an unknown name), 1.830 (a name without an address); -1 "
      u"\"Error creating icmp file!\\r\\n<system text>\" 1.831"}},
};

}  // namespace

void RegisterPingActions() { RegisterActionFamily(kPingActions); }

}  // namespace wc
