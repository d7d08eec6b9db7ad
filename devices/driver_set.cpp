// Making and registering a family's driver set; see driver_set.h.
#include "devices/driver_set.h"

namespace wc {

DriverSet MakeDriverSet(std::span<const DriverFactory> factories) {
    DriverSet drivers;
    for (DriverFactory make : factories) drivers.push_back(make());
    return drivers;
}

void RegisterDriverSet(DeviceDriverRegistry& registry, DriverSet& drivers) {
    for (std::unique_ptr<DriverAdapter>& adapter : drivers) adapter->Register(registry);
}

}  // namespace wc
