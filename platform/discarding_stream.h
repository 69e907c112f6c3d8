// A sink that takes every byte and keeps none: for reading data through to the end only to
// check it, as when an archive is tested rather than extracted.
#pragma once

#include "platform/stream.h"

namespace platform {

class TDiscardingStream : public TStream {
 public:
  std::size_t Read(void* /*buffer*/, std::size_t /*count*/) override { return 0; }
  std::size_t Write(const void* /*buffer*/, std::size_t count) override { return count; }
  std::int64_t Seek(std::int64_t /*offset*/, SeekOrigin /*origin*/) override { return 0; }
};

}  // namespace platform
