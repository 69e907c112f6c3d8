// The version that a Windows program's version information carries: four numbers, each of 16
// bits, shown joined by dots (1.2.3.4).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace packaging {

using FileVersion = std::array<std::uint16_t, 4>;

// The version written `text` ("1.2.3.4": four numbers from 0 to 65535, decimal digits only,
// joined by dots); raises EPackagingError naming the text for anything else.
FileVersion ParseFileVersion(std::string_view text);

// "1.2.3.4".
std::string FileVersionText(const FileVersion& version);

}  // namespace packaging
