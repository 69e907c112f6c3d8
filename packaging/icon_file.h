// The packager's icon, checked before the resource compiler builds it in: windres takes a file
// that is no icon with a message that names no file, and builds an image that lies outside the
// file in as whatever bytes it finds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace packaging {

// What keeps the bytes of an .ico file from being the product's icon, said as the end of a
// sentence about the file ("it holds no image"); nothing for a usable icon. A usable icon has
// an icon header and a directory of at least one image, and each image lies whole in the file
// after the directory and is a PNG or a device-independent bitmap.
std::optional<std::string> IconFault(std::span<const std::uint8_t> icon);

}  // namespace packaging
