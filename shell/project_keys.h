// The keys of a project's two databases: the project-package key of every
// definition database (.WPR), shared with the package installer, and the
// data database's key, stored enciphered in the project's DB_ENCRYPT_KEY
// setting. Both built-in values can be replaced in the secrets file; neither
// is ever logged or shown.
#pragma once

#include "platform/text.h"

namespace wc {

// The secret "ProjectPackageKey", else the key the client has always used.
Text ProjectPackageKey();
// The data database's key from the enciphered DB_ENCRYPT_KEY value, under
// the stored-password key ("" stays "", a plain database).
Text DataDatabaseKey(const Text& encipheredKey);

}  // namespace wc
