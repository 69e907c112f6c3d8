#include "zip/unzipper.h"

#include "platform/exception.h"
#include "platform/file_operations.h"
#include "platform/native.h"
#include "platform/path.h"
#include "zip/dos_datetime.h"
#include "zip/flag_scope.h"
#include "zip/inflater.h"
#include "zip/zip_error.h"

namespace zip {

std::string OutputNameOverride;

namespace {

// The output file of one entry, closed when this goes. Discard() also deletes it.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path)
      : stream_(std::make_unique<platform::TFileStream>(path, platform::FileMode::kCreate)) {}

  platform::TFileStream& Stream() { return *stream_; }

  void Discard() {
    const std::string path = stream_->FileName();
    stream_.reset();  // closed first: an open file cannot be deleted everywhere
    platform::DeleteFileEntry(path, platform::Encoding::kSystemCodePage);
  }

 private:
  std::unique_ptr<platform::TFileStream> stream_;
};

// Without an output folder the current folder is the output folder, so that no stored name is
// taken from a root.
std::string OutputFolderOf(const std::string& output_folder) {
  return platform::IncludeTrailingPathDelimiter(output_folder.empty() ? "." : output_folder);
}

// OutputNameOverride; else the file part of a name that holds a ":" (so that no drive is taken
// over); else the stored name.
std::string OutputNameOf(const std::string& name) {
  if (!OutputNameOverride.empty()) return OutputNameOverride;
  if (platform::PosOfColon(name) != 0) return platform::ExtractFileName(name);
  return name;
}

}  // namespace

void TUnZipper::SetFileName(std::string file_name) {
  if (extracting_) throw EZipError(serrfilechange.text);
  file_name_ = std::move(file_name);
}

void TUnZipper::SetOutputFolder(std::string folder) {
  if (extracting_) throw EZipError(serrfilechange.text);
  output_folder_ = std::move(folder);
}

void TUnZipper::Clear() {
  file_names_.Clear();
  entries_.Clear();
}

std::unique_ptr<TDeCompressor> TUnZipper::MakeDecompressor(TZipFileEntry& /*entry*/,
                                                           std::uint16_t method,
                                                           platform::TStream& archive,
                                                           platform::TStream& output) {
  if (method != TInflater::kMethodCode) {
    throw EZipError(platform::Format(serrunsupportedcompressionformat.text, int{method}));
  }
  return std::make_unique<TInflater>(archive, output, buffer_size_);
}

void TUnZipper::ExtractAll() {
  const FlagScope extracting(extracting_);
  entries_.Clear();
  const bool every_entry = file_names_.Empty();
  platform::TFileStream archive(file_name_, platform::FileMode::kOpenRead);
  const std::vector<ArchiveMember> members = ReadArchiveMembers(archive, archive.FileName());
  for (const ArchiveMember& member : members) {
    TZipFileEntry& entry = entries_.Add();
    entry.SetHeaderOffset(static_cast<std::int32_t>(member.local_header_offset));
    entry.SetArchiveFileName(member.central_name);
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (every_entry || file_names_.IndexOf(members[i].central_name) >= 0) {
      ExtractMember(archive, members[i], static_cast<int>(i));
    }
  }
}

void TUnZipper::ExtractMember(platform::TStream& archive, const ArchiveMember& member, int index) {
  TZipFileEntry& entry = entries_.EntryAt(index);
  entry.SetArchiveFileName(member.name);
  entry.SetDiskFileName(member.name);
  entry.SetSize(static_cast<std::int32_t>(member.uncompressed_size));
  const platform::TDateTime modified = UnpackDosDateTime(member.stamp.date, member.stamp.time);
  entry.SetDateTime(modified);

  const std::string folder = OutputFolderOf(output_folder_);
  if (member.IsFolder()) {
    platform::CreateFolderWalk(folder + member.name);
    return;
  }
  const std::string path = folder + OutputNameOf(member.name);
  // A folder that cannot be created shows when the file cannot be.
  platform::ForceDirectories(platform::ExtractFilePath(path));
  OutputFile output(path);
  if (on_entry_start_) on_entry_start_(*this, path);
  bool bytes_judged = member.method == kMethodStored;
  try {
    ExpandMember(archive, file_name_, member, output.Stream(),
                 [&](std::uint16_t method, platform::TStream& data, platform::TStream& sink) {
                   std::unique_ptr<TDeCompressor> decompressor =
                       MakeDecompressor(entry, method, data, sink);
                   decompressor->SetProgressStep(progress_step_);
                   decompressor->SetOnProgress(on_progress_);
                   bytes_judged = true;
                   return decompressor;
                 });
  } catch (const EZipError&) {
    // Bytes refused for their size or CRC-32 go; an unknown method leaves its empty file.
    if (bytes_judged) output.Discard();
    throw;
  }
  // The entry's own time, so that what a user's archive held survives a round trip.
  output.Stream().SetLastWriteTime(modified);
}

}  // namespace zip
