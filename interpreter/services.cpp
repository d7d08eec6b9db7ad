// Defaults and installation of the interpreter's outside services.
#include "interpreter/services.h"

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "platform/device_fs.h"

namespace wc {

void QueuedUiThread::Post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

int QueuedUiThread::RunPending() {
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (tasks_.empty()) return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        ++ran;
    }
}

namespace {

QueuedUiThread& DefaultUiThread() {
    static QueuedUiThread thread;
    return thread;
}

std::atomic<UiThread*> installedUiThread{nullptr};

class StderrPresenter final : public MessagePresenter {
public:
    void ShowOk(const Text& message) override {
        std::fprintf(stderr, "WClient: %s\n", message.ToUtf8().c_str());
    }
};

std::atomic<MessagePresenter*> installedPresenter{nullptr};
std::atomic<ProjectTableReader*> installedReader{nullptr};

std::mutex cardsMutex;
std::function<std::vector<StorageCard>()> cardEnumerator;

MessagePresenter& Presenter() {
    static StderrPresenter fallback;
    MessagePresenter* p = installedPresenter.load();
    return p ? *p : fallback;
}

}  // namespace

UiThread& GetUiThread() {
    UiThread* t = installedUiThread.load();
    return t ? *t : DefaultUiThread();
}

void SetUiThread(UiThread* thread) { installedUiThread.store(thread); }

void SetMessagePresenter(MessagePresenter* presenter) { installedPresenter.store(presenter); }

void ShowInterpreterMessage(const Text& message) {
    UiThread& ui = GetUiThread();
    if (ui.IsCurrent()) {
        Presenter().ShowOk(message);
        return;
    }
    ui.Post([message] { Presenter().ShowOk(message); });
}

void SetProjectTableReader(ProjectTableReader* reader) { installedReader.store(reader); }
ProjectTableReader* GetProjectTableReader() { return installedReader.load(); }

void SetStorageCardEnumerator(std::function<std::vector<StorageCard>()> enumerator) {
    std::lock_guard<std::mutex> lock(cardsMutex);
    cardEnumerator = std::move(enumerator);
}

std::vector<StorageCard> EnumerateStorageCards() {
    {
        std::lock_guard<std::mutex> lock(cardsMutex);
        if (cardEnumerator) return cardEnumerator();
    }
    std::error_code ec;
    if (std::filesystem::is_directory(ToHostPath(Text(u"\\Storage Card")), ec)) {
        return {StorageCard{Text(u"\\Storage Card"), false}};
    }
    return {};
}

}  // namespace wc
