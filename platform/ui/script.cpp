// The script driver: parsing and running the commands.
#include "platform/ui/script.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/serial_feed.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/messages.h"

namespace wc::ui {

namespace {

// One spelling a script may use for a key; several spellings can share one virtual key, as ENTER
// and RETURN do.
struct KeyName {
    std::string_view name;
    int key;
};

// KeyFromName searches these in order and KeyNames lists them in this order. The names are upper
// case because the lookup compares them with the upper-cased input.
constexpr KeyName kKeyNames[] = {
    {"ENTER", VK_RETURN}, {"RETURN", VK_RETURN}, {"TAB", VK_TAB},       {"ESCAPE", VK_ESCAPE},
    {"ESC", VK_ESCAPE},   {"BACK", VK_BACK},     {"BACKSPACE", VK_BACK}, {"SPACE", VK_SPACE},
    {"UP", VK_UP},        {"DOWN", VK_DOWN},     {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},
    {"HOME", VK_HOME},    {"END", VK_END},       {"DELETE", VK_DELETE}, {"INSERT", VK_INSERT},
    {"PAGEUP", VK_PRIOR}, {"PAGEDOWN", VK_NEXT}, {"SHIFT", VK_SHIFT},   {"CONTROL", VK_CONTROL},
    {"CTRL", VK_CONTROL}, {"ALT", VK_MENU},
};

struct AnswerName {
    std::string_view name;
    int answer;
};

// Maps answer names to the result values that AnswerMessageBox receives. The names are upper case
// to match the upper-cased word from the script.
constexpr AnswerName kAnswerNames[] = {
    {"OK", IDOK},         {"CANCEL", IDCANCEL}, {"YES", IDYES},       {"NO", IDNO},
    {"ABORT", IDABORT},   {"RETRY", IDRETRY},   {"IGNORE", IDIGNORE},
};

// Upper-cases ASCII letters only, by subtracting 32 ('a' is 97, 'A' is 65). Every other byte,
// UTF-8 sequences included, stays as it is.
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u;
}

// True only if the whole view is one decimal int. from_chars stops at the first non-digit, so
// "12x" stops before the x and fails the end check, and an empty view is refused before parsing. A
// leading '-' is accepted, so callers check the range.
bool ToInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Splits a line into words; a quoted word keeps its blanks and its escapes.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted, std::string& why) {
    // Runs of spaces or tabs separate words. Outside quotes a quote character is an ordinary byte,
    // so abc"d is one plain word. A closing quote ends the word at once, so "ab"cd gives the
    // quoted ab and then the plain cd. quoted holds one flag per word, at the same index.
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // \n and \t become newline and tab, and any other escaped character stands for
                // itself, which gives \" and \\. A backslash as the last byte is kept as a plain
                // byte, and the word then fails as unclosed.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                why = "text without its closing quote";
                return false;
            }
            // An empty pair "" is closed and gives an empty quoted word.
            words.push_back(word);
            quoted.push_back(true);
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
            words.push_back(word);
            quoted.push_back(false);
        }
    }
    return true;
}

}  // namespace

// The lookup order matters: named keys first, then a single letter or digit as its own character
// code, then F1..F24, then a decimal code. So "1" is the character '1' (49), not code 1, while
// "13" is code 13. "f5" upper-cases to F5 and gives VK_F1 + 4, and "F" alone is the letter F.
// "F25" fails the F range and then fails as a code, giving -1.
int KeyFromName(std::string_view name) {
    std::string u = Upper(name);
    for (const KeyName& k : kKeyNames)
        if (k.name == u) return k.key;
    if (u.size() == 1 && ((u[0] >= 'A' && u[0] <= 'Z') || (u[0] >= '0' && u[0] <= '9'))) return u[0];
    if (u.size() >= 2 && u[0] == 'F') {
        int n = 0;
        if (ToInt(std::string_view(u).substr(1), n) && n >= 1 && n <= 24) return VK_F1 + n - 1;
    }
    int code = 0;
    if (ToInt(u, code) && code >= 1 && code <= 254) return code;
    return -1;
}

// Built from kKeyNames, so a name added there shows up in error messages; aliases are listed
// separately.
std::string KeyNames() {
    std::string names;
    for (const KeyName& k : kKeyNames) names += std::string(k.name) + ", ";
    return names + "A to Z, 0 to 9, F1 to F24, or a key code from 1 to 254";
}

// Stops at the first bad line and leaves in out the commands parsed before it, because each
// command is pushed only after it parses. Every line counts toward lineNumber, blank and comment
// lines included, so errors and ScriptCommand::line match the file.
bool ParseScript(std::string_view source, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string* error) {
    out.clear();
    int lineNumber = 0;
    std::size_t start = 0;
    // The bound is <= so that text after the last newline is still read. Each pass breaks once it
    // has used the line that ends at the end of the source; for "tap 1 2\n" the second pass sees
    // an empty line at the end and stops.
    while (start <= source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Strips one carriage return so CRLF files parse like LF files; LoadScript reads in binary
        // mode and keeps it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t first = line.find_first_not_of(" \t");
        // Only a # as the first non-blank character makes a comment; later in a line it is part of
        // a word.
        if (first == std::string_view::npos || line[first] == '#') {
            if (end == source.size()) break;
            continue;
        }
        auto fail = [&](const std::string& why) {
            if (error) *error = name + ":" + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string why;
        // A line that reaches here has a non-blank character, so SplitWords either fails or yields
        // at least one word, and words[0] exists.
        if (!SplitWords(line, words, quoted, why)) return fail(why);
        ScriptCommand c;
        c.line = lineNumber;
        std::string verb = Upper(words[0]);
        std::size_t args = words.size() - 1;
        // Numbers must be whole non-negative decimals. Upper bounds such as the screen size are
        // checked only when the command runs.
        auto number = [&](std::size_t i, int& value, const char* what) {
            if (!ToInt(words[i], value) || value < 0) {
                why = std::string("\"") + words[i] + "\" is not a " + what;
                return false;
            }
            return true;
        };
        auto expect = [&](std::size_t n, const char* usage) {
            if (args != n) {
                why = std::string("expected ") + usage;
                return false;
            }
            return true;
        };
        if (verb == "TAP") {
            c.kind = ScriptCommand::Kind::Tap;
            if (!expect(2, "tap X Y") || !number(1, c.pt.x, "coordinate") || !number(2, c.pt.y, "coordinate"))
                return fail(why);
        } else if (verb == "HOLD") {
            c.kind = ScriptCommand::Kind::Hold;
            if (!expect(3, "hold X Y MS") || !number(1, c.pt.x, "coordinate") || !number(2, c.pt.y, "coordinate") ||
                !number(3, c.milliseconds, "number of milliseconds"))
                return fail(why);
        } else if (verb == "KEY") {
            c.kind = ScriptCommand::Kind::Key;
            if (!expect(1, "key NAME")) return fail(why);
            c.key = KeyFromName(words[1]);
            if (c.key < 0) return fail("unknown key \"" + words[1] + "\" (the keys: " + KeyNames() + ")");
        } else if (verb == "TEXT") {
            c.kind = ScriptCommand::Kind::Text;
            // The text must be one quoted word, so an unquoted single word fails too.
            if (args != 1 || !quoted[1]) return fail("expected text \"...\"");
            c.text = Text::FromUtf8(words[1]);
        } else if (verb == "WAIT") {
            c.kind = ScriptCommand::Kind::Wait;
            if (!expect(1, "wait MS") || !number(1, c.milliseconds, "number of milliseconds")) return fail(why);
        } else if (verb == "SCREENSHOT") {
            // The file is one quoted word or the rest of the line.
            c.kind = ScriptCommand::Kind::Screenshot;
            if (args == 0 || (quoted[1] && args != 1)) return fail("expected screenshot FILE");
            if (quoted[1]) {
                c.path = words[1];
            } else {
                // Takes the raw line from the verb on, drops the verb's length and the blanks
                // after it, then the trailing blanks. For example, "screenshot  my shot.png "
                // gives "my shot.png".
                std::string_view rest = line.substr(first);
                rest.remove_prefix(std::min(rest.size(), words[0].size()));
                rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
                while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
                c.path = std::string(rest);
            }
        } else if (verb == "ANSWER") {
            c.kind = ScriptCommand::Kind::Answer;
            if (!expect(1, "answer BUTTON")) return fail(why);
            std::string button = Upper(words[1]);
            // c.answer starts at 0 and stays 0 when no name matches, which the check below reads
            // as an unknown button.
            for (const AnswerName& a : kAnswerNames)
                if (a.name == button) c.answer = a.answer;
            if (!c.answer) return fail("unknown button \"" + words[1] + "\"");
        } else if (verb == "ROTATE") {
            // What F2 does in the SDL window: the screen turns a quarter.
            c.kind = ScriptCommand::Kind::Rotate;
            if (!expect(0, "rotate")) return fail(why);
        } else if (verb == "SERIAL") {
            c.kind = ScriptCommand::Kind::Serial;
            // The name must be plain and the optional text quoted. hasText tells serial COM5: ""
            // (which sends just a carriage return) apart from serial COM5: (which sends nothing).
            if (args < 1 || args > 2 || quoted[1] || (args == 2 && !quoted[2])) return fail("expected serial NAME [\"...\"]");
            // One plain name in the device root.
            if (words[1].find_first_of("/\\") != std::string::npos || words[1] == "." || words[1] == "..")
                return fail("\"" + words[1] + "\" is not a device name");
            c.path = words[1];
            c.hasText = args == 2;
            if (c.hasText) c.text = Text::FromUtf8(words[2]);
        } else if (verb == "QUIT") {
            c.kind = ScriptCommand::Kind::Quit;
            if (!expect(0, "quit")) return fail(why);
        } else {
            return fail("unknown command \"" + words[0] + "\"");
        }
        out.push_back(std::move(c));
        if (end == source.size()) break;
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string* error) {
    std::error_code ec;
    // With an error_code, is_directory does not throw. If the check itself fails it returns false,
    // and the open below reports the error instead.
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = path + ": is a folder, not a script";
        return false;
    }
    // Reads the whole file as bytes and passes the path as the name used in error messages.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot read the script";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), path, out, error);
}

// Runs commands until one needs the client to process it. Tap, hold, key, text, answer and rotate
// each return true after one command, so the loop can handle its effects before the next.
// Screenshot and serial go straight on to the next command in the same call. A false return with
// askAgainAtTick set asks to be called again at that tick.
bool ScriptDriver::OnIdle(std::optional<std::uint32_t>& askAgainAtTick) {
    if (resumeAt_) {
        std::uint32_t now = GetClock().TickCount();
        // The 32-bit tick wraps, and the signed difference stays right across the wrap for waits
        // under about 24 days. For example, resumeAt_ of 10 just after a wrap and now of
        // 0xFFFFFFF0 give -26, so the driver keeps waiting.
        if (static_cast<std::int32_t>(now - *resumeAt_) < 0) {
            askAgainAtTick = resumeAt_;
            return false;
        }
        resumeAt_.reset();
    }
    while (next_ < commands_.size()) {
        const ScriptCommand& c = commands_[next_++];
        switch (c.kind) {
        case ScriptCommand::Kind::Tap:
        case ScriptCommand::Kind::Hold: {
            // The screen size is read when the command runs, not when the script is parsed.
            Size screen = ScreenSize();
            if (c.pt.x < 0 || c.pt.y < 0 || c.pt.x >= screen.cx || c.pt.y >= screen.cy)
                return Stop("line " + std::to_string(c.line) + ": " + std::to_string(c.pt.x) + "," +
                            std::to_string(c.pt.y) + " is off the " + std::to_string(screen.cx) + "x" +
                            std::to_string(screen.cy) + " screen");
            if (c.kind == ScriptCommand::Kind::Tap)
                InjectTap(c.pt);
            else
                InjectHold(c.pt, static_cast<std::uint32_t>(c.milliseconds));
            return true;
        }
        case ScriptCommand::Kind::Key: InjectKeyPress(c.key); return true;
        case ScriptCommand::Kind::Text: InjectText(c.text); return true;
        case ScriptCommand::Kind::Wait:
            // The sum may wrap past 2^32, which the signed compare above allows for.
            resumeAt_ = GetClock().TickCount() + static_cast<std::uint32_t>(c.milliseconds);
            askAgainAtTick = resumeAt_;
            return false;
        case ScriptCommand::Kind::Screenshot: {
            // A relative path is taken from the working folder; the run
            // reports where the pictures went.
            std::error_code ec;
            // Asked with an error_code so it does not throw. The path is normalized, so Saved and
            // the failure text show it without . or .. parts.
            std::filesystem::path path = std::filesystem::absolute(c.path, ec).lexically_normal();
            std::string why;
            // A failed screenshot is recorded but does not stop the run.
            if (SaveScreenshot(path.string(), &why)) {
                saved_.push_back(path);
            } else {
                failures_.push_back("line " + std::to_string(c.line) + ": cannot write " + path.string() + ": " + why);
            }
            break;
        }
        case ScriptCommand::Kind::Answer:
            if (!MessageBoxOpen()) return Stop("line " + std::to_string(c.line) + ": no message box to answer");
            AnswerMessageBox(c.answer);
            return true;
        case ScriptCommand::Kind::Rotate: RotateScreen(); return true;
        case ScriptCommand::Kind::Serial: {
            std::string why;
            // Sends the text as bytes followed by a carriage return; with no text, nothing but the
            // device setup happens.
            const std::string bytes = c.hasText ? c.text.ToTruncatedBytes() + "\r" : std::string();
            if (!FeedSerialDevice(Text::FromUtf8(c.path), bytes, &why))
                return Stop("line " + std::to_string(c.line) + ": " + why);
            break;
        }
        case ScriptCommand::Kind::Quit:
            // Moving next_ past every command means FirstUnrunLine reports nothing for lines after
            // quit.
            next_ = commands_.size();
            finished_ = true;
            PostQuitMessage(0);
            return true;
        }
    }
    // After the last command the quit is posted once; finished_ guards this, and later calls
    // return false.
    if (!finished_) {
        finished_ = true;
        PostQuitMessage(0);
        return true;
    }
    return false;
}

// Marks every command as consumed and ends the client, returning true so OnIdle can return its
// result directly.
bool ScriptDriver::Stop(std::string failure) {
    failures_.push_back(std::move(failure));
    next_ = commands_.size();
    finished_ = true;
    PostQuitMessage(0);
    return true;
}

std::optional<int> ScriptDriver::FirstUnrunLine() const {
    // This is also null after Stop or quit, because both move next_ to the end.
    if (next_ >= commands_.size()) return std::nullopt;
    return commands_[next_].line;
}

}  // namespace wc::ui
