#include "launcher/progress_record.h"

#include <array>
#include <charconv>
#include <map>
#include <vector>

#include "launcher/installation_names.h"
#include "platform/exception.h"
#include "platform/in_use_retry.h"
#include "platform/temporary_file.h"

namespace launcher {

namespace {

// The first line names the format, so that a record of another kind is never taken for one.
constexpr std::string_view kHeading = "korvantel-launcher progress 1";
constexpr std::size_t kLongestRecord = 64 * 1024;
constexpr char kNone[] = "none";

constexpr std::array<std::pair<Progress, std::string_view>, 3> kProgressNames = {
    {{Progress::kInstalled, "installed"},
     {Progress::kRunning, "running"},
     {Progress::kSaved, "saved"}}};

std::string_view NameOf(Progress progress) {
  for (const auto& [value, name] : kProgressNames) {
    if (value == progress) return name;
  }
  return {};
}

std::optional<Progress> ProgressNamed(std::string_view name) {
  for (const auto& [value, known] : kProgressNames) {
    if (known == name) return value;
  }
  return std::nullopt;
}

std::string Describe(const std::optional<FileIdentity>& identity) {
  if (!identity) return kNone;
  return platform::Format("%lld %lld %08x", static_cast<long long>(identity->size),
                          static_cast<long long>(identity->modified),
                          static_cast<unsigned>(identity->crc32));
}

// Whitespace-separated numbers, all of them, in the given bases.
template <typename... Numbers>
bool ParseNumbers(std::string_view text, std::pair<Numbers*, int>... numbers) {
  bool whole = true;
  const auto next = [&text, &whole](auto* number, int base) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), *number, base);
    if (error != std::errc() || end == text.data()) whole = false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  };
  (next(numbers.first, numbers.second), ...);
  return whole && text.empty();
}

std::optional<std::optional<FileIdentity>> ParseIdentity(std::string_view text) {
  if (text == kNone) return std::optional<FileIdentity>();
  FileIdentity identity;
  if (!ParseNumbers(text, std::pair{&identity.size, 10}, std::pair{&identity.modified, 10},
                    std::pair{&identity.crc32, 16})) {
    return std::nullopt;
  }
  return std::optional<FileIdentity>(identity);
}

platform::Path RecordPath(const platform::Path& install_dir) {
  return install_dir + kProgressRecord;
}

}  // namespace

std::string Serialize(const ProgressRecord& record) {
  std::string text(kHeading);
  text += "\nstate=" + std::string(NameOf(record.progress));
  text += "\nfolder=" + record.launcher_dir.Utf8();
  if (record.application) {
    text += "\napplication=" + std::to_string(record.application->id) + " " +
            std::to_string(record.application->start);
  }
  text += "\ndictionary=" + Describe(record.dictionary);
  text += "\nprogram=" + Describe(record.program);
  text += "\n";
  return text;
}

std::optional<ProgressRecord> ParseProgressRecord(std::string_view text) {
  std::map<std::string_view, std::string_view> fields;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      if (line != kHeading) return std::nullopt;
      first = false;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  ProgressRecord record;
  const std::optional<Progress> progress = ProgressNamed(fields["state"]);
  const auto dictionary = ParseIdentity(fields["dictionary"]);
  const auto program = ParseIdentity(fields["program"]);
  if (!progress || !dictionary || !program || !fields.contains("folder")) return std::nullopt;
  record.progress = *progress;
  record.launcher_dir = platform::Path(std::string(fields["folder"]));
  record.dictionary = *dictionary;
  record.program = *program;
  if (fields.contains("application")) {
    platform::ProcessIdentity application;
    if (!ParseNumbers(fields["application"], std::pair{&application.id, 10},
                      std::pair{&application.start, 10})) {
      return std::nullopt;
    }
    record.application = application;
  }
  return record;
}

void WriteProgressRecord(const platform::Path& install_dir, const ProgressRecord& record) {
  const platform::Path path = RecordPath(install_dir);
  const std::string text = Serialize(record);
  platform::TemporaryFile written(path);
  if (!written.IsOpen()) {
    throw platform::EFCreateError(
        platform::Format(platform::kUnableToCreateFile, path.Utf8().c_str()));
  }
  if (written.File().Write(text.data(), text.size()).value_or(0) != text.size() ||
      !written.ReplaceTarget()) {
    throw platform::EWriteError(
        platform::Format(platform::kUnableToWriteToFile, path.Utf8().c_str()));
  }
}

std::optional<ProgressRecord> ReadProgressRecord(const platform::Path& install_dir) {
  platform::NativeFile file;
  platform::RetryWhileInUse([&] {
    file = platform::NativeFile::Open(RecordPath(install_dir), platform::FileAccess::kRead,
                                      platform::FileShare::kDenyWrite);
    return file.IsOpen();
  });
  if (!file.IsOpen()) return std::nullopt;
  std::vector<char> text(kLongestRecord);
  std::size_t length = 0;
  while (length < text.size()) {
    const std::optional<std::size_t> got = file.Read(text.data() + length, text.size() - length);
    if (!got) return std::nullopt;
    if (*got == 0) break;
    length += *got;
  }
  return ParseProgressRecord(std::string_view(text.data(), length));
}

}  // namespace launcher
