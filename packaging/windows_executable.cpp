#include "packaging/windows_executable.h"

#include <algorithm>

#include "zip/little_endian.h"

namespace packaging {

namespace {

// The MZ header's last field holds the offset of the PE signature, which the machine follows.
constexpr std::size_t kPeOffsetField = 0x3C;
constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"

}  // namespace

std::optional<WindowsMachine> WindowsMachineNamed(std::string_view name) {
  const auto* found = std::find_if(std::begin(kWindowsMachines), std::end(kWindowsMachines),
                                   [name](const WindowsMachine& m) { return m.name == name; });
  if (found == std::end(kWindowsMachines)) return std::nullopt;
  return *found;
}

std::optional<WindowsMachine> WindowsMachineCoded(std::uint16_t code) {
  const auto* found = std::find_if(std::begin(kWindowsMachines), std::end(kWindowsMachines),
                                   [code](const WindowsMachine& m) { return m.code == code; });
  if (found == std::end(kWindowsMachines)) return std::nullopt;
  return *found;
}

std::optional<std::uint16_t> MachineOfWindowsExecutable(std::span<const std::uint8_t> image) {
  if (image.size() < kPeOffsetField + 4 || image[0] != 'M' || image[1] != 'Z') return std::nullopt;
  // Compared in 64 bits, so that no offset can wrap round to a place inside the image.
  const std::uint64_t offset = zip::LoadU32(image, kPeOffsetField);
  if (offset + 6 > image.size()) return std::nullopt;
  const auto pe = static_cast<std::size_t>(offset);
  if (zip::LoadU32(image, pe) != kPeSignature) return std::nullopt;
  return zip::LoadU16(image, pe + 4);
}

}  // namespace packaging
