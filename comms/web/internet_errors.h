// The device's internet error numbers and their texts, and how a transfer
// that failed maps onto them: the HTTP exchange reports its failures with
// these, and the retry ladder decides on them.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace wc::web {

// The system's own number for memory that cannot be had: an answer larger
// than the exchange takes.
inline constexpr std::uint32_t kNotEnoughMemory = 8;
inline constexpr std::uint32_t kInternetTimeout = 12002;
inline constexpr std::uint32_t kInternetInternalError = 12004;
inline constexpr std::uint32_t kInternetInvalidUrl = 12005;
inline constexpr std::uint32_t kInternetNameNotResolved = 12007;
inline constexpr std::uint32_t kInternetCannotConnect = 12029;
inline constexpr std::uint32_t kInternetConnectionAborted = 12030;
inline constexpr std::uint32_t kInternetCertDateInvalid = 12037;
inline constexpr std::uint32_t kInternetCertNameInvalid = 12038;
inline constexpr std::uint32_t kInternetHttpToHttpsRedirect = 12039;
inline constexpr std::uint32_t kInternetClientCertificateNeeded = 12044;
inline constexpr std::uint32_t kInternetInvalidCa = 12045;
inline constexpr std::uint32_t kInternetCertErrors = 12055;
inline constexpr std::uint32_t kHttpInvalidServerResponse = 12152;
inline constexpr std::uint32_t kHttpRedirectFailed = 12156;
inline constexpr std::uint32_t kInternetSecureChannelError = 12157;

// The system's message for the number, ending in a line break; then, when
// detail is given, a line feed and the detail; then the number in
// parentheses.
Text InternetErrorText(std::uint32_t code, const Text& detail = Text());

// Whether the number is one of the certificate problems the ignore switch
// may pass over.
bool IsIgnorableCertificateError(std::uint32_t code);

// The number for a certificate the check refused, by OpenSSL's verify result.
std::uint32_t CertificateErrorCode(long verifyResult);

}  // namespace wc::web
