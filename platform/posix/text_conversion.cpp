// The host's paths are its own bytes, and UTF-8 its code page: text passes unchanged, and every
// program can name every path.
#include "platform/native.h"

namespace platform {

Path PathFromCodePage(std::string_view text) { return Path(std::string(text)); }

std::optional<std::string> CodePageText(const Path& path) { return path.Utf8(); }

std::optional<Path> PathForCodePagePrograms(const Path& path) { return path; }

}  // namespace platform
