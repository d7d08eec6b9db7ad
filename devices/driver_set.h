// A family's drivers for the whole run: one adapter per driver, each made by
// the factory its own file defines and registered in the form's driver
// registry by the family's registration. Callers that must reach one driver
// (the open action attaching a vendor driver, tests) find it by type.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "forms/device_driver_registry.h"

namespace wc {

class DriverAdapter {
public:
    virtual ~DriverAdapter() = default;
    // Registers the driver under its message numbers.
    virtual void Register(DeviceDriverRegistry& registry) = 0;
};

using DriverSet = std::vector<std::unique_ptr<DriverAdapter>>;
using DriverFactory = std::unique_ptr<DriverAdapter> (*)();

DriverSet MakeDriverSet(std::span<const DriverFactory> factories);
void RegisterDriverSet(DeviceDriverRegistry& registry, DriverSet& drivers);

// The first driver of the set that is a Driver, or null.
template <class Driver>
Driver* FindDriver(DriverSet& drivers) {
    for (std::unique_ptr<DriverAdapter>& adapter : drivers) {
        if (auto* driver = dynamic_cast<Driver*>(adapter.get())) return driver;
    }
    return nullptr;
}

}  // namespace wc
