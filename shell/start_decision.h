// What the launcher does once the terminal database is connected: open a
// project by itself (after a synchronisation run when the mode asks for one)
// or show the list of installed projects. The decision rests on the packaged
// application name, the start mode of a new build, the command line and the
// StartProject setting of the client ini file.
#pragma once

#include <utility>

#include "platform/text.h"

namespace wc {

// The command line of the start. A device passes one line that the start
// cuts at its blanks; the program's arguments come apart already, so that a
// project whose name holds blanks still takes a mode.
struct StartCommand {
    StartCommand() = default;
    StartCommand(Text commandLine) : line(std::move(commandLine)) {}
    StartCommand(const char16_t* commandLine) : line(commandLine) {}
    // A project and a mode given apart ("" for none); the line joins them
    // with a blank, as the project reads it back.
    static StartCommand Parted(const Text& project, const Text& mode);

    Text line;
    bool parted = false;
    Text project;
    Text mode;
};

struct StartDecision {
    enum class Kind {
        OpenProject,   // run the project loop with `project`, then end
        SyncThenOpen,  // the synchronisation dialog first, then the same
        ShowList,      // fill and show the project list
    };
    Kind kind = Kind::ShowList;
    // The project named by the first field of the command line (or the
    // application name); becomes the application state's project name.
    Text namedProject;
    // The project the loop opens.
    Text project;
    int syncMode = 0;  // SyncThenOpen: 1 repairs, 2 replaces an existing project
};

// applicationName: the packaged project ("" in a build without one);
// startMode: "2" right after a new build was installed, else "";
// command: the process command line; startProject: [WConfig] StartProject.
StartDecision DecideStart(const Text& applicationName, const Text& startMode, const StartCommand& command,
                          const Text& startProject);

// The launcher's title: "Wendrel" without a command line, else the project
// given apart, or the command line up to its first blank.
Text LauncherTitle(const StartCommand& command);

}  // namespace wc
