// The control classes of this folder and their registration: each class
// replaces the placeholder of its control type in the forms' factory registry.
#pragma once

namespace wc {

// Registers the button, label (types 1 and 14), image, check box, input,
// combo box and list classes.
// Called once at start-up, before the first page is built.
void RegisterControlClasses();

}  // namespace wc
