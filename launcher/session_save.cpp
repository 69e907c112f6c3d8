#include "launcher/session_save.h"

#include <functional>
#include <memory>

#include "launcher/bundle_routines.h"
#include "launcher/installation_names.h"
#include "platform/copy_file.h"
#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/native.h"
#include "platform/path.h"
#include "platform/temporary_file.h"

namespace launcher {

namespace {

// Copies beside a user's file are named after it, with the reason and the time:
// "vevivur (unsaved 2026-12-12 21-30-05).zip", and " 2", " 3"... before the ")" while taken.
constexpr int kMostCopiesASecond = 99;

enum class Aside { kUnsaved, kConflict };

const char* WordFor(Aside why) { return why == Aside::kUnsaved ? "unsaved" : "conflict"; }

struct NameParts {
  std::string stem;       // "vevivur"
  std::string extension;  // ".zip"
};

NameParts PartsOf(const std::string& file_name) {
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string::npos) return {file_name, ""};
  return {file_name.substr(0, dot), file_name.substr(dot)};
}

std::string AsideName(const std::string& file_name, Aside why, int copy) {
  const NameParts parts = PartsOf(file_name);
  const platform::TDateTime now = platform::LocalTimeNow();
  const platform::CalendarDate date = platform::DecodeDate(now);
  const platform::TimeOfDay time = platform::DecodeTime(now);
  std::string name =
      platform::Format("%s (%s %04d-%02d-%02d %02d-%02d-%02d", parts.stem.c_str(), WordFor(why),
                       date.year, date.month, date.day, time.hour, time.minute, time.second);
  if (copy > 1) name += platform::Format(" %d", copy);
  return name + ")" + parts.extension;
}

bool IsAsideName(const std::string& name, const std::string& file_name) {
  const NameParts parts = PartsOf(file_name);
  const std::string ending = ")" + parts.extension;
  if (name.size() < ending.size() ||
      name.compare(name.size() - ending.size(), ending.size(), ending) != 0) {
    return false;
  }
  for (const Aside why : {Aside::kUnsaved, Aside::kConflict}) {
    if (name.starts_with(parts.stem + " (" + WordFor(why) + " ")) return true;
  }
  return false;
}

// One of the session's files, produced into a temporary file and put where it can go.
class FileSave {
 public:
  using Producer = std::function<void(platform::TemporaryFile& staged)>;

  FileSave(SaveOutcome& outcome, const Session& session, const platform::Path& spare_dir,
           std::string file_name, std::optional<FileIdentity> at_start, Producer produce)
      : outcome_(outcome),
        session_(session),
        spare_dir_(spare_dir),
        file_name_(std::move(file_name)),
        at_start_(at_start),
        produce_(std::move(produce)) {}

  // The user's own folder first; where it takes no new file, the spare one, for a copy.
  void Run(const platform::Path& kept_in) {
    std::string reason;
    for (const platform::Path* folder : {&session_.launcher_dir, &spare_dir_}) {
      if (folder == &spare_dir_ && spare_dir_ == session_.launcher_dir) break;
      try {
        const platform::Path target = *folder + platform::Path(file_name_);
        platform::TemporaryFile staged(target);
        if (!staged.IsOpen()) {
          throw platform::EFCreateError(
              platform::Format(platform::kUnableToCreateFile, target.Utf8().c_str()));
        }
        produce_(staged);
        if (folder == &session_.launcher_dir) {
          Place(staged, target);
        } else {
          KeepAside(staged, *folder, Aside::kUnsaved,
                    platform::Format("\"%s\" could not be written in its folder (%s)",
                                     (session_.launcher_dir.Utf8() + file_name_).c_str(),
                                     reason.c_str()));
        }
        return;
      } catch (const platform::Exception& failure) {
        reason = failure.Message();
      }
    }
    Kept(kept_in, reason);
  }

  // The work stays where it is, in the installation, for the next start to save.
  void Kept(const platform::Path& kept_in, const std::string& reason) {
    outcome_.in_place = false;
    outcome_.kept_in_installation = true;
    outcome_.notes.push_back(
        platform::Format("This session's %s could not be saved (%s): it stays in \"%s\", and "
                         "the next start saves it.",
                         file_name_.c_str(), reason.c_str(), kept_in.Utf8().c_str()));
  }

 private:
  void Place(platform::TemporaryFile& staged, const platform::Path& target) {
    const std::optional<FileIdentity> staged_identity = CurrentIdentity(staged.OwnPath());
    if (!staged_identity) {
      throw platform::EFOpenError(
          platform::Format(platform::kUnableToOpenFile, staged.OwnPath().Utf8().c_str()));
    }
    const char* target_name = target.Utf8().c_str();
    // A run of this session cut short between keeping this very work aside and saying so.
    const std::optional<platform::Path> earlier_copy =
        session_.cut_short ? CopyHolding(*staged_identity) : std::nullopt;
    const auto keep_aside = [&](Aside why, const std::string& what_happened) {
      if (earlier_copy) {
        Note(*earlier_copy, why, what_happened);
      } else {
        KeepAside(staged, session_.launcher_dir, why, what_happened);
      }
    };
    std::optional<FileIdentity> now;
    try {
      now = CurrentIdentity(target);
    } catch (const platform::Exception&) {
      keep_aside(Aside::kUnsaved, platform::Format("\"%s\" could not be read", target_name));
      return;
    }
    if (now && staged_identity->SameBytes(*now)) return;  // already there
    if (now != at_start_) {
      keep_aside(Aside::kConflict,
                 platform::Format("\"%s\" was changed by another program during the session and "
                                  "is left as that program made it",
                                  target_name));
      return;
    }
    const std::optional<platform::FileInfo> info = platform::QueryFile(target);
    if (info && (info->attributes & platform::kAttrReadOnly) != 0) {
      keep_aside(Aside::kUnsaved, platform::Format("\"%s\" is read-only", target_name));
      return;
    }
    if (staged.ReplaceTarget()) {
      // Nothing the earlier copy holds is missing from the file in place now.
      if (earlier_copy) platform::RemoveFile(*earlier_copy);
      return;
    }
    const bool held = platform::LastRefusalMayPass();
    keep_aside(Aside::kUnsaved,
               platform::Format("\"%s\" could not be replaced (%s)", target_name,
                                held ? "another program holds it" : "the system refused"));
  }

  // A copy beside the user's file that holds these very bytes; one that cannot be read is not.
  std::optional<platform::Path> CopyHolding(const FileIdentity& identity) {
    for (const platform::FileInfo& found : platform::ListFolder(session_.launcher_dir + "*")) {
      if (!IsAsideName(found.name.Utf8(), file_name_) || found.size != identity.size) continue;
      const platform::Path copy = session_.launcher_dir + found.name;
      try {
        const std::optional<FileIdentity> held = CurrentIdentity(copy);
        if (held && held->SameBytes(identity)) return copy;
      } catch (const platform::Exception&) {
        // Another program holds it: it is not counted as this session's.
      }
    }
    return std::nullopt;
  }

  // The staged file stays in `folder` under a name of its own; raises when it cannot.
  void KeepAside(platform::TemporaryFile& staged, const platform::Path& folder, Aside why,
                 const std::string& what_happened) {
    for (int copy = 1; copy <= kMostCopiesASecond; ++copy) {
      const platform::Path aside = folder + platform::Path(AsideName(file_name_, why, copy));
      if (platform::QueryFile(aside)) continue;
      if (!staged.KeepAs(aside)) break;
      Note(aside, why, what_happened);
      return;
    }
    throw platform::EFCreateError(platform::Format("No copy of \"%s\" could be written in \"%s\"",
                                                   file_name_.c_str(), folder.Utf8().c_str()));
  }

  void Note(const platform::Path& copy, Aside why, const std::string& what_happened) {
    outcome_.in_place = false;
    std::string note =
        what_happened + "; this session's " + file_name_ + " is in \"" + copy.Utf8() + "\"";
    if (why == Aside::kConflict) {
      note += ": compare the two and keep the one you want as \"" + file_name_ + "\"";
    }
    outcome_.notes.push_back(note + ".");
  }

  SaveOutcome& outcome_;
  const Session& session_;
  const platform::Path& spare_dir_;
  std::string file_name_;
  std::optional<FileIdentity> at_start_;
  Producer produce_;
};

}  // namespace

std::size_t LongestSavedName() {
  return AsideName(kDictionaryArchive, Aside::kConflict, kMostCopiesASecond).size();
}

std::string SaveOutcome::Notes() const {
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "" : " ") + note;
  return text;
}

SaveOutcome SaveSession(const Session& session, const platform::Path& spare_dir) {
  SaveOutcome outcome;
  const platform::Path program = session.install_dir + kProgram;
  if (platform::FileIsPresent(program)) {
    FileSave(
        outcome, session, spare_dir, kProgram, session.program,
        [&program](platform::TemporaryFile& staged) { platform::CopyFileInto(program, staged); })
        .Run(program);
  }
  if (session.dictionary) {
    const platform::Path folder = session.install_dir + kDictionaryFolder;
    std::optional<FolderPack> pack;
    try {
      pack.emplace(folder);
    } catch (const platform::Exception& failure) {
      FileSave(outcome, session, spare_dir, kDictionaryArchive, session.dictionary, nullptr)
          .Kept(folder, failure.Message());
      return outcome;
    }
    if (!pack->Empty()) {
      FileSave(outcome, session, spare_dir, kDictionaryArchive, session.dictionary,
               [&pack](platform::TemporaryFile& staged) { pack->WriteTo(staged); })
          .Run(folder);
    }
  }
  return outcome;
}

}  // namespace launcher
