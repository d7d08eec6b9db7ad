// The Nordic ID RFID reader's part of the application state: one binding
// of the Nordic ID device library (nordic_id_api.h) on the interface the
// project names, present only between a successful open action and the
// close action (or the next open, which drops it first). A failed open
// leaves none. The binding is unloaded when the state goes.
#pragma once

#include <memory>

#include "devices/nordic_id_api.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

class NordicIdRfidState final : public ApplicationPart {
public:
    std::unique_ptr<NordicIdApi> NordicIdRfidApi;
};

NordicIdRfidState& NordicIdRfidStateOf(ApplicationState& app);

}  // namespace wc
