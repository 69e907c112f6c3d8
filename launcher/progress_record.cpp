/*
 * Turns a ProgressRecord into line-based text and back, and keeps that text in the installation
 * folder. Serialize writes a fixed heading and one key=value line per field. ParseProgressRecord
 * checks the heading and collects the lines in a map before converting any value, so one bad value
 * refuses the whole record. Writing stages the text in a temporary file, and reading caps the text
 * at kLongestRecord bytes.
 */
#include "launcher/progress_record.h"

#include <array>
#include <charconv>
#include <map>
#include <vector>

#include "launcher/installation_names.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/in_use_retry.h"
#include "platform/temporary_file.h"

namespace launcher {

namespace {

// The first line names the format, so that a record of another kind is never taken for one.
constexpr std::string_view kHeading = "korvantel-launcher progress 2";
// A longer file is read only this far; if the cut falls mid-line, the text lacks its closing break
// and is refused.
constexpr std::size_t kLongestRecord = 64 * 1024;
// Marks an absent file, so it is told apart from an empty one.
constexpr char kNone[] = "none";
constexpr char kNotWhole[] = "\"%s\" is not a whole progress record";

// Both lookups search this one table; a value not listed here is written as an empty name, which
// reading refuses.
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

// A value on one line: "%", control characters and DEL as "%XX", every other byte as it is.
std::string Escaped(std::string_view text) {
  std::string line;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // For example "50%\n" becomes "50%25%0A"; "=" stays as it is, since lines are split at their
    // first "=" only.
    if (c == '%' || byte < 0x20 || byte == 0x7f) {
      line += platform::Format("%%%02X", byte);
    } else {
      line += c;
    }
  }
  return line;
}

std::optional<std::string> Unescaped(std::string_view line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      text += line[i];
      continue;
    }
    unsigned byte = 0;
    // A "%" needs two characters after it, so "ab%4" is refused.
    if (line.size() - i < 3) return std::nullopt;
    const auto [end, error] = std::from_chars(line.data() + i + 1, line.data() + i + 3, byte, 16);
    // Both characters must be hex digits: "%4G" stops after one and is refused.
    if (error != std::errc() || end != line.data() + i + 3) return std::nullopt;
    text += static_cast<char>(byte);
    i += 2;
  }
  return text;
}

std::string Describe(const std::optional<FileIdentity>& identity) {
  if (!identity) return kNone;
  // ParseIdentity expects two hex digits per digest byte after the space.
  return std::to_string(identity->size) + " " + HexText(identity->sha256);
}

// Whitespace-separated numbers, all of them, in the given bases.
template <typename... Numbers>
bool ParseNumbers(std::string_view text, std::pair<Numbers*, int>... numbers) {
  // Spaces before each number are skipped, but none after the last: for two numbers "12 34"
  // passes, while "12 34 " and "12" fail.
  bool whole = true;
  const auto next = [&text, &whole](auto* number, int base) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), *number, base);
    // On failure end stays at the start, so nothing is consumed.
    if (error != std::errc() || end == text.data()) whole = false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  };
  (next(numbers.first, numbers.second), ...);
  return whole && text.empty();
}

std::optional<std::optional<FileIdentity>> ParseIdentity(std::string_view text) {
  // Gives an inner nothing for "none" and an outer nothing for malformed text, so an absent file
  // and a bad line stay distinct.
  if (text == kNone) return std::optional<FileIdentity>();
  FileIdentity identity;
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos ||
      !ParseNumbers(text.substr(0, space), std::pair{&identity.size, 10})) {
    return std::nullopt;
  }
  const std::string_view digest = text.substr(space + 1);
  if (digest.size() != 2 * identity.sha256.size()) return std::nullopt;
  for (std::size_t i = 0; i < identity.sha256.size(); ++i) {
    const auto [end, error] =
        std::from_chars(digest.data() + 2 * i, digest.data() + 2 * i + 2, identity.sha256[i], 16);
    if (error != std::errc() || end != digest.data() + 2 * i + 2) return std::nullopt;
  }
  return std::optional<FileIdentity>(identity);
}

platform::Path RecordPath(const platform::Path& install_dir) {
  // install_dir ends with a delimiter, so joining the two names the file inside it.
  return install_dir + kProgressRecord;
}

}  // namespace

std::string Serialize(const ProgressRecord& record) {
  std::string text(kHeading);
  text += "\nstate=" + std::string(NameOf(record.progress));
  text += "\nfolder=" + Escaped(record.launcher_dir.Utf8());
  if (record.application) {
    text += "\napplication=" + std::to_string(record.application->id) + " " +
            std::to_string(record.application->start);
  }
  // Left out when empty; a missing boot parses as empty, so the record reads back equal.
  if (!record.boot.empty()) text += "\nboot=" + Escaped(record.boot);
  text += "\ndictionary=" + Describe(record.dictionary);
  text += "\nprogram=" + Describe(record.program);
  for (const std::string& note : record.untold) text += "\nuntold=" + Escaped(note);
  text += "\n";
  return text;
}

std::optional<ProgressRecord> ParseProgressRecord(std::string_view text) {
  std::map<std::string_view, std::string_view> fields;
  ProgressRecord record;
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
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "untold") {
      std::optional<std::string> note = Unescaped(value);
      if (!note) return std::nullopt;
      record.untold.push_back(std::move(*note));
    } else if (!fields.emplace(key, value).second) {
      return std::nullopt;
    }
  }
  // Checked by presence, because an empty folder value would unescape without error; state,
  // dictionary and program already fail on the empty view that a missing key gives below.
  if (!fields.contains("folder")) return std::nullopt;
  // The map's views point into text, which outlives the map.
  const std::optional<Progress> progress = ProgressNamed(fields["state"]);
  const auto dictionary = ParseIdentity(fields["dictionary"]);
  const auto program = ParseIdentity(fields["program"]);
  const std::optional<std::string> folder = Unescaped(fields["folder"]);
  const std::optional<std::string> boot = Unescaped(fields["boot"]);
  if (!progress || !dictionary || !program || !folder || !boot) {
    return std::nullopt;
  }
  record.progress = *progress;
  record.launcher_dir = platform::Path(*folder);
  record.boot = *boot;
  record.dictionary = *dictionary;
  record.program = *program;
  if (fields.contains("application")) {
    platform::ProcessIdentity application;
    // Process id and start, both decimal, with nothing after them.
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
  // Staged beside the record, which stays whole until ReplaceTarget puts the new text over it.
  platform::TemporaryFile written(path);
  if (!written.IsOpen()) {
    throw platform::EFCreateError(
        platform::Format(platform::kUnableToCreateFile, path.Utf8().c_str()));
  }
  // A failed write counts as zero bytes, so it fails the size check just as a short write does.
  if (written.File().Write(text.data(), text.size()).value_or(0) != text.size() ||
      !written.ReplaceTarget()) {
    throw platform::EWriteError(
        platform::Format(platform::kUnableToWriteToFile, path.Utf8().c_str()));
  }
}

std::optional<ProgressRecord> ReadProgressRecord(const platform::Path& install_dir) {
  const platform::Path path = RecordPath(install_dir);
  if (!platform::QueryFile(path)) return std::nullopt;
  platform::NativeFile file =
      platform::OpenWhileInUse(path, platform::FileAccess::kRead, platform::FileShare::kDenyWrite);
  if (!file.IsOpen()) {
    throw platform::EFOpenError(platform::Format(platform::kUnableToOpenFile, path.Utf8().c_str()));
  }
  std::vector<char> text(kLongestRecord);
  std::size_t length = 0;
  // Short reads loop until end of file or a full buffer.
  while (length < text.size()) {
    const std::optional<std::size_t> got = file.Read(text.data() + length, text.size() - length);
    // A read failure is reported with the same message as a malformed record.
    if (!got) throw platform::EReadError(platform::Format(kNotWhole, path.Utf8().c_str()));
    if (*got == 0) break;
    length += *got;
  }
  std::optional<ProgressRecord> record = ParseProgressRecord(std::string_view(text.data(), length));
  if (!record) throw platform::EReadError(platform::Format(kNotWhole, path.Utf8().c_str()));
  return record;
}

}  // namespace launcher
