#include "launcher/dictionary.h"

#include "launcher/launch_error.h"
#include "platform/file_stream.h"

namespace launcher {

void RequireFlatDictionary(const std::vector<zip::ArchiveMember>& members,
                           const std::string& archive_name) {
  for (const zip::ArchiveMember& member : members) {
    for (const std::string* name : {&member.central_name, &member.name}) {
      if (name->find_first_of("/\\:") != std::string::npos) {
        throw ELaunchError(platform::Format(
            "The dictionary \"%s\" holds \"%s\", which is not a plain file at its root: a "
            "dictionary holds plain files only, and the rest would be lost when it is saved",
            archive_name.c_str(), name->c_str()));
      }
    }
  }
}

void RequireFlatDictionary(const std::string& archive) {
  platform::TFileStream stream(archive, platform::FileMode::kOpenRead);
  RequireFlatDictionary(zip::ReadArchiveMembers(stream, archive), archive);
}

}  // namespace launcher
