// What the speech libraries ask of the program that loaded them: posting a
// window message and showing a message box. The program exports the C
// entry points PostMessageW and MessageBoxW (as the device's system library
// does); without them a post fails and a message box goes to stderr.
#pragma once

#include <cstdint>
#include <string>

namespace speechlibs {

bool PostHostMessage(std::uintptr_t window, std::uint32_t message);
void ShowHostMessageBox(const std::string& text);

}  // namespace speechlibs
