// Work spread over several threads whose results are taken up one by one, in order, on the
// calling thread: what the library does on many cores looks, from outside, as it does on one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zip {

// The threads a call uses when its caller leaves the choice to it: one per processor, at most 8.
int DefaultThreadCount();

// Whether `bytes` of work in `items` items is worth spreading over threads. Handing an item to
// another thread costs about as much as a few kilobytes of deflate; a dictionary of small
// files (296 files of 1 KB) packed and extracted more slowly on two threads than on one.
bool WorthThreads(std::int64_t bytes, std::size_t items);

// Runs `prepare(i)` for every i in [0, count) on up to `threads` worker threads, at most
// 2 * `threads` items ahead of the one being finished, and `finish(i)` on the calling thread in
// order once prepare(i) is done. The first failure in order (of prepare or finish) ends the run:
// no item after it is prepared any more, every thread is joined, `abandon(j)` runs on the calling
// thread for each later item whose prepare had begun, last first, and the failure is raised.
// With one thread (or one item) every call is made on the calling thread in turn.
void RunInOrder(int count, int threads, const std::function<void(int)>& prepare,
                const std::function<void(int)>& finish, const std::function<void(int)>& abandon);

}  // namespace zip
