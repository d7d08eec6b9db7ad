// The fake of DeviceApi.DLL (decodeapi_contract.h): the model is the result
// the test sets for DeviceGetModel; trigger types are only logged.
#include "devices/scanners/decodeapi_contract.h"
#include "fake_vendor.h"

FAKE_ENTRY(int, DeviceGetModel, ())
FAKE_ENTRY(int, DeviceSetTriggerType, (std::uint32_t triggerMask, std::uint32_t type), triggerMask, type)
