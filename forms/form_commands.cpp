// The commands that run an action on a form's own thread.
#include "forms/form_commands.h"

#include <array>
#include <mutex>
#include <optional>

#include "forms/form_dialog.h"
#include "forms/parked_objects.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

// The three commands that carry a parked call. A command's position in this array is also the slot
// of its routine in the routine table, so the two must stay in the same order.
constexpr std::array<int, 3> kActionCommands = {kCmdRefreshForm, kCmdRefreshPlane, kCmdRefreshControl};

// A linear search over the three entries. It returns -1 for any other command, and every public
// entry below refuses such a command before it touches the table.
int CommandIndex(int command) {
    for (std::size_t i = 0; i < kActionCommands.size(); ++i) {
        if (kActionCommands[i] == command) return static_cast<int>(i);
    }
    return -1;
}

struct CommandTable {
    std::mutex mutex;
    std::array<FormCommandRoutine, kActionCommands.size()> routines;
    // Calls waiting for the form's thread.
    ParkedObjects<ActionCall> parked;
};

// A function-local static, built on first use and shared by every form and thread. Its mutex is
// taken only around the routine slots.
CommandTable& Table() {
    static CommandTable table;
    return table;
}

std::uintptr_t Park(const ActionCall& call) { return Table().parked.Park(ActionCall::Copy(call)); }

std::optional<ActionCall> TakeParked(std::uintptr_t token) { return Table().parked.Take(token); }

// Copies the routine while holding the lock. The routine then runs outside the lock, so installing
// a new routine never waits for a running one.
FormCommandRoutine RoutineOf(int index) {
    CommandTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.routines[static_cast<std::size_t>(index)];
}

}  // namespace

bool SetFormCommandRoutine(int command, FormCommandRoutine routine) {
    int index = CommandIndex(command);
    if (index < 0) return false;
    CommandTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.routines[static_cast<std::size_t>(index)] = std::move(routine);
    return true;
}

bool SendActionCommand(CMyFormDlg& form, int command, const ActionCall& call) {
    if (CommandIndex(command) < 0) return false;
    // The token, not the call's address, travels as the message's LParam.
    std::uintptr_t token = Park(call);
    ui::SendMessage(form.Handle(), ui::WM_COMMAND, ui::MakeWParam(command, 0), static_cast<ui::LParam>(token));
    // A call still parked was never taken: the window went before it ran.
    return !TakeParked(token).has_value();
}

bool RunActionCommand(CMyFormDlg& form, int command, ui::LParam token) {
    int index = CommandIndex(command);
    if (index < 0) return false;
    // Taking the call removes it. The sender's own TakeParked afterwards finds nothing and reports
    // success, and a token used a second time gives false here.
    std::optional<ActionCall> call = TakeParked(static_cast<std::uintptr_t>(token));
    if (!call) return false;
    FormCommandRoutine routine = RoutineOf(index);
    // With no routine installed, the call is still taken and true is returned.
    if (routine) routine(form, *call);
    return true;
}

}  // namespace wc
