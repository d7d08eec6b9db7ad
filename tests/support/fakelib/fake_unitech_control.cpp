// The fake of the Unitech scanner-control library (unitech_contract.h): it
// only logs the engine being switched.
#include "devices/scanners/unitech_contract.h"
#include "fake_vendor.h"

FAKE_ENTRY(int, SetScannerOn, (int on), on)
