// The device's internet error texts; see internet_errors.h.
#include "comms/web/internet_errors.h"

#include <openssl/x509_vfy.h>

#include <string_view>

#include "foundation/numbers.h"

namespace wc::web {

namespace {

// One row of the message table: an internet error number and its system text.
struct ErrorMessage {
    std::uint32_t code;
    std::u16string_view text;
};

constexpr ErrorMessage kErrorMessages[] = {
    {kNotEnoughMemory, u"Not enough storage is available to process this command"},
    {kInternetTimeout, u"The operation timed out"},
    {kInternetInternalError, u"An internal error occurred"},
    {kInternetInvalidUrl, u"The URL is invalid"},
    {kInternetNameNotResolved, u"The server name or address could not be resolved"},
    {kInternetCannotConnect, u"A connection with the server could not be established"},
    {kInternetConnectionAborted, u"The connection with the server was terminated abnormally"},
    {kInternetCertDateInvalid, u"The date in the certificate is invalid or has expired"},
    {kInternetCertNameInvalid, u"The host name in the certificate is invalid or does not match"},
    {kInternetHttpToHttpsRedirect, u"The redirect leads to a connection of another kind"},
    {kInternetClientCertificateNeeded, u"A certificate is required to complete client authentication"},
    {kInternetInvalidCa, u"The certificate authority is invalid or incorrect"},
    {kInternetCertErrors, u"The certificate contains errors"},
    {kHttpInvalidServerResponse, u"The server returned an invalid or unrecognized response"},
    {kHttpRedirectFailed, u"The redirection failed"},
    {kInternetSecureChannelError, u"An error occurred in the secure channel support"},
};

}  // namespace

// Each number is in the table at most once. A number that is missing gives no message, only the
// line break and the number. Example: kInternetTimeout with detail x gives "The operation timed
// out", CR LF, LF, then x(12002).
Text InternetErrorText(std::uint32_t code, const Text& detail) {
    Text text;
    for (const ErrorMessage& message : kErrorMessages) {
        if (message.code == code) text = Text(message.text);
    }
    text += u"\r\n";
    if (!detail.IsEmpty()) text += u"\n" + detail;
    return text + u"(" + UIntToText(code) + u")";
}

bool IsIgnorableCertificateError(std::uint32_t code) {
    // The secure-channel error is not among these numbers, so the ignore switch never passes it
    // over.
    return code == kInternetInvalidCa || code == kInternetCertNameInvalid || code == kInternetCertDateInvalid ||
           code == kInternetCertErrors;
}

// Every number this returns is one that IsIgnorableCertificateError accepts, so the ignore switch
// can pass over any refused certificate.
std::uint32_t CertificateErrorCode(long verifyResult) {
    switch (verifyResult) {
        // Chains that end at no trusted authority, self-signed ones included, count as an unknown
        // authority.
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_UNTRUSTED:
            return kInternetInvalidCa;
        case X509_V_ERR_CERT_NOT_YET_VALID:
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return kInternetCertDateInvalid;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return kInternetCertNameInvalid;
        default:
            // Any other verify result, a revoked certificate for example, is reported as the
            // general certificate error.
            return kInternetCertErrors;
    }
}

}  // namespace wc::web
