// The commands that run an action on a form's own thread.
#include "forms/form_commands.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "forms/form_dialog.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

constexpr std::array<int, 3> kActionCommands = {kCmdRefreshForm, kCmdRefreshPlane, kCmdRefreshControl};

int CommandIndex(int command) {
    for (std::size_t i = 0; i < kActionCommands.size(); ++i) {
        if (kActionCommands[i] == command) return static_cast<int>(i);
    }
    return -1;
}

struct CommandTable {
    std::mutex mutex;
    std::array<FormCommandRoutine, kActionCommands.size()> routines;
    // Calls waiting for the form's thread, by token; tokens are never reused.
    std::map<std::uintptr_t, ActionCall> parked;
    std::uintptr_t nextToken = 1;
};

CommandTable& Table() {
    static CommandTable table;
    return table;
}

std::uintptr_t Park(const ActionCall& call) {
    CommandTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    std::uintptr_t token = table.nextToken++;
    table.parked.emplace(token, ActionCall::Copy(call));
    return token;
}

std::optional<ActionCall> TakeParked(std::uintptr_t token) {
    CommandTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.parked.find(token);
    if (it == table.parked.end()) return std::nullopt;
    ActionCall call = std::move(it->second);
    table.parked.erase(it);
    return call;
}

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
    std::uintptr_t token = Park(call);
    ui::SendMessage(form.Handle(), ui::WM_COMMAND, ui::MakeWParam(command, 0), static_cast<ui::LParam>(token));
    // A call still parked was never taken: the window went before it ran.
    return !TakeParked(token).has_value();
}

bool RunActionCommand(CMyFormDlg& form, int command, ui::LParam token) {
    int index = CommandIndex(command);
    if (index < 0) return false;
    std::optional<ActionCall> call = TakeParked(static_cast<std::uintptr_t>(token));
    if (!call) return false;
    FormCommandRoutine routine = RoutineOf(index);
    if (routine) routine(form, *call);
    return true;
}

}  // namespace wc
