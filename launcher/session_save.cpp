#include "launcher/session_save.h"

#include <functional>
#include <memory>

#include "launcher/bundle_routines.h"
#include "launcher/installation_names.h"
#include "launcher/text_encoding.h"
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

std::string AsideName(const std::string& file_name, Aside why, int copy) {
  const std::size_t dot = file_name.rfind('.');
  const std::string stem = file_name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : file_name.substr(dot);
  const platform::TDateTime now = platform::LocalTimeNow();
  const platform::CalendarDate date = platform::DecodeDate(now);
  const platform::TimeOfDay time = platform::DecodeTime(now);
  std::string name = platform::Format("%s (%s %04d-%02d-%02d %02d-%02d-%02d", stem.c_str(),
                                      why == Aside::kUnsaved ? "unsaved" : "conflict", date.year,
                                      date.month, date.day, time.hour, time.minute, time.second);
  if (copy > 1) name += " " + std::to_string(copy);
  return name + ")" + extension;
}

// One of the session's files, produced into a temporary file and put where it can go.
class FileSave {
 public:
  using Producer = std::function<void(platform::TemporaryFile& staged)>;

  FileSave(SaveOutcome& outcome, const Session& session, const std::string& spare_dir,
           std::string file_name, std::optional<FileIdentity> at_start, Producer produce)
      : outcome_(outcome),
        session_(session),
        spare_dir_(spare_dir),
        file_name_(std::move(file_name)),
        at_start_(at_start),
        produce_(std::move(produce)) {}

  // The user's own folder first; where it takes no new file, the spare one, for a copy.
  void Run(const std::string& kept_in) {
    std::string reason;
    for (const std::string* folder : {&session_.launcher_dir, &spare_dir_}) {
      if (folder == &spare_dir_ && spare_dir_ == session_.launcher_dir) break;
      try {
        const std::string target = *folder + file_name_;
        platform::TemporaryFile staged(ToSystemCodePage(target),
                                       platform::Encoding::kSystemCodePage);
        if (!staged.IsOpen()) {
          throw platform::EFCreateError(
              platform::Format(platform::kUnableToCreateFile, staged.Target().c_str()));
        }
        produce_(staged);
        if (folder == &session_.launcher_dir) {
          Place(staged, target);
        } else {
          KeepAside(staged, *folder, Aside::kUnsaved,
                    platform::Format("\"%s\" could not be written in its folder (%s)",
                                     (session_.launcher_dir + file_name_).c_str(), reason.c_str()));
        }
        return;
      } catch (const platform::Exception& failure) {
        reason = failure.Message();
      }
    }
    Kept(kept_in, reason);
  }

  // The work stays where it is, in the installation, for the next start to save.
  void Kept(const std::string& kept_in, const std::string& reason) {
    outcome_.in_place = false;
    outcome_.kept_in_installation = true;
    outcome_.notes.push_back(
        platform::Format("This session's %s could not be saved (%s): it stays in \"%s\", and "
                         "the next start saves it.",
                         file_name_.c_str(), reason.c_str(), kept_in.c_str()));
  }

 private:
  void Place(platform::TemporaryFile& staged, const std::string& target) {
    std::optional<FileIdentity> now;
    try {
      now = CurrentIdentity(target);
    } catch (const platform::Exception&) {
      KeepAside(staged, session_.launcher_dir, Aside::kUnsaved,
                platform::Format("\"%s\" could not be read", target.c_str()));
      return;
    }
    // An earlier attempt at this very session may have got as far as this.
    const std::optional<FileIdentity> staged_identity = CurrentIdentity(ToUtf8(staged.Path()));
    if (now && staged_identity && staged_identity->SameBytes(*now)) return;
    if (now != at_start_) {
      KeepAside(staged, session_.launcher_dir, Aside::kConflict,
                platform::Format("\"%s\" was changed by another program during the session and "
                                 "is left as that program made it",
                                 target.c_str()));
      return;
    }
    const std::optional<platform::FileInfo> info =
        platform::QueryFile(target, platform::Encoding::kUtf8);
    if (info && (info->attributes & platform::kAttrReadOnly) != 0) {
      KeepAside(staged, session_.launcher_dir, Aside::kUnsaved,
                platform::Format("\"%s\" is read-only", target.c_str()));
      return;
    }
    if (staged.ReplaceTarget()) return;
    const bool held = platform::LastRefusalMayPass();
    KeepAside(staged, session_.launcher_dir, Aside::kUnsaved,
              platform::Format("\"%s\" could not be replaced (%s)", target.c_str(),
                               held ? "another program holds it" : "the system refused"));
  }

  // The staged file stays in `folder` under a name of its own; raises when it cannot.
  void KeepAside(platform::TemporaryFile& staged, const std::string& folder, Aside why,
                 const std::string& what_happened) {
    outcome_.in_place = false;
    for (int copy = 1; copy <= kMostCopiesASecond; ++copy) {
      const std::string aside = folder + AsideName(file_name_, why, copy);
      if (platform::QueryFile(aside, platform::Encoding::kUtf8)) continue;
      if (!staged.KeepAs(ToSystemCodePage(aside))) break;
      outcome_.notes.push_back(what_happened + "; this session's " + file_name_ + " is in \"" +
                               aside + "\"" +
                               (why == Aside::kConflict ? ": compare the two and keep the one "
                                                          "you want as \"" +
                                                              file_name_ + "\"."
                                                        : "."));
      return;
    }
    throw platform::EFCreateError(platform::Format("No copy of \"%s\" could be written in \"%s\"",
                                                   file_name_.c_str(), folder.c_str()));
  }

  SaveOutcome& outcome_;
  const Session& session_;
  const std::string& spare_dir_;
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

SaveOutcome SaveSession(const Session& session, const std::string& spare_dir) {
  SaveOutcome outcome;
  const std::string program = session.install_dir + kProgram;
  if (platform::FileIsPresent(program, platform::Encoding::kUtf8)) {
    FileSave(
        outcome, session, spare_dir, kProgram, session.program,
        [&program](platform::TemporaryFile& staged) { platform::CopyFileInto(program, staged); })
        .Run(program);
  }
  if (session.dictionary) {
    const std::string folder = session.install_dir + kDictionaryFolder;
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
