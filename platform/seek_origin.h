// Where a seek counts its offset from, shared by streams and the files under them.
#pragma once

namespace platform {

enum class SeekOrigin { kBeginning, kCurrent, kEnd };

}  // namespace platform
