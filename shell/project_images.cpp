// Loading the project's image libraries and its icon.
#include "shell/project_images.h"

#include <string>

#include "data/query.h"
#include "data/terminal_parameters.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr std::uint16_t kProjectIconGroup = 1000;

std::unique_ptr<ResourceModule> LoadLibrary(const Text& devicePath) {
    std::string error;
    // The error text from the load is not used; the caller only sees whether a module came back.
    return ResourceModule::Load(ToHostPath(devicePath), error);
}

}  // namespace

void LoadProjectImageLibraries(ApplicationState& app) {
    app.ProjectImageLibrary = LoadLibrary(app.ProjectFolder + u"\\" + app.MainProjectName + u".WIM");
    app.LinkedImageLibraries.clear();
    // Each entry starts with an empty alias. FindProjectImage fills the entries from the front, so
    // at most LinkedProjectCount different aliases get a library, and any further alias returns
    // null.
    app.LinkedImageLibraries.resize(static_cast<std::size_t>(app.LinkedProjectCount));
}

void ReleaseProjectImageLibraries(ApplicationState& app) {
    app.ProjectImageLibrary.reset();
    app.LinkedImageLibraries.clear();
}

const ResourceModule* FindProjectImage(ApplicationState& app, const Text& alias) {
    if (alias.IsEmpty()) return app.ProjectImageLibrary.get();
    // "Stock." and "Stock" therefore find the same entry.
    Text name = alias.EndsWith(u".") ? alias.Left(alias.GetLength() - 1) : alias;
    for (ApplicationState::LinkedImageLibrary& entry : app.LinkedImageLibraries) {
        // Because entries are filled in order, a free entry means the alias was not seen before.
        // Example: after looking up A and then B, entry 0 holds A and entry 1 holds B, and a later
        // B passes entry 0 and matches entry 1.
        if (entry.alias.IsEmpty()) {
            entry.alias = name;
            entry.library = LoadLibrary(app.ProjectFolder + u"\\" + name + u".WIM");
            return entry.library.get();
        }
        if (entry.alias == name) return entry.library.get();
    }
    return nullptr;
}

void LoadProjectIcon(ApplicationState& app) {
    ReleaseProjectIcon(app);
    const Text& project = app.MainProjectName;
    // ProgramFolder\project\project.WIM is the same file that LoadProjectImageLibraries reads
    // through ProjectFolder, since OpenProject builds ProjectFolder this way.
    auto library = LoadLibrary(app.ProgramFolder + u"\\" + project + u"\\" + project + u".WIM");
    if (!library || !library->Has(kResourceGroupIcon, kProjectIconGroup)) return;
    auto icon = std::make_unique<Image>();
    std::string error;
    if (!library->LoadIcon(kProjectIconGroup, 32, *icon, error)) return;
    app.ProjectIcon = std::move(icon);
    // Without a connection the icon is kept, and the size code stays 0, as ReleaseProjectIcon left
    // it.
    if (!app.ProjectConnection) return;
    Query query(app.ProjectConnection.get());
    int size = TextToInt(ReadTerminalParameter(query, u"PRJ_ICON_SIZE"));
    // Any other value, including an unset parameter, gives 0.
    app.ProjectIconSize = size == 16 ? 1 : size == 32 ? 2 : 0;
}

void ReleaseProjectIcon(ApplicationState& app) {
    app.ProjectIcon.reset();
    app.ProjectIconSize = 0;
}

}  // namespace wc
