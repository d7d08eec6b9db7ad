/* How a vendor library delivers to the client's message window. On the
   device a library posts to the window handle it was given; here the
   driver gives the library this function beside the handle, and the library
   calls it from whatever thread it runs on. A text that travels with the
   message (the heap holder of a scan) is copied by the function before it
   returns and reaches the form parked in the parameter `textPlace` names.
   0 when the message was posted. Plain C, so a contract header of any
   vendor can name it. */
#ifndef WC_DEVICES_SCANNERS_VENDOR_POST_H
#define WC_DEVICES_SCANNERS_VENDOR_POST_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum VendorTextPlace { kVendorNoText = 0, kVendorTextInLParam = 1, kVendorTextInWParam = 2 };

typedef int (*VendorPostFunction)(uintptr_t window, unsigned message, uintptr_t wParam, intptr_t lParam,
                                  const char16_t* text, int textPlace);

#ifdef __cplusplus
}
#endif

#endif
