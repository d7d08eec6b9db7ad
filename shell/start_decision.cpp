// The start decision of the launcher.
#include "shell/start_decision.h"

#include "foundation/text_fields.h"

namespace wc {

namespace {

// Everything from the first "?" on is the icon part of a shortcut.
Text CutAtQuestionMark(const Text& text) {
    // Find gives a negative index when the text holds no "?", and the text is then kept whole;
    // "Stock 2?icon" gives "Stock 2".
    int at = text.Find(u'?');
    return at < 0 ? text : text.Left(at);
}

}  // namespace

// The line is rebuilt as a one-line start would have given it: project "Stock" with mode "2" gives
// "Stock 2", and an empty mode gives "Stock" alone. The project and mode fields keep any blanks
// inside the name.
StartCommand StartCommand::Parted(const Text& project, const Text& mode) {
    StartCommand command(mode.IsEmpty() ? project : project + u" " + mode);
    command.parted = true;
    command.project = project;
    command.mode = mode;
    return command;
}

// The project and the mode come from a parted command, from the first two blank-cut fields of the
// line, or from the packaged name with its start mode. The first rule that matches then wins: mode
// "2" or "5", a named project with an empty mode, the StartProject setting, any other non-empty
// line, and last the list.
StartDecision DecideStart(const Text& applicationName, const Text& startMode, const StartCommand& command,
                          const Text& startProject) {
    StartDecision decision;
    Text cut = CutAtQuestionMark(command.line);
    Text mode;
    // A packaged application name overrides the command line, even a parted one.
    if (applicationName.IsEmpty() && command.parted) {
        decision.namedProject = command.project;
        mode = command.mode;
    } else if (applicationName.IsEmpty()) {
        // Fields are cut from the line after the icon part is removed: "Stock 2?x" gives project
        // "Stock" and mode "2".
        decision.namedProject = GetFieldByChar(cut, 0, u' ');
        mode = GetFieldByChar(cut, 1, u' ');
        mode.TrimLeft();
    } else {
        decision.namedProject = applicationName;
        mode = startMode;
    }

    if (mode == u"2" || mode == u"5") {
        decision.kind = StartDecision::Kind::SyncThenOpen;
        decision.syncMode = mode == u"2" ? 1 : 2;
        decision.project = decision.namedProject;
        return decision;
    }
    if (mode.IsEmpty() && !decision.namedProject.IsEmpty()) {
        decision.kind = StartDecision::Kind::OpenProject;
        decision.project = decision.namedProject;
        return decision;
    }
    // StartProject is read only when no project was named with an empty mode. A project on the
    // line with no mode wins over the setting, but a line with any other mode, such as "Stock 9",
    // does not.
    if (!startProject.IsEmpty()) {
        decision.kind = StartDecision::Kind::OpenProject;
        decision.project = startProject;
        return decision;
    }
    if (!cut.IsEmpty()) {
        // A mode other than "2" and "5": the whole line names the project.
        Text whole = cut;
        // With the line "Stock 9 " the project becomes "Stock 9".
        whole.Trim();
        decision.kind = StartDecision::Kind::OpenProject;
        decision.project = CutAtQuestionMark(whole);
        return decision;
    }
    // This is reached only when the line is empty after the icon cut, no project was named, and
    // StartProject is empty; a line of "?icon" gives the list.
    decision.kind = StartDecision::Kind::ShowList;
    return decision;
}

// The icon part is not cut here, so "Stock?ic" is kept whole. A parted command keeps blanks inside
// the project name.
Text LauncherTitle(const StartCommand& command) {
    if (command.line.IsEmpty()) return Text(u"Wendrel");
    if (command.parted) return command.project;
    int space = command.line.Find(u' ');
    return space < 0 ? command.line : command.line.Left(space);
}

}  // namespace wc
