#include "launcher/bundle_routines.h"

#include <memory>
#include <vector>

#include "platform/exception.h"
#include "platform/file_stream.h"
#include "platform/native.h"
#include "platform/path.h"
#include "platform/temporary_file.h"
#include "zip/unzipper.h"
#include "zip/zipper.h"

namespace launcher {

namespace {

[[noreturn]] void FailToCreate(const platform::Path& archive) {
  throw platform::EFCreateError(
      platform::Format(platform::kUnableToCreateFile, archive.Utf8().c_str()));
}

}  // namespace

void SaveResourceToFile(const resources::ResourceRegistry& registry,
                        const std::string& resource_name, const platform::Path& file_name) {
  const resources::Resource* resource = registry.Find(resource_name);
  if (resource == nullptr) throw resources::EResNotFound(resource_name);
  platform::TFileStream file(file_name, platform::FileMode::kCreate);
  file.WriteBuffer(resource->Value().data(), resource->Value().size());
}

void ExtractArchive(const platform::Path& archive, const platform::Path& target,
                    std::int32_t mode) {
  if (target.Empty()) throw platform::EInOutError(platform::kCannotCreateEmptyDirectory);
  zip::OutputNameOverride.clear();
  platform::Path working = target;
  // The one output name is a stored name's stand-in: in the code page, as those are.
  if (mode != 0) {
    const std::optional<std::string> name = platform::CodePageText(working.Name());
    if (!name) {
      throw platform::EConvertError(
          platform::Format(platform::kNotInCodePage, target.Utf8().c_str()));
    }
    zip::OutputNameOverride = *name;
  }
  // Only a backslash counts as the final separator here, so "dir/" becomes "dir/\".
  if (zip::OutputNameOverride.empty() && working.Utf8().back() != '\\') working += "\\";
  zip::TUnZipper reader;
  reader.SetFileName(archive);
  reader.SetOutputFolder(working.Folder());
  reader.ExtractAll();
}

FolderPack::FolderPack(const platform::Path& folder) {
  // The writer's own search for a disk file passes over system files: those few go in as
  // streams, opened here, with their modification time.
  constexpr std::uint32_t kNotAPlainFile =
      platform::kAttrDirectory | platform::kAttrSymLink | platform::kAttrVolumeId;
  for (const platform::FileInfo& found : platform::ListFolder(folder + "*")) {
    // Only the files themselves: a subfolder's content or a link's target is not the user's.
    if ((found.attributes & kNotAPlainFile) != 0) continue;
    const platform::Path file = folder + found.name;
    // The archive stores names in the code page: a name it cannot spell is never stored under
    // "?" in its place.
    const std::optional<std::string> name = platform::CodePageText(found.name);
    if (!name) {
      throw platform::EConvertError(
          platform::Format("The file \"%s\" has a name that the system code page cannot spell, "
                           "so it cannot be saved in an archive; rename it",
                           file.Utf8().c_str()));
    }
    if ((found.attributes & platform::kAttrSystem) != 0) {
      system_files_.push_back(
          std::make_unique<platform::TFileStream>(file, platform::FileMode::kOpenRead));
      writer_.Entries().AddStream(*system_files_.back(), *name).SetDateTime(found.last_write);
      continue;
    }
    // Opened by the writer one at a time, so that no limit on open files bounds a dictionary;
    // each keeps its modification time.
    writer_.Entries().AddDiskFile(file).SetArchiveFileName(*name);
  }
}

void FolderPack::WriteTo(platform::TemporaryFile& archive) {
  archive.Close();  // the writer opens it again by name
  writer_.SetFileName(archive.OwnPath());
  writer_.WriteArchive();
}

void PackFolder(const platform::Path& folder, const platform::Path& archive) {
  FolderPack pack(folder);
  if (pack.Empty()) return;
  // The new archive goes beside the old one and replaces it in one step once complete, so a
  // failure never costs the user the dictionary they had.
  platform::TemporaryFile partial(archive);
  if (!partial.IsOpen()) FailToCreate(archive);
  pack.WriteTo(partial);
  if (!partial.ReplaceTarget()) FailToCreate(archive);
}

}  // namespace launcher
