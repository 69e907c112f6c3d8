#include "zip/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zip {

namespace {

constexpr int kMostWorkers = 8;
// How far ahead of the item being taken up items may be claimed, per thread: any items, and
// small items while they come to the bytes given.
constexpr int kItemsAhead = 2;
constexpr int kSmallItemsAhead = 16;
constexpr std::int64_t kBytesAhead = 1 << 20;

// What the workers and the calling thread share, under one mutex. An item is claimed by the
// thread that works on it, ready once that work has ended, and then taken up. A thread is woken
// only when what it waits for has happened, so that small items cost no more than a lock each.
class Schedule {
 public:
  Schedule(std::span<const std::int64_t> sizes, int threads)
      : sizes_(sizes),
        items_ahead_(kItemsAhead * threads),
        small_items_ahead_(kSmallItemsAhead * threads),
        bytes_ahead_(kBytesAhead * threads),
        limit_(static_cast<int>(sizes.size())),
        state_(sizes.size()) {}

  // The next item for a worker, waiting for room in the window; none when none is left to
  // claim.
  std::optional<int> Claim() {
    std::unique_lock lock(mutex_);
    ++waiting_workers_;
    room_.wait(lock, [&] { return next_ >= limit_ || HasRoom(); });
    --waiting_workers_;
    return ClaimLocked();
  }

  // For the calling thread, which takes up `awaited` next: an item to work on while `awaited`
  // is not ready, none once it is. Waits only when there is nothing it could claim.
  std::optional<int> ClaimWhileAwaiting(int awaited) {
    std::unique_lock lock(mutex_);
    if (Item(awaited).ready) return std::nullopt;
    if (next_ < limit_ && HasRoom()) return ClaimLocked();
    awaited_ = awaited;
    ready_.wait(lock, [&] { return Item(awaited).ready; });
    awaited_ = -1;
    return std::nullopt;
  }

  void MarkReady(int item, std::exception_ptr failure) {
    bool wake_caller = false;
    bool wake_workers = false;
    {
      const std::lock_guard lock(mutex_);
      State& state = Item(item);
      state.ready = true;
      // Nothing after a failure is claimed: the run ends there.
      if (failure && item + 1 < limit_) {
        limit_ = item + 1;
        wake_workers = waiting_workers_ > 0;
      }
      state.failure = std::move(failure);
      wake_caller = awaited_ == item;
    }
    if (wake_caller) ready_.notify_one();
    if (wake_workers) room_.notify_all();
  }

  // Read by the calling thread once `item` is ready.
  std::exception_ptr FailureOf(int item) {
    const std::lock_guard lock(mutex_);
    return Item(item).failure;
  }

  void MarkTakenUp(int item) {
    bool wake = false;
    {
      const std::lock_guard lock(mutex_);
      taken_up_ = item + 1;
      pending_bytes_ -= Size(item);
      wake = waiting_workers_ > 0 && next_ < limit_;
    }
    if (wake) room_.notify_all();  // more items may fit in the window now
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      limit_ = 0;
    }
    room_.notify_all();
  }

  // Read once every worker has been joined.
  bool Claimed(int item) { return Item(item).claimed; }

 private:
  struct State {
    bool claimed = false;
    bool ready = false;
    std::exception_ptr failure;
  };

  State& Item(int item) { return state_[static_cast<std::size_t>(item)]; }
  std::int64_t Size(int item) const { return sizes_[static_cast<std::size_t>(item)]; }
  bool HasRoom() const {
    const int ahead = next_ - taken_up_;
    return ahead < items_ahead_ ||
           (ahead < small_items_ahead_ && pending_bytes_ + Size(next_) <= bytes_ahead_);
  }
  std::optional<int> ClaimLocked() {
    if (next_ >= limit_) return std::nullopt;
    Item(next_).claimed = true;
    pending_bytes_ += Size(next_);
    return next_++;
  }

  std::mutex mutex_;
  std::condition_variable room_;   // workers wait here for room in the window
  std::condition_variable ready_;  // the calling thread waits here for `awaited_`
  const std::span<const std::int64_t> sizes_;
  const int items_ahead_;
  const int small_items_ahead_;
  const std::int64_t bytes_ahead_;
  int next_ = 0;
  int taken_up_ = 0;
  std::int64_t pending_bytes_ = 0;  // of the items claimed and not taken up
  int limit_;                       // no item from here on is claimed
  int waiting_workers_ = 0;
  int awaited_ = -1;
  std::vector<State> state_;
};

// Runs `work(item)` and keeps its failure for the item's turn.
void Work(Schedule& schedule, const std::function<void(int)>& work, int item) {
  std::exception_ptr raised;
  try {
    work(item);
  } catch (...) {
    raised = std::current_exception();
  }
  schedule.MarkReady(item, std::move(raised));
}

}  // namespace

bool WorthThreads(std::int64_t bytes, std::size_t items, ThreadCutOff cut_off) {
  return items >= 2 && bytes >= cut_off.total &&
         bytes >= cut_off.per_item * static_cast<std::int64_t>(items);
}

int DefaultThreadCount() {
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  return processors <= 1 ? 1 : std::min(processors, kMostWorkers) + 1;
}

void RunInOrder(int threads, std::span<const std::int64_t> sizes,
                const std::function<void(int)>& work, const std::function<void(int)>& take_up,
                const std::function<void(int)>& abandon) {
  const int count = static_cast<int>(sizes.size());
  if (threads <= 1 || count <= 1) {
    for (int i = 0; i < count; ++i) {
      work(i);
      take_up(i);
    }
    return;
  }
  Schedule schedule(sizes, threads);
  std::exception_ptr failure;
  int failed = count;
  {
    // The calling thread is one of the `threads`: it works on items too while it waits.
    std::vector<std::jthread> workers;
    for (int t = 1; t < std::min(threads, count); ++t) {
      workers.emplace_back([&] {
        while (const std::optional<int> item = schedule.Claim()) Work(schedule, work, *item);
      });
    }
    for (int i = 0; i < count && !failure; ++i) {
      while (const std::optional<int> item = schedule.ClaimWhileAwaiting(i)) {
        Work(schedule, work, *item);
      }
      failure = schedule.FailureOf(i);
      if (!failure) {
        try {
          take_up(i);
          schedule.MarkTakenUp(i);
        } catch (...) {
          failure = std::current_exception();
        }
      }
      if (failure) failed = i;
    }
    if (failure) schedule.Stop();
  }  // every worker joined here
  if (!failure) return;
  for (int j = count - 1; j > failed; --j) {
    if (schedule.Claimed(j)) abandon(j);
  }
  std::rethrow_exception(failure);
}

}  // namespace zip
