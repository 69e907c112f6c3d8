#include "zip/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zip {

namespace {

constexpr int kMostWorkers = 8;
// How far ahead of the item being finished items may be prepared, per thread: any items, and
// small items while they come to the bytes given.
constexpr int kItemsAhead = 2;
constexpr int kSmallItemsAhead = 16;
constexpr std::int64_t kBytesAhead = 1 << 20;

// What the workers and the calling thread share, under one mutex. A thread is woken only when
// what it waits for has happened, so that small items cost no more than a lock each.
class Schedule {
 public:
  Schedule(std::span<const std::int64_t> sizes, int threads)
      : sizes_(sizes),
        items_ahead_(kItemsAhead * threads),
        small_items_ahead_(kSmallItemsAhead * threads),
        bytes_ahead_(kBytesAhead * threads),
        limit_(static_cast<int>(sizes.size())),
        state_(sizes.size()) {}

  // The next item for a worker, waiting for room in the window; -1 when none is left to start.
  int Take() {
    std::unique_lock lock(mutex_);
    ++waiting_workers_;
    room_.wait(lock, [&] { return next_ >= limit_ || HasRoom(); });
    --waiting_workers_;
    return TakeLocked();
  }

  // For the calling thread, which needs `awaited` prepared: -1 once it is, or else an item to
  // prepare itself meanwhile. Waits only when there is nothing it could take.
  int AwaitOrTake(int awaited) {
    std::unique_lock lock(mutex_);
    if (Item(awaited).done) return -1;
    if (next_ < limit_ && HasRoom()) return TakeLocked();
    awaited_ = awaited;
    prepared_.wait(lock, [&] { return Item(awaited).done; });
    awaited_ = -1;
    return -1;
  }

  void Done(int item, std::exception_ptr failure) {
    bool wake_caller = false;
    bool wake_workers = false;
    {
      const std::lock_guard lock(mutex_);
      State& state = Item(item);
      state.done = true;
      // Nothing after a failure is started: the run ends there.
      if (failure && item + 1 < limit_) {
        limit_ = item + 1;
        wake_workers = waiting_workers_ > 0;
      }
      state.failure = std::move(failure);
      wake_caller = awaited_ == item;
    }
    if (wake_caller) prepared_.notify_one();
    if (wake_workers) room_.notify_all();
  }

  // Read by the calling thread once `item` is done.
  std::exception_ptr FailureOf(int item) {
    const std::lock_guard lock(mutex_);
    return Item(item).failure;
  }

  void Finished(int item) {
    bool wake = false;
    {
      const std::lock_guard lock(mutex_);
      finished_ = item + 1;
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
  bool Begun(int item) { return Item(item).begun; }

 private:
  struct State {
    bool begun = false;
    bool done = false;
    std::exception_ptr failure;
  };

  State& Item(int item) { return state_[static_cast<std::size_t>(item)]; }
  std::int64_t Size(int item) const { return sizes_[static_cast<std::size_t>(item)]; }
  bool HasRoom() const {
    const int ahead = next_ - finished_;
    return ahead < items_ahead_ ||
           (ahead < small_items_ahead_ && pending_bytes_ + Size(next_) <= bytes_ahead_);
  }
  int TakeLocked() {
    if (next_ >= limit_) return -1;
    Item(next_).begun = true;
    pending_bytes_ += Size(next_);
    return next_++;
  }

  std::mutex mutex_;
  std::condition_variable room_;      // workers wait here for room in the window
  std::condition_variable prepared_;  // the calling thread waits here for `awaited_`
  const std::span<const std::int64_t> sizes_;
  const int items_ahead_;
  const int small_items_ahead_;
  const std::int64_t bytes_ahead_;
  int next_ = 0;
  int finished_ = 0;
  std::int64_t pending_bytes_ = 0;  // of the items taken and not finished
  int limit_;
  int waiting_workers_ = 0;
  int awaited_ = -1;
  std::vector<State> state_;
};

// Runs `prepare(item)` and keeps its failure for the item's turn.
void Prepare(Schedule& schedule, const std::function<void(int)>& prepare, int item) {
  std::exception_ptr raised;
  try {
    prepare(item);
  } catch (...) {
    raised = std::current_exception();
  }
  schedule.Done(item, std::move(raised));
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
                const std::function<void(int)>& prepare, const std::function<void(int)>& finish,
                const std::function<void(int)>& abandon) {
  const int count = static_cast<int>(sizes.size());
  if (threads <= 1 || count <= 1) {
    for (int i = 0; i < count; ++i) {
      prepare(i);
      finish(i);
    }
    return;
  }
  Schedule schedule(sizes, threads);
  std::exception_ptr failure;
  int failed = count;
  {
    // The calling thread is one of the `threads`: it prepares items too while it waits.
    std::vector<std::jthread> workers;
    for (int t = 1; t < std::min(threads, count); ++t) {
      workers.emplace_back([&] {
        for (int item = schedule.Take(); item >= 0; item = schedule.Take()) {
          Prepare(schedule, prepare, item);
        }
      });
    }
    for (int i = 0; i < count && !failure; ++i) {
      for (int item = schedule.AwaitOrTake(i); item >= 0; item = schedule.AwaitOrTake(i)) {
        Prepare(schedule, prepare, item);
      }
      failure = schedule.FailureOf(i);
      if (!failure) {
        try {
          finish(i);
          schedule.Finished(i);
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
    if (schedule.Begun(j)) abandon(j);
  }
  std::rethrow_exception(failure);
}

}  // namespace zip
