// The popup message window: one or two blocks of text shown over the running
// page without stopping it. It has its own thread, which creates the window
// and runs its message loop, so the page and its action lists go on
// underneath; a new setup changes the texts of the open window, a setup with
// two empty texts closes it. There is one for the whole client.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sync_event.h"
#include "platform/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/types.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;

class PopupMessageWindow {
public:
    // One block of text: alignment code 1 left, 2 centred, any other right;
    // the font style codes are those of control fonts.
    struct Block {
        Text text;
        Text fontFace;
        int fontSize = 0;
        int fontStyle = 0;
        int alignCode = 1;
        ui::ColorRef color = 0;
    };

    PopupMessageWindow();
    ~PopupMessageWindow();
    PopupMessageWindow(const PopupMessageWindow&) = delete;
    PopupMessageWindow& operator=(const PopupMessageWindow&) = delete;

    // Shows the window with these contents, or changes those of the open one.
    // area is the calling form's window rectangle on the screen; x, y, width
    // and height are the position and size asked for (negative: automatic).
    // False when both texts are empty: the window is closed instead.
    bool Setup(const ui::Rect& area, int x, int y, int width, int height, const Text& backColor, const Block& block1,
               const Block& block2, bool showTaskBar, bool showMenuBar, const CMyFormDlg* form);
    // Ends the window if it runs and waits, within a bound, until its thread
    // has left its loop.
    void Close();
    bool IsRunning() const { return running_.load(); }

    // What the window shows now (for the page and for tests).
    struct Layout {
        ui::Rect window;
        ui::Rect rect1;
        ui::Rect rect2;
        bool laidOut = false;
    };
    Layout CurrentLayout() const;
    // Waits, within a bound, until the window's thread has laid out the current texts.
    bool WaitLaidOut(std::uint32_t milliseconds);

private:
    class Window;
    void ThreadMain();
    void LayOut(Window& window);
    void Paint(Window& window, ui::Canvas& canvas);

    mutable std::mutex mutex_;
    std::condition_variable laidOutChanged_;
    Block block1_;
    Block block2_;
    ui::FontRef font1_;
    ui::FontRef font2_;
    Text backColor_;
    int requestedX_ = -1;
    int requestedY_ = -1;
    int requestedWidth_ = -1;
    int requestedHeight_ = -1;
    bool showTaskBar_ = true;
    bool showMenuBar_ = true;
    Layout layout_;

    std::atomic<bool> running_{false};
    std::atomic<ui::WindowHandle> handle_{ui::WindowHandle::None};
    SyncEvent started_;
    SyncEvent ended_;
    std::thread thread_;
};

// Closes the client's popup message window (before a page opens or closes).
void ClosePopupMessageWindow(ApplicationState& app);

}  // namespace wc
