// write_resource_script OUTPUT icon=FILE manifest=FILE version=1.2.3.4 product=TEXT
//   company=TEXT description=TEXT copyright=TEXT file=NAME
// The build's step from the packager's choices to the product's resource script (OUTPUT, for
// windres): the icon must be an icon file, the version four numbers, each text UTF-8 of one
// line. Prints one line of what the product carries and exits with 0, or the fault on the
// standard error and exits with 1.
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "packaging/icon_file.h"
#include "packaging/packaging_error.h"
#include "packaging/resource_script.h"
#include "platform/exception.h"
#include "platform/file_stream.h"

namespace {

constexpr const char* kKeys[] = {"icon",    "manifest",    "version",   "product",
                                 "company", "description", "copyright", "file"};

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  platform::TFileStream file(platform::Path(path), platform::FileMode::kOpenRead);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
  file.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

// The choices as key=value arguments, each key of kKeys once; nothing for anything else.
std::optional<std::map<std::string, std::string>> Choices(int argc, char** argv) {
  std::map<std::string, std::string> choices;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) return std::nullopt;
    if (!choices.emplace(argument.substr(0, equals), argument.substr(equals + 1)).second) {
      return std::nullopt;
    }
  }
  for (const char* key : kKeys) {
    if (choices.count(key) == 0) return std::nullopt;
  }
  if (choices.size() != std::size(kKeys)) return std::nullopt;
  return choices;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::map<std::string, std::string>> choices = Choices(argc, argv);
  if (argc < 2 || !choices) {
    std::cerr << "usage: write_resource_script OUTPUT icon=FILE manifest=FILE version=1.2.3.4 "
                 "product=TEXT company=TEXT description=TEXT copyright=TEXT file=NAME\n";
    return 2;
  }
  const std::map<std::string, std::string>& c = *choices;
  try {
    const std::vector<std::uint8_t> icon = ReadFile(c.at("icon"));
    if (const std::optional<std::string> fault = packaging::IconFault(icon)) {
      throw packaging::EPackagingError("The icon " + c.at("icon") +
                                       " cannot be built into the launcher: " + *fault);
    }
    const packaging::ProductResources resources = {
        c.at("icon"),      c.at("manifest"), packaging::ParseFileVersion(c.at("version")),
        c.at("product"),   c.at("company"),  c.at("description"),
        c.at("copyright"), c.at("file")};
    const std::string script = packaging::ResourceScript(resources);
    platform::TFileStream(platform::Path(argv[1]), platform::FileMode::kCreate)
        .WriteBuffer(script.data(), script.size());
    std::cout << "The product carries the icon " << c.at("icon") << " and the version "
              << packaging::FileVersionText(resources.version) << " of \"" << c.at("product")
              << "\"\n";
  } catch (const platform::Exception& failure) {
    std::cerr << failure.Message() << '\n';
    return 1;
  }
  return 0;
}
