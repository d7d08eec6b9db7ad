// The server-link key from the secrets file; see server_link_key.h.
#include "comms/server_link_key.h"

#include "foundation/secrets.h"

namespace wc::link {

Text ServerLinkKey() {
    return ReadSecret(u"ServerLinkKey", u"Pq7mXz2KbRw9LcN4vT8aJy3eU6oQk1Zs5dB8nW2mHx7iE4pRt9CuV3");
}

}  // namespace wc::link
