#include "engine/web/web_poll.h"

namespace engine {
namespace {

// Main-thread-only list; background threads never touch it.
std::vector<std::weak_ptr<Polled>>& Pending() {
    static std::vector<std::weak_ptr<Polled>> list;
    return list;
}

}  // namespace

void BackgroundPoll::Register(std::weak_ptr<Polled> op) {
    Pending().push_back(std::move(op));
}

void BackgroundPoll::PollAll() {
    // Completion callbacks may register new operations: poll a snapshot, keep what is still running.
    std::vector<std::weak_ptr<Polled>> current;
    current.swap(Pending());
    std::vector<std::weak_ptr<Polled>> keep;
    for (auto& w : current) {
        auto op = w.lock();
        if (op && !op->PollOnce()) keep.push_back(std::move(w));
    }
    auto& list = Pending();
    keep.insert(keep.end(), list.begin(), list.end());
    list.swap(keep);
}

size_t BackgroundPoll::PendingCount() {
    return Pending().size();
}

}  // namespace engine
