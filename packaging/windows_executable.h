// The machine a Windows executable is built for, as its PE header gives it: the product carries
// an application that must run where the product runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace packaging {

struct WindowsMachine {
  std::string_view name;
  std::uint16_t code;  // the PE header's machine field
};

inline constexpr WindowsMachine kWindowsMachines[] = {{"i386", 0x14C}, {"x86-64", 0x8664}};

// The machine of kWindowsMachines that has this name or code.
std::optional<WindowsMachine> WindowsMachineNamed(std::string_view name);
std::optional<WindowsMachine> WindowsMachineCoded(std::uint16_t code);

// The machine field of the executable whose file bytes are `image`; nothing for bytes without an
// MZ header and, where it points, a PE signature.
std::optional<std::uint16_t> MachineOfWindowsExecutable(std::span<const std::uint8_t> image);

}  // namespace packaging
