#include "packaging/file_version.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "packaging/packaging_error.h"

namespace packaging {

namespace {

// One number of a version: from_chars takes no sign and no space before an unsigned number,
// so one that reads to its end is digits only.
bool ParseNumber(std::string_view text, std::uint16_t& number) {
  const char* end = text.data() + text.size();
  const std::from_chars_result parsed = std::from_chars(text.data(), end, number);
  return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

}  // namespace

FileVersion ParseFileVersion(std::string_view text) {
  std::vector<std::string_view> numbers;
  for (std::size_t start = 0;;) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    numbers.push_back(text.substr(start, dot - start));
    if (dot == text.size()) break;
    start = dot + 1;
  }
  FileVersion version{};
  bool valid = numbers.size() == version.size();
  for (std::size_t i = 0; valid && i < version.size(); ++i) {
    valid = ParseNumber(numbers[i], version[i]);
  }
  if (!valid) {
    throw EPackagingError("The version \"" + std::string(text) +
                          "\" cannot be built into the launcher: a version is four numbers from "
                          "0 to 65535 joined by dots, as 1.2.3.4");
  }
  return version;
}

std::string FileVersionText(const FileVersion& version) {
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
         std::to_string(version[2]) + "." + std::to_string(version[3]);
}

}  // namespace packaging
