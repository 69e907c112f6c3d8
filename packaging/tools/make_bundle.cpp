// make_bundle demo|full|small APPLICATION OUTPUT: writes a bundle-shaped archive around
// APPLICATION, at the scale named.
#include <cstdio>
#include <string_view>
#include <utility>

#include "packaging/bundle_layout.h"
#include "platform/exception.h"

namespace {

// The scale names accepted on the command line, each paired with a scale from bundle_layout.h.
constexpr std::pair<std::string_view, const packaging::BundleScale*> kScales[] = {
    {"demo", &packaging::kDemoScale},
    {"full", &packaging::kFullScale},
    {"small", &packaging::kSmallScale}};

// An exact, case-sensitive match; nullptr for an unknown name.
const packaging::BundleScale* ScaleNamed(std::string_view name) {
  for (const auto& [known, scale] : kScales) {
    if (known == name) return scale;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // argc is checked first, so argv[1] is read only when all three arguments are present; a wrong
  // count and an unknown scale both print the usage.
  const packaging::BundleScale* scale = argc == 4 ? ScaleNamed(argv[1]) : nullptr;
  if (scale == nullptr) {
    std::fprintf(stderr, "usage: make_bundle demo|full|small APPLICATION OUTPUT\n");
    return 2;
  }
  try {
    packaging::WriteBundle(platform::Path(argv[2]), platform::Path(argv[3]), *scale);
  } catch (const platform::Exception& e) {
    // Platform exceptions are reported with their class name and message; any other exception is
    // not caught here.
    std::fprintf(stderr, "make_bundle: %s: %s\n", e.ClassName().c_str(), e.what());
    return 1;
  }
  return 0;
}
