// The device file system: Windows-style device paths ("\ToPDA\A.WZP",
// "\Wendrel.wdb", "Temp\x.txt") mapped into one host folder, the device root.
//
// Every device path the client uses goes through ToHostPath. Lookup of an
// existing name is case-insensitive, as on the device; ".." never climbs
// above the root. Names that arrive from outside (zip entries, received
// files, attachments, server file lists) are first reduced by SafeRelativeName
// and joined with JoinInside, which refuses an escape through a link.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/text.h"

namespace wc {

// The host folder that stands for "\": $WCLIENT_ROOT, else ./device under the
// working directory. Tests point it at a temporary folder.
std::filesystem::path DeviceRoot();
void SetDeviceRoot(const std::filesystem::path& root);

// The program folder (what the device reports as the module's folder), as a
// device path ending in "\". It is the root unless $WCLIENT_PROGRAM_FOLDER
// names a device folder.
Text ProgramFolder();
// The program's own file as a device path: the program folder + "WClient.exe".
Text ModuleFileName();
// The system's temporary folder as a device path without a trailing "\":
// "\Temp", made when it is missing, as the device always has it.
Text TemporaryFolder();

// Device path to host path. Both "\" and "/" separate; a relative path is
// taken from the root, since the device has no current folder.
std::filesystem::path ToHostPath(const Text& devicePath);
// Host path under the root back to a device path ("\a\b"); nullopt when the
// host path lies outside the root.
std::optional<Text> ToDevicePath(const std::filesystem::path& hostPath);

// Reduces a name that came from outside to a relative device path that stays
// inside its target folder: drive letters, leading separators, "." and ".."
// components and characters the file system cannot hold are dropped.
// Subfolders are kept, joined by "\". May give "" when nothing is left.
Text SafeRelativeName(const Text& outsideName);
// The last component of SafeRelativeName: a plain file name.
Text SafeFileName(const Text& outsideName);
// Host path of a safe relative name inside a host folder; nullopt when the
// result would resolve outside the folder (through ".." or a link).
std::optional<std::filesystem::path> JoinInside(const std::filesystem::path& folder,
                                                const Text& outsideName);

// Host path of a text as the file system wants it (UTF-8).
std::filesystem::path HostPathFromText(const Text& hostPathText);
Text TextFromHostPath(const std::filesystem::path& p);

}  // namespace wc
