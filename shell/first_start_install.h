// The first start of a new build: the files the program carries are written
// beside it, the terminal code of the old terminal database is carried over,
// the packaged project is dropped into \ToPDA for installation and the
// build's stamp is recorded, so that later starts of the same build skip all
// of this. It runs before the terminal database is connected.
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;
class ResourceBundle;

// Resource ids of the bundle.
inline constexpr int kResourceApplicationName = 10;
inline constexpr int kResourcePackagedProject = 11;
inline constexpr int kResourceBuildStamp = 12;
inline constexpr int kResourceFileList = 13;

struct InstallResult {
    // False when a failure was shown to the user and the start must end.
    bool proceed = true;
    // The packaged project, "" in a build without one.
    Text applicationName;
    // "2" right after an install, so that the start runs the package
    // installation first; else "".
    Text startMode;
};

// programFolder: the device folder of the program ("" for the root).
// The terminal connection of the state is opened and closed again to carry
// the terminal code over.
InstallResult RunFirstStartInstall(const ResourceBundle& resources, const Text& programFolder,
                                   ApplicationState& app);

}  // namespace wc
