// How a vendor driver of the application state reaches its adapter in the
// client's own set of scanner drivers (Scanners()): it attaches itself while
// its device is open, so the family's message reaches it, and detaches when
// it closes or goes; the start-scan action stores the family's references in
// the adapter, which the form writes a delivered scan through.
#pragma once

#include "devices/scanners/scanners.h"

namespace wc {

template <class Source>
VendorScanner<Source>* ClientAdapterOf() {
    return FindDriver<VendorScanner<Source>>(Scanners());
}

template <class Source>
void AttachToClientAdapter(Source* source) {
    if (auto* adapter = ClientAdapterOf<Source>()) adapter->Attach(source);
}

// Only the driver that is attached detaches.
template <class Source>
void DetachFromClientAdapter(Source* source) {
    auto* adapter = ClientAdapterOf<Source>();
    if (adapter && adapter->Attached() == source) adapter->Attach(nullptr);
}

// The family's references (the data and type variables a scan is written
// through); every family has its adapter in the client's set.
template <class Source>
ScanReferences& ClientScanReferences() {
    return ClientAdapterOf<Source>()->references;
}

}  // namespace wc
