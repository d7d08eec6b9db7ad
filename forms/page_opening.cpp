// Opening a page on the stack and returning to a page of it. A page opened
// on top of the calling form runs its own modal loop; its result code
// unwinds the stack: 5 to 9 end every page down to the first, 10 ends pages
// down to the return target stored by a return to a page.
#include "forms/page_opening.h"

#include <vector>

#include "data/query.h"
#include "data/sql_text.h"
#include "forms/current_form.h"
#include "forms/form_dialog.h"
#include "forms/popup_message_window.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/expression.h"
#include "platform/message_box.h"
#include "platform/ui/shell.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Items of a list piece (separated by U+0004) and their fields (U+0005).
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string_view> parts;
    if (text.empty()) return parts;
    for (;;) {
        std::size_t cut = text.find(separator);
        parts.push_back(text.substr(0, cut));
        if (cut == std::u16string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return parts;
}

// The table prefix of a "PRJ(alias)" piece: the running prefix for no alias,
// none for the main project, the alias and "." otherwise. False for an alias
// that cannot stand in SQL as a name.
bool ProjectPrefix(const CMyFormDlg& form, EventContext* context, const Text& piece, Text& prefix) {
    Text alias = ExtractBetween(u"PRJ(", piece, u")", true);
    if (alias.IsEmpty()) {
        prefix = context ? context->tablePrefix : form.TablePrefix();
        return true;
    }
    if (alias == form.AppState().MainProjectName) {
        prefix.Empty();
        return true;
    }
    if (!IsSafeIdentifier(alias)) return false;
    prefix = alias + u".";
    return true;
}

// Reads the MFPAG row of a page; false after its message when it fails.
bool ReadPageRow(ApplicationState& app, const Text& prefix, int pageId, PageRow& row) {
    Query query(app.ProjectConnection.get());
    if (!query.Execute(Text(kPageRowSelect) + prefix + u"MFPAG Where PAGIDJ = " + IntToText(pageId))) {
        ShowMessageBox(Text(u"Error reading the page of the Data Base!"), Text(), kMbOk);
        return false;
    }
    if (!query.MoveFirst()) {
        ShowMessageBox(Text(u"Page not found!"), Text(), kMbOk);
        return false;
    }
    for (int i = 0; i < kPageRowColumns; ++i) row[static_cast<std::size_t>(i)] = query.GetFieldText(i);
    return true;
}

int InitialPlane(CMyFormDlg& form, EventContext* context, const Text& piece) {
    Text expression = piece.Left(6).EqualsNoCase(u"PLANE(") ? ExtractBetween(u"PLANE(", piece, u")", true) : piece;
    return TextToInt(EvaluateArithmetic(form, expression.view(), context));
}

}  // namespace

int OpenPageOnStack(CMyFormDlg& form, const PageOpening& opening, EventContext* context) {
    ApplicationState& app = form.App();
    ClosePopupMessageWindow(app);
    form.StopBackgroundFills();

    int plane = InitialPlane(form, context, opening.plane);
    Text prefix;
    int pageId = TextToInt(ExtractBetween(u"FORM(", opening.page, u")", true));
    PageRow row;
    if (!ProjectPrefix(form, context, opening.project, prefix)) {
        ShowMessageBox(Text(u"Error reading the page of the Data Base!"), Text(), kMbOk);
        return 0;
    }
    if (!ReadPageRow(app, prefix, pageId, row)) return 0;

    CMyFormDlg page(app);
    // Values handed to the new page, evaluated in the calling form.
    for (std::u16string_view item : Split(opening.values.view(), u'\x04')) {
        std::vector<std::u16string_view> fields = Split(item, u'\x05');
        fields.resize(3);
        bool isText = fields[1] == u"1";
        Text value = isText ? EvaluateText(form, fields[2], context) : EvaluateArithmetic(form, fields[2], context);
        AssignReference(page, fields[0], value, true, isText ? 1 : 0, context);
    }
    PageLayout settings = PageLayoutOfRow(app, row, prefix);
    page.FillFromPage(settings);
    if (settings.fullScreen && form.IsCreated()) {
        if (settings.showTaskBar) ui::Shell::FullScreen(form.Handle(), ui::SHFS_SHOWSTARTICON | ui::SHFS_SHOWTASKBAR);
        if (settings.showMenuBar) {
            ui::Shell::FullScreen(form.Handle(),
                                  ui::SHFS_SHOWSTARTICON | ui::SHFS_SHOWTASKBAR | ui::SHFS_SHOWSIPBUTTON);
        }
    }
    SetCurrentForm(app, &page);
    app.TimerForm = &page;
    form.SetChildForm(&page);
    page.m_currentPlane = plane;

    int result = page.Run(&form);

    std::vector<std::u16string_view> targets = Split(opening.targets.view(), u'\x04');
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i < page.m_returnValues.size()) {
            AssignReference(form, targets[i], page.m_returnValues[i], true, page.m_returnTypes[i], context);
        } else {
            AssignReference(form, targets[i], Text(), false, 1, context);
        }
    }
    form.SetChildForm(nullptr);
    SetCurrentForm(app, &form);
    app.TimerForm = &form;
    form.SetFullScreen(true);
    if (result == 10) {
        if (app.ReturnTargetPageId != form.PageId() || app.ReturnTargetPrefix != form.TablePrefix()) {
            form.m_returnValues = page.m_returnValues;
            form.m_returnTypes = page.m_returnTypes;
        }
        return 10;
    }
    return result >= 5 && result <= 9 ? result : 0;
}

void ReturnToPage(CMyFormDlg& form, const Text& page, const Text& items, const Text& project,
                  EventContext* context) {
    ApplicationState& app = form.App();
    ClosePopupMessageWindow(app);
    if (form.FlashUsed()) form.StopFlash();
    Text target = EvaluateArithmetic(form, ExtractBetween(u"FORM(", page, u")", true).view(), context);
    if (!items.IsEmpty()) form.SetReturnValuesFromItems(items, context);
    Text prefix;
    if (!ProjectPrefix(form, context, project, prefix)) prefix = form.TablePrefix();
    app.ReturnTargetPrefix = prefix;
    app.ReturnTargetPageId = target;
    form.CloseForm(false, ActionCall());
    form.EndDialog(10);
}

void EvaluateReturnItems(FormHost& form, const Text& items, EventContext* context, std::vector<Text>& values,
                         std::vector<std::uint8_t>& flags) {
    values.clear();
    flags.clear();
    for (std::u16string_view item : Split(items.view(), u'\x04')) {
        if (item.empty()) break;
        std::vector<std::u16string_view> fields = Split(item, u'\x05');
        fields.resize(2);
        bool isText = fields[0] == u"1";
        values.push_back(isText ? EvaluateText(form, fields[1], context) : EvaluateArithmetic(form, fields[1], context));
        flags.push_back(isText ? 1 : 0);
    }
}

}  // namespace wc
