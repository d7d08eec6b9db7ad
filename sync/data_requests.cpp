// The server data request front ends: each builds a SyncServerLink from the
// profile with no window of any kind and runs one request "60".
#include "sync/data_requests.h"

#include "sync/profile_exchange.h"
#include "sync/sync_progress_dialog.h"

namespace wc {

namespace {

constexpr ExchangeErrorIds kListIds{u"3.81;", u"3.82", u"3.83"};
constexpr ExchangeErrorIds kReadIds{u"3.84;", u"3.85", u"3.86"};
constexpr ExchangeErrorIds kWriteIds{u"3.87;", u"3.88", u"3.89"};
constexpr ExchangeErrorIds kCheckIds{u"3.90;", u"3.91", u"3.92"};

// Runs `request` on a link made from the profile, once the profile is read
// and the connection is up.
template <typename Request>
bool RunDataRequest(SyncProgressDialog& context, const ExchangeErrorIds& ids, const Text& prefix, Request request) {
    return RunProfileExchange(context, ids, prefix, [&] {
        link::SyncServerLink serverLink(context.app, ProfileLinkSettings(context), nullptr, nullptr);
        int result = request(serverLink);
        return LinkOutcome{result, serverLink.LastError()};
    });
}

}  // namespace

bool RunServerListRequest(SyncProgressDialog& context, const Text& request, Text& list, int& count,
                          const Text& prefix) {
    return RunDataRequest(context, kListIds, prefix, [&](link::SyncServerLink& serverLink) {
        return serverLink.OnlineListRequest(request, list, count);
    });
}

bool RunServerRecordRead(SyncProgressDialog& context, const Text& request, const Text& argument,
                         Text (&values)[kServerRecordFields], const Text& prefix) {
    return RunDataRequest(context, kReadIds, prefix, [&](link::SyncServerLink& serverLink) {
        return serverLink.OnlineReadValues(request, argument, values);
    });
}

bool RunServerRecordWrite(SyncProgressDialog& context, const Text& request, const Text& argument,
                          const link::OnlineValue (&values)[kServerRecordFields], const Text& prefix) {
    return RunDataRequest(context, kWriteIds, prefix, [&](link::SyncServerLink& serverLink) {
        return serverLink.OnlineWriteValues(request, argument, values);
    });
}

bool RunServerCheck(SyncProgressDialog& context, const Text& request, const Text& argument, const Text& kindLetter,
                    const Text& value, bool& accepted, const Text& prefix) {
    return RunDataRequest(context, kCheckIds, prefix, [&](link::SyncServerLink& serverLink) {
        return serverLink.OnlineCheck(request, argument, kindLetter, value, accepted);
    });
}

}  // namespace wc
