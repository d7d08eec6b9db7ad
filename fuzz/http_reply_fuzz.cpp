// Fuzzes the HTTP exchange's reading of a server's answer: status lines,
// interim answers, header blocks, redirects, bodies with and without a
// length, chunked bodies, answers cut short or never ended, answers above
// the size limit, and the decoding of the answer by each body encoding,
// through a real loopback connection. The answers come from
// fuzz/mail_server_peer.h (the input cut at every byte 0x01). Every request
// goes through the fuzzer's server as its proxy, so a redirect to any host
// reaches that server and nothing else. The first byte picks the caller
// (web-service call or generic request), the verb and the body encoding.
// Each wait for the server lasts at most a second.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "comms/web/http_exchange.h"
#include "fuzz/mail_server_peer.h"

using namespace wc;

namespace {

constexpr const char16_t* kVerbs[] = {u"GET", u"POST", u"HEAD", u"PUT"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MailServerPeer server;
    static const bool proxied = [] {
        const std::string proxy = "http://127.0.0.1:" + std::to_string(server.port());
        ::setenv("http_proxy", proxy.c_str(), 1);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
        return true;
    }();
    (void)proxied;
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    server.Begin(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    {
        web::HttpExchangeRequest request;
        request.host = u"fuzz.invalid";
        request.port = 80;
        request.path = u"/answer";
        request.verb = kVerbs[choice & 3];
        request.body = u"<ask/>";
        request.bodyEncoding = (choice >> 2) % 6;
        request.timeoutMs = 1000;
        request.answerLimit = 64 * 1024;
        const web::HttpCaller caller = choice & 0x80 ? web::HttpCaller::kWebServiceCall : web::HttpCaller::kHttpRequest;
        web::HttpExchangeResult result;
        web::HttpExchangeFailure failure;
        if (!web::RunDirectHttpExchange(request, caller, result, failure)) web::DescribeHttpFailure(failure, caller);
    }
    server.End();
    return 0;
}
