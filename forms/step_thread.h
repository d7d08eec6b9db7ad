// A timing thread for the blink of a control and the flash of a form: it
// posts steps 0, 1, 0, 1 ... to a window, one interval apart, and a last step
// 2 when its count is reached or it is stopped. The window's thread carries
// each step out (colours and painting stay on the user-interface thread) and
// acknowledges it; the thread waits for that before it times the next step,
// so it never runs ahead of a busy interface. Every wait ends on the stop
// request, and the thread is joined, never left running.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/ui/types.h"

namespace wc {

class StepThread {
public:
    StepThread() = default;
    ~StepThread() { Detach(); }
    StepThread(const StepThread&) = delete;
    StepThread& operator=(const StepThread&) = delete;

    // Starts the thread; a running one takes the new interval and count and
    // counts from zero again. A count below 1 steps until stopped.
    void Start(ui::WindowHandle target, ui::MessageId message, ui::LParam token, int intervalMs, int count);
    // Asks the thread to end at its next check (it then posts step 2).
    void RequestStop();
    // Waits for a stopped thread to end.
    void Join();
    // Ends the thread without the last step (its owner is going away).
    void Detach();
    bool IsRunning() const;
    // The window's thread has carried the last posted step out.
    void Acknowledge();

private:
    void Loop();
    bool Post(int step);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    ui::WindowHandle target_ = ui::WindowHandle::None;
    ui::MessageId message_ = 0;
    ui::LParam token_ = 0;
    int interval_ = 0;
    int count_ = -1;
    bool stop_ = false;
    bool restart_ = false;
    bool running_ = false;
    bool acknowledged_ = false;
    bool detached_ = false;
    std::thread thread_;
};

}  // namespace wc
