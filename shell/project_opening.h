// The project loop: one project name after another is taken from the
// project stack, its definition and data databases are opened with their
// keys, its linked sub-projects attached and its settings loaded, its first
// page is run, and when that page ends everything is released again and the
// page's result code decides what follows (the next project, a package
// installation and reopening, a project switch, the configuration program).
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;
class LauncherWindow;
class PageRunner;
class ProjectSynchronizer;

// Result codes with which the first page of a project ends.
enum ProjectResult : int {
    kResultEndProject = 5,
    kResultRepairPackage = 6,
    kResultReplacePackage = 7,
    kResultSwitchProject = 8,
    kResultConfigurationProgram = 9,
    kResultReturnToPage = 10,
};

inline constexpr char16_t kConfigurationProgram[] = u"WConfig.exe";

class ProjectOpener {
public:
    // commandLine: the process command line (the navigation text goes back
    // to "Wendrel" after a project only when it is empty).
    ProjectOpener(ApplicationState& app, LauncherWindow& launcher, PageRunner& pages,
                  ProjectSynchronizer& synchronizer, Text commandLine);

    // Pushes the project, clears the global variables and the keep flag, and
    // opens projects until the stack is empty.
    void RunProjectLoop(const Text& project);

    // Pops one project and runs it to its end: 0 when the stack held nothing,
    // 1 otherwise (also after a failure, which was shown).
    int OpenProject();

private:
    struct OpenedProject;

    bool Open(OpenedProject& project);
    void Fail(OpenedProject& project, const Text& message, bool hideAgain);
    void Close();
    void ActOnResult(int result);

    ApplicationState& app_;
    LauncherWindow& launcher_;
    PageRunner& pages_;
    ProjectSynchronizer& synchronizer_;
    Text commandLine_;
};

}  // namespace wc
