// Processing received files: the run behind the project synchronisation
// dialog. It fetches what the server holds (the project transfer, unless the
// dialog repairs), then installs every project package waiting in \ToPDA
// into its project's folder, makes the project's tables, applies the
// project's received data file (\ToPDA\{name}.WDF), installs the projects it
// links to, and deletes what it handled. Each step is a line of the
// dialog's status list; every failure sets the dialog's error flag and the
// run goes on with the next package.
//
// Received packages are untrusted: the name must be a plain file name, and
// the archive must be whole (a consistent central directory and every
// entry's CRC-32 right) before anything is extracted, so a package cut
// short or altered in transit never half-replaces a project. A package and
// its data file stay in \ToPDA until the project and its linked projects
// are installed, so a failed installation is tried again by the next run.
#pragma once

namespace wc {

class ProjectSyncDialog;
class Text;

void ProcessReceivedPackages(ProjectSyncDialog& dialog);

// A start that asks for a synchronisation without a profile to reach a
// server by, and with no package waiting, has nothing to do: the run ends
// with a failure that names the section to add.
void RecordStartWithoutProfile(const Text& programFolder);

}  // namespace wc
