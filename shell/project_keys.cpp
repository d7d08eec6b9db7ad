// The project database keys.
#include "shell/project_keys.h"

#include "foundation/secrets.h"
#include "foundation/text_cipher.h"

namespace wc {

Text ProjectPackageKey() {
    // ProjectOpener::Open uses this key for every .WPR and for linked projects; a different value
    // makes each definition database fail to open.
    return ReadSecret(u"ProjectPackageKey", u"Rk7wN2pY-hq*483TBZoguqeWmcHnv9!tKyJ4a+GUcx8E6M1P2Q7rbzLtC305VdNa");
}

Text DataDatabaseKey(const Text& encipheredKey) { return DecipherText(encipheredKey, StoredPasswordKey()); }

}  // namespace wc
