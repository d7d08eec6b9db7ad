// Keys and passwords that the client needs but does not carry in its code:
// they are read from the settings file "wclient-secrets.ini" beside the
// terminal database, section [Secrets], one "Name=value" line each (UTF-8).
// When the file or the line is missing, the caller's built-in default
// applies, so an installation without the file behaves as before; a missing
// file is logged once. A file that users other than its owner can read or
// write (group or other permissions, or an owner other than this user or
// root) is refused with a log line that says how to fix it. The start-up
// asks SecretsFileRefusal and stops on a refused file rather than run with
// the built-in keys in place of the user's; a file refused later in the run
// keeps giving the values it held while it was trusted.
//
// Secret values are never logged or shown; callers must keep it that way.
#pragma once

#include "platform/text.h"

namespace wc {

inline constexpr char16_t kSecretsFileName[] = u"wclient-secrets.ini";

// The value of a secret, or the default when the file does not set it.
Text ReadSecret(const Text& name, const Text& defaultValue);

// "" when the secrets file may be read (or is missing); otherwise why it is
// refused, naming the file and the command that makes it its owner's alone.
Text SecretsFileRefusal();

// The device folder that holds the secrets file: the program folder until
// the start-up names the folder of the terminal database.
void SetSecretsFolder(const Text& deviceFolder);
Text SecretsFolder();

}  // namespace wc
