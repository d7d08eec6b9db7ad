// The control classes of this folder and their registration: each class
// replaces the placeholder of its control type in the forms' registry, with
// the builder that reads its page row.
#pragma once

namespace wc {

// Registers the label (types 1 and 14), input, check box, button, combo box,
// list, shape and image classes.
// Called once at start-up, before the first page is built.
void RegisterControlClasses();

}  // namespace wc
