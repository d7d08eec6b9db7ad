// The clipboard: 124 replaces its text, as Unicode text or as 8-bit text
// (each character cut to its low 8 bits); 125 reads it into a reference.
// The clipboard is the client's own (platform/ui/clipboard.h), which the
// page's edit controls share.
#include <cerrno>

#include "actions/action_families.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "platform/ui/clipboard.h"

namespace wc {

namespace {

// The text up to its first U+0000, as a zero-terminated clipboard block ends.
Text UpToFirstZero(const Text& text) {
    int zero = text.Find(u'\0');
    return zero < 0 ? text : text.Left(zero);
}

// 124
int ClipboardCopyAction(ActionCallReader& action) {
    Text text = action.NextText();
    bool unicode = action.NextInt() == 1;
    if (!unicode) {
        for (int i = 0; i < text.GetLength(); ++i) text.SetAt(i, static_cast<char16_t>(text[i] & 0xFF));
    }
    ui::SetClipboardText(UpToFirstZero(text));
    action.Succeed();
    return 0;
}

// 125
int ClipboardPasteAction(ActionCallReader& action) {
    std::optional<Text> text = ui::GetClipboardText();
    if (!text) {
        errno = ENODATA;
        return action.Fail(-1, u"Unable to retrieve clipboard data or no data found!\r\n" + LastErrorText(false),
                           u"1.1109"),
               0;
    }
    action.Assign(action.Parameters(), *text, VariableStore::kText);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kClipboardActions[] = {
    {124, ClipboardCopyAction,
     {u"Copy a text to the clipboard",
      u"text (text) · format (number: 1 Unicode text, else 8-bit text, each character cut to its low 8 bits)",
      u"the clipboard's text (up to its first U+0000)",
      u"none"}},
    {125, ClipboardPasteAction,
     {u"Read the clipboard's text",
      u"reference: the whole parameter",
      u"the clipboard's text into the reference",
      u"-1 \"Unable to retrieve clipboard data or no data found!\\r\\n<system text>\" 1.1109"}},
};

}  // namespace

void RegisterClipboardActions() { RegisterActionFamily(kClipboardActions); }

}  // namespace wc
