// The popup choice action (35): the user picks one entry of a short list that
// opens at the last tap, and the number of the entry (counted from 1 over
// the entries that are not separators, 0 when none was chosen) becomes the
// run's popup result, which POPUP reads.
#include <vector>

#include "actions/action_families.h"
#include "controls/popup_choice.h"
#include "forms/form_dialog.h"
#include "foundation/action_records.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "platform/ui/message_loop.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr char16_t kItemSeparator[] = u"\x04";
constexpr char16_t kLineSeparator[] = u"\r";

std::vector<Text> Split(const Text& text, const char16_t* separator) {
    std::vector<Text> pieces;
    QuotedTokenizer tokens(text);
    tokens.SetSeparator(Text(separator));
    while (tokens.HasMoreTokens()) pieces.push_back(tokens.NextToken());
    return pieces;
}

// With U+0004 every item is an expression; otherwise the whole text is one,
// and its value holds the entries one a line.
std::vector<Text> PopupEntries(ActionCallReader& action) {
    const Text& parameters = action.Parameters();
    std::vector<Text> entries;
    if (parameters.Find(u'\x04') >= 0) {
        for (const Text& item : Split(parameters, kItemSeparator)) entries.push_back(action.EvaluateText(item));
        return entries;
    }
    return Split(action.EvaluateText(parameters), kLineSeparator);
}

// The last tap, or near the page's top-left corner when it lies elsewhere.
ui::Point PopupPosition(CMyFormDlg& form) {
    ui::Point tap = ui::GetMessagePos();
    ui::Rect page = form.GetWindowRect();
    if (page.Contains(tap)) return tap;
    return {page.left + 10, page.top + 10};
}

PopupChoiceLook LookOf(CMyFormDlg& form, bool custom) {
    PopupChoiceLook look;
    look.topMargin = form.ShowsTaskBar() ? form.App().TaskBarHeight : 0;
    if (!custom) return look;
    const PopupLook& project = form.App().PopupListLook;
    look.width = form.Scale(project.width, 1);
    look.itemHeight = form.Scale(project.height, 2);
    look.fontName = project.font;
    look.fontSize = project.fontSize;
    look.fontStyle = project.fontProperties;
    look.backColour = project.backColour;
    look.textColour = project.foreColour;
    look.selectedBackColour = project.selectedBackColour;
    look.selectedTextColour = project.selectedForeColour;
    return look;
}

// 35: shows the popup choice and stores the chosen entry's number.
int PopupChoiceAction(ActionCallReader& action) {
    EventContext* context = action.Context();
    if (context && context->lastChoice) *context->lastChoice = -1;
    auto* form = dynamic_cast<CMyFormDlg*>(&action.Form());
    if (!form) return 0;
    ui::Point at = PopupPosition(*form);
    std::vector<Text> entries = PopupEntries(action);
    ApplicationState& app = form->App();
    int chosen = -1;
    bool shown = false;
    if (app.PopupListLook.custom) {
        CMyPopupWnd window;
        shown = ShowPopupChoice(window, form, entries, at.x, at.y, LookOf(*form, true), chosen);
        // A custom window that cannot be made is not tried again this run.
        if (!shown) app.PopupListLook.custom = false;
    }
    if (!shown) {
        // The plain presentation: the same list in the system's menu colours.
        CMyPopupWnd window;
        ShowPopupChoice(window, form, entries, at.x, at.y, LookOf(*form, false), chosen);
    }
    if (context && context->lastChoice) *context->lastChoice = chosen + 1;
    return 0;
}

constexpr ActionRoutineEntry kPopupActions[] = {
    {35, PopupChoiceAction,
     {u"Show a popup choice window",
      u"entries: the whole parameter, either texts separated by U+0004 (each a text), or one text whose "
      u"value is cut at carriage returns; an empty entry is a separator line",
      u"shows the list at the last tap; the chosen entry's number (from 1, separators not counted; 0 none) "
      u"is what POPUP gives afterwards; the look comes from the POPUP_... project settings",
      u"none"}},
};

}  // namespace

void RegisterPopupActions() { RegisterActionFamily(kPopupActions); }

}  // namespace wc
