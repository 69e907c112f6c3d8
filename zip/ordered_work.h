// Work spread over several threads whose results are taken up one by one, in order, on the
// calling thread: what the library does on many cores looks, from outside, as it does on one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace zip {

// The threads a call uses when its caller leaves the choice to it: one per processor, at most
// 8, and the calling thread, which finishes the items in order and prepares them too when it
// has nothing to finish; a single processor, the calling thread alone.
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

// Runs `prepare(i)` for every item i, `sizes.size()` items of `sizes[i]` bytes each, on
// `threads` threads, the calling one among them, and `finish(i)` on the calling thread in
// order once prepare(i) is done. What is prepared and not yet finished stays bounded: up to
// 2 * `threads` items of any size, and up to 16 * `threads` small ones while they come to at
// most `threads` MiB in all. The first failure in order (of prepare or finish) ends the run:
// no item after it is prepared any more, every thread is joined, `abandon(j)` runs on the
// calling thread for each later item whose prepare had begun, last first, and the failure is
// raised. With one thread (or one item) every call is made on the calling thread in turn.
void RunInOrder(int threads, std::span<const std::int64_t> sizes,
                const std::function<void(int)>& prepare, const std::function<void(int)>& finish,
                const std::function<void(int)>& abandon);

}  // namespace zip
