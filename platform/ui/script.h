// The script driver: drives the client without a person, one command a line.
//   tap X Y           a press and release at a screen point
//   hold X Y MS       a press held MS milliseconds, then released
//   key NAME          a key pressed and released (ENTER, TAB, ESCAPE, BACK,
//                     SPACE, UP, DOWN, LEFT, RIGHT, F1..F24, A..Z, 0..9 or a
//                     decimal key code)
//   text "..."        typed text (\" and \\ inside the quotes)
//   wait MS           lets the client run MS milliseconds
//   screenshot FILE   writes what the display shows as PNG (FILE: the rest
//                     of the line, or one quoted name; a relative path is
//                     taken from the working folder)
//   answer BUTTON     answers the open message box: OK, CANCEL, YES, NO,
//                     ABORT, RETRY, IGNORE
//   serial NAME ["..."] makes NAME (a COM port such as COM5:) a pseudo-
//                     terminal under the device root, then sends the text,
//                     if any, followed by a carriage return, as a scanner on
//                     that port sends a label
//   quit              ends the client
// Empty lines and lines starting with # are skipped. Each command runs when
// the client has handled everything before it (its loop is idle); after the
// last one the client ends. A command that cannot apply (a point off the
// screen, no box to answer) stops the run as a failure.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/types.h"

namespace wc::ui {

struct ScriptCommand {
    enum class Kind { Tap, Hold, Key, Text, Wait, Screenshot, Answer, Rotate, Serial, Quit };
    Kind kind = Kind::Quit;
    int line = 0;
    Point pt;
    int milliseconds = 0;
    int key = 0;
    int answer = 0;
    Text text;
    bool hasText = false;
    std::string path;
};

// Parses a whole script; on the first bad line returns false with
// "<name>:<line>: <what is wrong>" in *error.
bool ParseScript(std::string_view source, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string* error);
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string* error);
// The virtual key of a key name, or -1.
int KeyFromName(std::string_view name);
// The names KeyFromName knows, as a list for messages and help.
std::string KeyNames();

// Runs the commands as the UI thread's idle source.
class ScriptDriver final : public IdleSource {
public:
    explicit ScriptDriver(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
    bool OnIdle(std::optional<std::uint32_t>& askAgainAtTick) override;
    bool Finished() const { return next_ >= commands_.size() && finished_; }
    // Failures of commands that ran ("line N: ..."): a screenshot that could
    // not be written, a command that could not apply.
    const std::vector<std::string>& Failures() const { return failures_; }
    // The line of the first command not run yet: after the client ended,
    // commands left over never reached it.
    std::optional<int> FirstUnrunLine() const;
    // The pictures the screenshot commands wrote, as absolute paths.
    const std::vector<std::filesystem::path>& Saved() const { return saved_; }

private:
    bool Stop(std::string failure);

    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    std::optional<std::uint32_t> resumeAt_;
    bool finished_ = false;
    std::vector<std::string> failures_;
    std::vector<std::filesystem::path> saved_;
};

}  // namespace wc::ui
