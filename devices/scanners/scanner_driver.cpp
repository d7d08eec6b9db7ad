// Binding of the vendor scanner libraries and the bounded reading of what
// they hand back; see scanner_driver.h.
#include "devices/scanners/scanner_driver.h"

#include <algorithm>
#include <string>

#include "forms/posted_texts.h"
#include "platform/ui/message_loop.h"

namespace wc {

int VendorScannerLibrary::Load(const Text& library, std::span<const char* const> entryPoints,
                               const Text& loadFailureText, Text& errorText) {
    // Any earlier library is released first. On failure the object is left unloaded.
    Unload();
    std::string reason;
    handle_ = OpenSharedLibrary(library, &reason);
    if (!handle_) {
        errorText = loadFailureText + Text::FromUtf8(reason);
        return kLibraryNotLoadable;
    }
    entries_.reserve(entryPoints.size());
    for (const char* name : entryPoints) {
        void* entry = FindLibrarySymbol(handle_, name, &missingReason_);
        if (!entry) {
            // The index is recorded before Unload clears entries_; at this point entries_.size()
            // is the position of the failing name. For example, a missing third name records 2.
            missingEntry_ = entries_.size();
            Unload();
            missing_ = name;
            errorText = u"Error loading " + library + u" function " + Text::FromUtf8(name) + u"!";
            return kEntryPointMissing;
        }
        entries_.push_back(entry);
    }
    return kScannerOk;
}

void VendorScannerLibrary::Unload() {
    entries_.clear();
    // When nothing is loaded, this only clears the empty list.
    if (handle_) CloseSharedLibrary(handle_);
    handle_ = nullptr;
}

void VendorScannerLibrary::KeepLoadedAndForget() {
    entries_.clear();
    handle_ = nullptr;
}

Text TextFromVendorBuffer(const char16_t* buffer, std::size_t capacity) {
    if (!buffer) return Text();
    // The search is bounded by capacity. A buffer of 4 units with no zero yields all 4 units.
    const char16_t* end = std::find(buffer, buffer + capacity, u'\0');
    return Text(buffer, static_cast<std::size_t>(end - buffer));
}

Text TextFromVendorBuffer(const char* buffer, std::size_t capacity) {
    if (!buffer) return Text();
    const char* end = std::find(buffer, buffer + capacity, '\0');
    return Text::FromLatin1(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

int PostFromVendorLibrary(std::uintptr_t window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                          const char16_t* text, int textPlace) {
    const auto target = static_cast<ui::WindowHandle>(window);
    bool posted = false;
    if (textPlace == kVendorTextInLParam) {
        // A null text is posted as an empty text.
        posted = PostMessageWithText(target, message, wParam, Text(text ? text : u""));
    } else if (textPlace == kVendorTextInWParam) {
        posted = PostMessageWithTextInWParam(target, message, Text(text ? text : u""), lParam);
    } else {
        posted = ui::PostMessage(target, message, wParam, lParam);
    }
    // Returns 0 when the post succeeded and -1 otherwise, whichever way the text was placed.
    return posted ? 0 : -1;
}

std::vector<SymbologyCode> CodesFromVendorArray(const std::int32_t* codes, int count) {
    if (!codes || count <= 0) return {};
    // The count is clamped to kMaxSymbologyCodes, so a count of 200 keeps only the first 128
    // codes.
    std::size_t kept = std::min(static_cast<std::size_t>(count), kMaxSymbologyCodes);
    return std::vector<SymbologyCode>(codes, codes + kept);
}

}  // namespace wc
