/* An event object a vendor library signals when something the client waits
   for has happened (a label decoded during a blocking read). On the device
   the library is handed an event handle; here the driver hands it one of
   these, and the library calls its `signal` with the event itself, from
   whatever thread it runs on. Plain C, so a contract header of any vendor
   can name it. */
#ifndef WC_DEVICES_SCANNERS_VENDOR_EVENT_H
#define WC_DEVICES_SCANNERS_VENDOR_EVENT_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VendorEvent VendorEvent;
struct VendorEvent {
    void (*signal)(VendorEvent* event);
};

#ifdef __cplusplus
}
#endif

#endif
