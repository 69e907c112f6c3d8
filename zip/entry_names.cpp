#include "zip/entry_names.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace zip {

namespace {

bool IsParentSegment(std::string_view segment) {
  return std::ranges::count(segment, '.') >= 2 &&
         segment.find_first_not_of(". ") == std::string_view::npos;
}

bool IsDeviceName(std::string_view segment) {
  // The system looks only at what stands before the first dot, without trailing spaces.
  std::string_view base = segment.substr(0, segment.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (platform::EqualIgnoringAsciiCase(base, device)) return true;
  }
  if (base.size() != 4) return false;
  const std::string_view prefix = base.substr(0, 3);
  if (!platform::EqualIgnoringAsciiCase(prefix, "COM") &&
      !platform::EqualIgnoringAsciiCase(prefix, "LPT")) {
    return false;
  }
  // "1" to "9", and the code page's superscript one, two and three.
  return std::string_view("123456789\xB9\xB2\xB3").find(base[3]) != std::string_view::npos;
}

// True when a segment of `name`, split at any of `separators`, is one `is_kind` accepts.
template <typename Predicate>
bool AnySegment(std::string_view name, std::string_view separators, Predicate is_kind) {
  while (true) {
    const std::size_t end = name.find_first_of(separators);
    if (is_kind(name.substr(0, end))) return true;
    if (end == std::string_view::npos) return false;
    name.remove_prefix(end + 1);
  }
}

}  // namespace

bool HasDeviceSegment(std::string_view name) { return AnySegment(name, "/\\:", IsDeviceName); }

bool HasParentSegment(std::string_view name) { return AnySegment(name, "/\\", IsParentSegment); }

}  // namespace zip
