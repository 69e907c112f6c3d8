#include "zip/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zip {

namespace {

constexpr int kMostThreads = 8;

// What the workers and the calling thread share, under one mutex.
class Schedule {
 public:
  Schedule(int count, int window)
      : window_(window), limit_(count), state_(static_cast<std::size_t>(count)) {}

  // The next item for a worker; -1 when there is none left to start.
  int Take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return next_ >= limit_ || next_ < finished_ + window_; });
    if (next_ >= limit_) return -1;
    state_[static_cast<std::size_t>(next_)].begun = true;
    return next_++;
  }

  void Done(int item, std::exception_ptr failure) {
    {
      const std::lock_guard lock(mutex_);
      Item& state = state_[static_cast<std::size_t>(item)];
      state.done = true;
      state.failure = std::move(failure);
      // Nothing after a failure is started: the run ends there.
      if (state.failure) limit_ = std::min(limit_, item + 1);
    }
    changed_.notify_all();
  }

  // Waits until `item` is prepared; gives its failure, if any.
  std::exception_ptr AwaitPrepared(int item) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return state_[static_cast<std::size_t>(item)].done; });
    return state_[static_cast<std::size_t>(item)].failure;
  }

  void Finished(int item) {
    {
      const std::lock_guard lock(mutex_);
      finished_ = item + 1;
    }
    changed_.notify_all();
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      limit_ = 0;
    }
    changed_.notify_all();
  }

  // Read once every worker has been joined.
  bool Begun(int item) const { return state_[static_cast<std::size_t>(item)].begun; }

 private:
  struct Item {
    bool begun = false;
    bool done = false;
    std::exception_ptr failure;
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  const int window_;
  int next_ = 0;
  int finished_ = 0;
  int limit_;
  std::vector<Item> state_;
};

}  // namespace

bool WorthThreads(std::int64_t bytes, std::size_t items) {
  constexpr std::int64_t kLeastWork = 1 << 20;
  constexpr std::int64_t kLeastPerItem = 32 << 10;
  return items >= 2 && bytes >= kLeastWork &&
         bytes >= kLeastPerItem * static_cast<std::int64_t>(items);
}

int DefaultThreadCount() {
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(processors), 1, kMostThreads);
}

void RunInOrder(int count, int threads, const std::function<void(int)>& prepare,
                const std::function<void(int)>& finish, const std::function<void(int)>& abandon) {
  if (threads <= 1 || count <= 1) {
    for (int i = 0; i < count; ++i) {
      prepare(i);
      finish(i);
    }
    return;
  }
  Schedule schedule(count, 2 * threads);
  std::exception_ptr failure;
  int failed = count;
  {
    std::vector<std::jthread> workers;
    for (int t = 0; t < std::min(threads, count); ++t) {
      workers.emplace_back([&] {
        for (int item = schedule.Take(); item >= 0; item = schedule.Take()) {
          std::exception_ptr raised;
          try {
            prepare(item);
          } catch (...) {
            raised = std::current_exception();
          }
          schedule.Done(item, std::move(raised));
        }
      });
    }
    for (int i = 0; i < count && !failure; ++i) {
      failure = schedule.AwaitPrepared(i);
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
