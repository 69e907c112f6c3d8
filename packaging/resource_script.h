// The product's own Windows resources, as the packager chose them, written as the resource
// script that windres compiles into the executable.
#pragma once

#include <string>

#include "packaging/file_version.h"

namespace packaging {

struct ProductResources {
  std::string icon;      // the .ico file of the icon "MAINICON"
  std::string manifest;  // the application manifest
  FileVersion version;
  // The texts of the version information; an empty company or copyright is left out.
  std::string product_name;
  std::string company;
  std::string description;
  std::string copyright;
  std::string file_name;  // the executable's own, as it is built
};

// The script, in UTF-8: the icon, the manifest and the version information (US English,
// Unicode). Raises EPackagingError naming the text when one of them is not UTF-8 or holds a
// control character, which a resource string cannot carry.
std::string ResourceScript(const ProductResources& resources);

}  // namespace packaging
