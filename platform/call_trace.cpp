#include "platform/call_trace.h"

#include <unwind.h>

namespace platform {

namespace {

struct Walk {
  std::size_t skip;
  std::size_t max_frames;
  std::vector<std::uintptr_t> trace;
};

_Unwind_Reason_Code TakeFrame(_Unwind_Context* context, void* argument) {
  Walk& walk = *static_cast<Walk*>(argument);
  const std::uintptr_t address = _Unwind_GetIP(context);
  // An outermost frame may give no return address: the walk is over.
  if (address == 0) return _URC_END_OF_STACK;
  if (walk.skip > 0) {
    --walk.skip;
  } else {
    walk.trace.push_back(address);
  }
  return walk.trace.size() < walk.max_frames ? _URC_NO_REASON : _URC_END_OF_STACK;
}

}  // namespace

[[gnu::noinline]] std::vector<std::uintptr_t> CaptureCallTrace(std::size_t skip,
                                                               std::size_t max_frames) {
  // The first frame the unwinder reports is CaptureCallTrace itself.
  Walk walk{skip + 1, max_frames, {}};
  if (max_frames > 0) _Unwind_Backtrace(TakeFrame, &walk);
  return walk.trace;
}

}  // namespace platform
