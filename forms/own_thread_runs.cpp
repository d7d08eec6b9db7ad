// Threads of the action sets a page runs on their own: started holding the
// interpreter lock, stopped and joined before the page goes away.
#include "forms/own_thread_runs.h"

#include <chrono>
#include <exception>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/ui/interpreter_lock.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_thread.h"

namespace wc {

namespace {

// How long a closing page lets its runs reach their next action.
constexpr std::chrono::seconds kStopBound{30};

// Each entry of the set is guarded by the interpreter; what the run lets out
// besides (reading the set's list) would end the whole client from this
// thread, so it ends only the run, with a line in the log.
void RunGuarded(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& e) {
        LogLine("forms", u"An action set running on its own thread ended by an exception: " + Text::FromUtf8(e.what()));
    } catch (...) {
        LogLine("forms", Text(u"An action set running on its own thread ended by an unknown exception."));
    }
}

}  // namespace

OwnThreadRuns::~OwnThreadRuns() { StopAll(); }

void OwnThreadRuns::Start(std::function<void()> run) {
    JoinEnded();
    auto done = std::make_shared<std::atomic<bool>>(false);
    ++running_;
    ui::AnnounceInterpreterWorker();
    std::thread thread([this, run = std::move(run), done] {
        {
            ui::InterpreterLockHold hold(&stop_, true);
            // Each run draws from a sequence of its own, seeded by the tick count.
            SeedRandom(GetClock().TickCount());
            if (!stop_.load()) RunGuarded(run);
            --running_;
        }
        done->store(true);
    });
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.push_back(Worker{std::move(thread), std::move(done)});
}

bool OwnThreadRuns::StopAll() {
    stop_.store(true);
    // A run that stops its own page only asks: the user-interface thread
    // waits for every run when the page goes away.
    if (!ui::IsUiThread()) return true;
    const auto deadline = std::chrono::steady_clock::now() + kStopBound;
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    bool ended = true;
    for (Worker& worker : workers) {
        while (!worker.done->load() && std::chrono::steady_clock::now() < deadline) {
            if (ui::LetInterpreterWorkersRun(std::chrono::milliseconds(100))) continue;
            // The run waits for something else, perhaps a message it sent
            // this thread: sends are served, posted messages stay queued.
            ui::Message message;
            ui::PeekMessage(message, ui::WindowHandle::None, 0, 0, ui::PM_NOREMOVE);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!worker.done->load()) {
            ended = false;
            worker.thread.detach();
            continue;
        }
        worker.thread.join();
    }
    return ended;
}

void OwnThreadRuns::JoinEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace wc
