// Actions that hand the user a device program or dialog and store what it
// gives back: the camera program (224), which takes a photo or a video and
// answers the captured file's name in a file, and the file dialog (602).
#include <chrono>
#include <cstdio>
#include <vector>

#include "actions/action_families.h"
#include "forms/form_dialog.h"
#include "foundation/system_services.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"
#include "platform/helper_program.h"
#include "platform/log.h"
#include "platform/ui/file_dialog.h"

namespace wc {

namespace {

// --- The camera program (224)

constexpr char16_t kCameraProgram[] = u"CameraCapture.exe";
constexpr char16_t kCameraAnswerFile[] = u"CameraCaptureR.txt";
constexpr int kCameraArgumentCount = 9;
// The camera waits for the user, but not for ever: a program that has not
// ended by then is stopped and the capture counts as failed.
constexpr std::chrono::minutes kCameraTimeLimit{10};
constexpr int kAnswerLimit = 1023;

// How the camera program's exit codes end the action. A program on the host
// ends with the low byte of its code, so the Windows results 0x8007000E and
// 0x80070057 arrive as 14 and 87 (their Win32 error numbers).
struct CameraExit {
    long long code;
    int errorCode;
    const char16_t* message;
    const char16_t* errorId;
};
constexpr CameraExit kCameraExits[] = {
    {1, -8, u"The user canceled the Camera Capture dialog box.", u"1.728"},
    {0x8007000E, -5, u"There is not enough memory to save the image or video.", u"1.729"},
    {14, -5, u"There is not enough memory to save the image or video.", u"1.729"},
    {0x80070057, -6, u"An invalid argument was specified.", u"1.730"},
    {87, -6, u"An invalid argument was specified.", u"1.730"},
    {183, -6, u"File already exists", u"1.1981"},
};

void FailCameraExit(ActionCallReader& action, long long code) {
    for (const CameraExit& exit : kCameraExits) {
        if (exit.code == code) {
            action.Fail(exit.errorCode, exit.message, exit.errorId);
            return;
        }
    }
    action.Fail(-1, u"Unspecified error.", u"1.731");
}

// The answer file: UTF-16 little-endian, at most 1023 characters, without a
// leading byte-order mark. Nothing when it cannot be opened.
std::optional<Text> ReadCameraAnswer(const Text& path) {
    std::FILE* file = std::fopen(ToHostPath(path).c_str(), "rb");
    if (!file) return std::nullopt;
    unsigned char bytes[kAnswerLimit * 2];
    std::size_t count = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    std::u16string units;
    for (std::size_t i = 0; i + 1 < count; i += 2) units.push_back(char16_t(bytes[i] | (bytes[i + 1] << 8)));
    if (!units.empty() && units.front() == u'\xFEFF') units.erase(0, 1);
    return Text(units);
}

// 224: runs the camera program with nine arguments and stores its answer.
int CameraCaptureAction(ActionCallReader& action) {
    std::vector<Text> arguments;
    for (int i = 0; i < kCameraArgumentCount; ++i) {
        arguments.push_back(i < 6 ? action.NextArithmetic() : action.NextText());
    }
    Text target = action.NextPiece();
    Text folder = ProgramFolder();
    HelperRun run = RunHelperProgram(folder, kCameraProgram, arguments, kCameraTimeLimit);
    CMyFormDlg* form = AsForm(action.Form());
    if (run.outcome == HelperRun::Outcome::NotStarted) {
        action.Fail(-4, Text(u"Error executing ") + folder + kCameraProgram + u"\r\n" + ErrorCodeText(run.error),
                    u"1.1583");
        return 0;
    }
    if (run.outcome == HelperRun::Outcome::TimedOut) LogLine("camera", Text(u"The camera program did not end in time and was stopped."));
    if (run.outcome != HelperRun::Outcome::Exited) {
        FailCameraExit(action, -1);
    } else if (run.exitCode != 0) {
        FailCameraExit(action, run.exitCode);
    } else {
        std::optional<Text> answer;
        if (!target.IsEmpty()) answer = ReadCameraAnswer(folder + kCameraAnswerFile);
        if (!target.IsEmpty() && !answer) {
            action.Fail(-503, u"Error opening file\u00B4with response!", u"1.1584");
        } else {
            if (answer) action.Assign(target, *answer, VariableStore::kText);
            action.Succeed();
        }
    }
    if (form) form->SetFullScreen(true);
    return 0;
}

// --- The file dialog (602)

constexpr char16_t kAllFiles[] = u"All Files (*.*)|*.*||";
constexpr char16_t kImageFiles[] =
    u"JPG (*.jpg;*.jpeg)|*.jpg; *.jpeg|PNG (*.png)|*.png|BMP (*.bmp)|*.bmp|GIF (*.gif)|*.gif|TIFF (*.tiff)|*.tiff|"
    u"All Files (*.*)|*.*||";
constexpr char16_t kVideoFiles[] =
    u"MPEG (*.mpg;*.mpeg)|*.mpg; *.mpeg|AVI (*.avi)|*.avi|MP4 (*.mp4)|*.mp4|WMV (*.wmv)|*.wmv|3GP (*.3gp)|*.3gp|"
    u"All Files (*.*)|*.*||";
constexpr int kKindNoDialog = 10;
// The dialog's name buffer holds a path of 260 characters.
constexpr int kPathLimit = 260;

// The dialog of each kind; every kind not listed opens a file of any type.
ui::FileDialogRequest RequestOfKind(int kind, const Text& initialName) {
    switch (kind) {
        case 2: return {true, true, initialName, kAllFiles};
        case 3: return {true, false, Text(), kImageFiles};
        case 4: return {true, false, Text(), kVideoFiles};
        default: return {false, false, Text(), kAllFiles};
    }
}

// 602: lets the user pick a file and stores its full path.
int FileDialogAction(ActionCallReader& action) {
    int kind = action.NextInt();
    Text initialName = action.NextText();
    Text target = action.NextPiece();
    std::optional<Text> path;
    if (kind != kKindNoDialog) {
        path = ui::RunFileDialog(AsForm(action.Form()), RequestOfKind(kind, initialName));
    }
    if (!path || path->IsEmpty() || path->GetLength() > kPathLimit) {
        action.Fail(-1, u"No file picked!", u"1.2275");
        return 0;
    }
    action.Assign(target, *path, VariableStore::kText);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kMediaActions[] = {
    {224, CameraCaptureAction,
     {u"Take a picture with the camera",
      u"camera arguments 1 to 6 (numbers) · camera arguments 7 to 9 (texts) · reference for the answer (as "
      u"written; empty: not read)",
      u"runs the camera program and waits; the captured file's name into the reference",
      u"-8 \"The user canceled the Camera Capture dialog box.\" 1.728; -5 \"There is not enough memory to "
      u"save the image or video.\" 1.729; -6 \"An invalid argument was specified.\" 1.730; -6 \"File "
      u"already exists\" 1.1981; -1 \"Unspecified error.\" 1.731; -4 \"Error executing <program "
      u"folder>CameraCapture.exe\\r\\n<system text>\" 1.1583; -503 \"Error opening file´with "
      u"response!\" 1.1584"}},
    {602, FileDialogAction,
     {u"Pick a file with the file dialog",
      u"kind (number: 1 open, 2 save with an overwrite question, 3 save an image, 4 save a video, 10 no "
      u"dialog) · initial file name (text; kind 2) · reference",
      u"the chosen file's full path into the reference",
      u"-1 \"No file picked!\" 1.2275"}},
};

}  // namespace

void RegisterMediaActions() { RegisterActionFamily(kMediaActions); }

}  // namespace wc
