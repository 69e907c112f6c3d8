// Work spread over several threads whose results are taken up one by one, in order, on the
// calling thread: what the library does on many cores looks, from outside, as it does on one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace zip {

// The threads a call uses when its caller leaves the choice to it: one per processor, at most
// 8, and the calling thread, which takes up the items in order and works on items too while
// the next one to take up is not ready; a single processor, the calling thread alone.
int DefaultThreadCount();

// Where spreading work over threads starts to pay: from `total` bytes in all and `per_item`
// bytes an item on average. Below, starting threads and handing them items costs more than
// the threads win.
struct ThreadCutOff {
  std::int64_t total;
  std::int64_t per_item;
};

// Whether `bytes` of work in `items` items is worth spreading over threads.
bool WorthThreads(std::int64_t bytes, std::size_t items, ThreadCutOff cut_off);

// Runs `work(i)` for every item i, `sizes.size()` items of `sizes[i]` bytes each, on `threads`
// threads, the calling one among them, and `take_up(i)` on the calling thread, in order, once
// work(i) has ended: the item is then ready. What is claimed for work and not yet taken up stays
// bounded: up to 2 * `threads` items of any size, and up to 16 * `threads` small ones while
// they come to at most `threads` MiB in all. The first failure in order (of work or take_up)
// ends the run: no item after it is claimed any more, every thread is joined, `abandon(j)` runs
// on the calling thread for each later item that had been claimed, last first, and the failure
// is raised. With one thread (or one item) every call is made on the calling thread in turn.
void RunInOrder(int threads, std::span<const std::int64_t> sizes,
                const std::function<void(int)>& work, const std::function<void(int)>& take_up,
                const std::function<void(int)>& abandon);

}  // namespace zip
