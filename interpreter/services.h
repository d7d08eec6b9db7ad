// The services the interpreter reaches outside itself: the user-interface
// thread (where message boxes and action lists run), the message box, the
// project definition tables and the device's storage cards. Each is an
// interface with a default, replaced by the application at start-up and by
// tests with fakes.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <deque>
#include <vector>

#include "platform/text.h"

namespace wc {

// The thread that owns forms, variable stores and the interpreter.
class UiThread {
public:
    virtual ~UiThread() = default;
    virtual bool IsCurrent() const = 0;
    // Queues a task to run on the user-interface thread; never blocks.
    virtual void Post(std::function<void()> task) = 0;
};

// A user-interface thread served by a task queue: the thread that makes it is
// the user-interface thread, and RunPending runs what was posted so far.
class QueuedUiThread final : public UiThread {
public:
    QueuedUiThread() : owner_(std::this_thread::get_id()) {}
    bool IsCurrent() const override { return std::this_thread::get_id() == owner_; }
    void Post(std::function<void()> task) override;
    // Runs the queued tasks on the calling thread; returns how many ran.
    int RunPending();

private:
    std::thread::id owner_;
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

UiThread& GetUiThread();
// Installs a user-interface thread (null restores the default). The caller
// keeps it alive.
void SetUiThread(UiThread* thread);

// The modal message box with an OK button of the evaluators and the list
// reader; always called on the user-interface thread.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual void ShowOk(const Text& message) = 0;
};

// Installs the presenter (null restores the default, which writes the
// message to the standard error stream). The caller keeps it alive.
void SetMessagePresenter(MessagePresenter* presenter);
// Shows a message: at once on the user-interface thread, posted to it from
// any other thread (the caller goes on without waiting for the answer).
void ShowInterpreterMessage(const Text& message);

// The rows of a statement on the project definition tables.
class ProjectTableReader {
public:
    virtual ~ProjectTableReader() = default;
    // Runs a select and reads every row; false with the reason when the
    // statement fails.
    virtual bool Select(const Text& statement, std::vector<std::vector<Text>>& rows,
                        Text& error) = 0;
};

// Installs the reader of the open project's definition database (null when
// no project is open). The caller keeps it alive.
void SetProjectTableReader(ProjectTableReader* reader);
ProjectTableReader* GetProjectTableReader();

// One storage card of the device: its folder as a device path, and whether
// the system marks it as its own (such a card is taken only when no other is).
struct StorageCard {
    Text name;
    bool systemAttribute = false;
};

// Installs the enumeration of storage cards (null restores the default: the
// folder "\Storage Card" when the device root holds it).
void SetStorageCardEnumerator(std::function<std::vector<StorageCard>()> enumerator);
std::vector<StorageCard> EnumerateStorageCards();

}  // namespace wc
