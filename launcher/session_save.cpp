#include "launcher/session_save.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "launcher/bundle_routines.h"
#include "launcher/installation_names.h"
#include "platform/copy_file.h"
#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/in_use_retry.h"
#include "platform/native.h"
#include "platform/path.h"
#include "platform/temporary_file.h"

namespace launcher {

namespace {

// Copies beside a user's file are named after it, with the reason and the time:
// "vevivur (unsaved 2026-12-12 21-30-05).zip", and " 2", " 3"... before the ")" while taken.
constexpr int kMostCopiesASecond = 99;

enum class Aside {
  kUnsaved,   // the session's file, which could not go in place
  kConflict,  // the session's file, beside another program's
  kPrevious,  // the user's file the save replaced, kept after a restart
};

const char* WordFor(Aside why) {
  switch (why) {
    case Aside::kUnsaved:
      return "unsaved";
    case Aside::kConflict:
      return "conflict";
    case Aside::kPrevious:
      return "before recovery";
  }
  return "";
}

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

// Whether `name` is that of a copy of the session's file kept aside.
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

// What the user's file is, at one try of putting the session's file in its place.
enum class Found {
  kSessions,  // the session's own bytes: already in place
  kUnreadable,
  kChanged,  // another program's bytes
  kReadOnly,
  kAsAtStart,  // to be replaced
  kAbsent,     // none, as at the start of the session
  kRemoved,    // none, though there was one at the start
};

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

  // In place in the user's folder; failing that, a copy in the spare folder; failing that, the
  // work stays where it is.
  void Run(const platform::Path& kept_in) {
    std::string reason = session_.folder_doubt;
    if (reason.empty()) {
      if (SaveInto(session_.launcher_dir, reason,
                   [this](platform::TemporaryFile& staged) { Place(staged); })) {
        return;
      }
      if (spare_dir_ == session_.launcher_dir) return Kept(kept_in, reason);
    }
    const std::string why_aside =
        session_.folder_doubt.empty()
            ? platform::Format("\"%s\" could not be written in its folder (%s)",
                               (session_.launcher_dir.Utf8() + file_name_).c_str(), reason.c_str())
            : session_.folder_doubt;
    if (!SaveInto(spare_dir_, reason, [&](platform::TemporaryFile& staged) {
          const std::optional<platform::Path> earlier_copy =
              session_.cut_short ? CopyHolding(spare_dir_, StagedIdentity(staged)) : std::nullopt;
          if (earlier_copy) return Note(*earlier_copy, Aside::kUnsaved, why_aside);
          KeepAside(staged, spare_dir_, Aside::kUnsaved, why_aside);
        })) {
      Kept(kept_in, reason);
    }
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
  // The file produced beside the user's in `folder` and put by `put`; false, with the reason,
  // when that fails.
  bool SaveInto(const platform::Path& folder, std::string& reason,
                const std::function<void(platform::TemporaryFile&)>& put) {
    try {
      const platform::Path target = folder + platform::Path(file_name_);
      platform::TemporaryFile staged(target);
      if (!staged.IsOpen()) {
        throw platform::EFCreateError(
            platform::Format(platform::kUnableToCreateFile, target.Utf8().c_str()));
      }
      produce_(staged);
      put(staged);
      return true;
    } catch (const platform::Exception& failure) {
      reason = failure.Message();
      return false;
    }
  }

  Found Look(const platform::Path& target, const FileIdentity& sessions) const {
    std::optional<FileIdentity> now;
    try {
      now = CurrentIdentity(target);
    } catch (const platform::Exception&) {
      return Found::kUnreadable;
    }
    if (!now) return at_start_ ? Found::kRemoved : Found::kAbsent;
    if (*now == sessions) return Found::kSessions;
    if (now != at_start_) return Found::kChanged;
    const std::optional<platform::FileInfo> info = platform::QueryFile(target);
    if (info && (info->attributes & platform::kAttrReadOnly) != 0) return Found::kReadOnly;
    return Found::kAsAtStart;
  }

  // The user's file is looked at again right before each try, so that a file another program
  // puts there while the save waits is never overwritten; where there is none, the session's
  // takes a free name only.
  void Place(platform::TemporaryFile& staged) {
    const platform::Path& target = staged.Target();
    const FileIdentity sessions = StagedIdentity(staged);
    const char* target_name = target.Utf8().c_str();
    const std::optional<platform::Path> earlier_copy =
        session_.cut_short ? CopyHolding(session_.launcher_dir, sessions) : std::nullopt;
    std::optional<platform::Path> previous;
    Found found = Found::kUnreadable;
    const bool done = platform::RetryWhileInUse([&] {
      found = Look(target, sessions);
      if (found == Found::kAsAtStart) {
        if (session_.after_restart && !previous) previous = KeepPrevious(target);
        return staged.PlaceBy([&target](const platform::Path& own) {
          return platform::ReplaceFileAtomically(own, target);
        });
      }
      if (found == Found::kAbsent || found == Found::kRemoved) {
        return staged.PlaceBy(
            [&target](const platform::Path& own) { return platform::RenameFile(own, target); });
      }
      return true;
    });
    const auto keep_aside = [&](Aside why, const std::string& what_happened) {
      if (earlier_copy) {
        Note(*earlier_copy, why, what_happened);
      } else {
        KeepAside(staged, session_.launcher_dir, why, what_happened);
      }
    };
    if (previous) {
      outcome_.notes.push_back(platform::Format(
          "The computer restarted while the application of an earlier start ran, so the files "
          "it left may not be whole: the %s you had before is kept in \"%s\".",
          file_name_.c_str(), previous->Utf8().c_str()));
    }
    if (!done) {
      const bool held = platform::LastRefusalMayPass();
      return keep_aside(Aside::kUnsaved,
                        platform::Format("\"%s\" could not be replaced (%s)", target_name,
                                         held ? "another program holds it" : "the system refused"));
    }
    switch (found) {
      case Found::kUnreadable:
        return keep_aside(Aside::kUnsaved,
                          platform::Format("\"%s\" could not be read", target_name));
      case Found::kChanged:
        return keep_aside(
            Aside::kConflict,
            platform::Format("\"%s\" was changed by another program during the session and is "
                             "left as that program made it",
                             target_name));
      case Found::kReadOnly:
        return keep_aside(Aside::kUnsaved, platform::Format("\"%s\" is read-only", target_name));
      case Found::kRemoved:
        outcome_.notes.push_back(
            platform::Format("\"%s\" was removed by another program during the session; this "
                             "session's %s is in its place.",
                             target_name, file_name_.c_str()));
        break;
      case Found::kSessions:
      case Found::kAsAtStart:
      case Found::kAbsent:
        break;
    }
    // Nothing the earlier copy holds is missing from the file in place now.
    if (earlier_copy) platform::RemoveFile(*earlier_copy);
  }

  // A copy of the user's file `target` beside it, before the save replaces it; raises when
  // none can be made, so that nothing is replaced.
  platform::Path KeepPrevious(const platform::Path& target) {
    for (int copy = 1; copy <= kMostCopiesASecond; ++copy) {
      const platform::Path aside =
          session_.launcher_dir + platform::Path(AsideName(file_name_, Aside::kPrevious, copy));
      if (platform::CopyFileContents(target, aside, platform::kCopyKeepTime)) return aside;
    }
    throw platform::EFCreateError(platform::Format("No copy of \"%s\" could be written in \"%s\"",
                                                   target.Utf8().c_str(),
                                                   session_.launcher_dir.Utf8().c_str()));
  }

  static FileIdentity StagedIdentity(const platform::TemporaryFile& staged) {
    const std::optional<FileIdentity> identity = CurrentIdentity(staged.OwnPath());
    if (!identity) {
      throw platform::EFOpenError(
          platform::Format(platform::kUnableToOpenFile, staged.OwnPath().Utf8().c_str()));
    }
    return *identity;
  }

  // A copy in `folder` that holds these very bytes: one that a run of this session kept aside
  // before it was cut short, without saying so. One that cannot be read is not counted.
  std::optional<platform::Path> CopyHolding(const platform::Path& folder,
                                            const FileIdentity& identity) {
    for (const platform::FileInfo& found : platform::ListFolder(folder + "*")) {
      if (!IsAsideName(found.name.Utf8(), file_name_) || found.size != identity.size) continue;
      const platform::Path copy = folder + found.name;
      try {
        if (CurrentIdentity(copy) == identity) return copy;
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
  std::size_t longest = 0;
  for (const Aside why : {Aside::kUnsaved, Aside::kConflict, Aside::kPrevious}) {
    longest = std::max(longest, AsideName(kDictionaryArchive, why, kMostCopiesASecond).size());
  }
  return longest;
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
    const platform::Path folder = DictionaryFolderIn(session.install_dir);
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
