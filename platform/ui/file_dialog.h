// The file dialog: the user names a file to open or to save. It is a modal
// dialog over its owner with the file-name field (a device path, or a name
// taken in the root folder), the file types of its filter, and OK and
// Cancel. The save form can ask before it replaces an existing file.
// Enter picks the name, Escape cancels.
#pragma once

#include <optional>
#include <vector>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc::ui {

class Window;

struct FileDialogRequest {
    bool save = false;             // the save form (else open)
    bool overwritePrompt = false;  // asks before a name that exists is taken
    Text initialName;              // shown in the name field at first
    // Pairs of a description and its patterns, "|" between every two and
    // "||" at the end: "All Files (*.*)|*.*||".
    Text filter;
};

// The descriptions of a filter's file types, in order.
std::vector<Text> FileTypeDescriptions(const Text& filter);

// Runs the dialog modally and gives the chosen full device path, or nothing
// when the user cancelled.
std::optional<Text> RunFileDialog(Window* owner, const FileDialogRequest& request);

// The request of the file dialog open now on any thread (for scripts and
// tests that drive it); nothing when none is open.
std::optional<FileDialogRequest> OpenFileDialogRequest();

}  // namespace wc::ui
