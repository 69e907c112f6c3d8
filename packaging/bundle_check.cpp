/*
 * Verifies a packaged bundle by reading it the way the launcher reads it, collecting each problem
 * as a message rather than stopping at the first. CheckBundle opens the bundle, reads its member
 * list and expands every entry. The three entries the launcher opens are kept in memory, and the
 * rest are expanded into a discarding stream only to test their size and CRC-32. The kept copies
 * then feed the later checks: the application's machine type, and each nested archive read and
 * expanded in the same way, with the dictionary's flatness checked last. A summary is built only
 * when no fault was recorded.
 */
#include "packaging/bundle_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include "launcher/dictionary.h"
#include "launcher/installation_names.h"
#include "launcher/launch_error.h"
#include "platform/discarding_stream.h"
#include "platform/exception.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "zip/archive_members.h"
#include "zip/compression_methods.h"

namespace packaging {

namespace {

using launcher::kApplication;
using launcher::kDictionaryArchive;
using launcher::kStoredRuntimeArchive;

// What the launcher looks for at the bundle's root.
constexpr const char* kRequired[] = {kApplication, kStoredRuntimeArchive, kDictionaryArchive};

// The buffer size handed to the inflater factory for every member expanded here, in the bundle and
// in both nested archives alike.
constexpr std::uint32_t kInflateBufferSize = 16384;

using Faults = std::vector<std::string>;

// What an archive holds, for the summary.
struct Totals {
  std::size_t entries = 0;
  std::int64_t bytes = 0;
  std::int64_t compressed = 0;
};

// Sums the recorded sizes without expanding anything; the member count goes into `entries` by
// aggregate initialisation of the first field.
Totals TotalsOf(const std::vector<zip::ArchiveMember>& members) {
  Totals totals{members.size()};
  for (const zip::ArchiveMember& member : members) {
    totals.bytes += member.uncompressed_size;
    totals.compressed += member.data_size;
  }
  return totals;
}

// Turns the reader's refusal of an archive into one fault message and no members, so that a nested
// archive that cannot be read does not stop the checks of the rest.
std::optional<std::vector<zip::ArchiveMember>> ReadMembers(platform::TStream& archive,
                                                           const std::string& archive_name,
                                                           Faults& faults) {
  try {
    return zip::ReadArchiveMembers(archive, archive_name);
  } catch (const platform::Exception& failure) {
    faults.push_back(failure.Message());
    return std::nullopt;
  }
}

// Expands the member into `sink`, which verifies its size and CRC-32; gives whether it passed. A
// method that is not read is refused first, naming the member, which the reader's own refusal
// does not.
bool Verify(platform::TStream& archive, const std::string& archive_name,
            const zip::ArchiveMember& member, platform::TStream& sink, Faults& faults) {
  try {
    zip::RequireReadableMethod(member, archive_name);
    zip::ExpandMember(archive, archive_name, member, sink,
                      zip::InflaterFactory(kInflateBufferSize));
    return true;
  } catch (const platform::Exception& failure) {
    faults.push_back(failure.Message());
    return false;
  }
}

// An archive the bundle carries, read and verified whole; its members when it can be read.
std::optional<std::vector<zip::ArchiveMember>> CheckNestedArchive(platform::TStream& archive,
                                                                  const std::string& archive_name,
                                                                  Faults& faults) {
  // Each member gets its own discarding stream; a failing member adds its fault and the loop goes
  // on, so one bad entry does not hide the others.
  std::optional<std::vector<zip::ArchiveMember>> members =
      ReadMembers(archive, archive_name, faults);
  if (members) {
    for (const zip::ArchiveMember& member : *members) {
      platform::TDiscardingStream discarded;
      Verify(archive, archive_name, member, discarded, faults);
    }
  }
  return members;
}

// Adds nothing when the machine matches; a found code with no known name is still reported, as
// "unknown" together with its number in hexadecimal.
void CheckApplication(const platform::TMemoryStream& application, const std::string& bundle,
                      WindowsMachine machine, Faults& faults) {
  const std::optional<std::uint16_t> found = MachineOfWindowsExecutable(application.Bytes());
  if (!found) {
    faults.push_back(
        platform::Format("The bundle %s holds \"%s\", which is not a Windows executable",
                         bundle.c_str(), kApplication));
  } else if (*found != machine.code) {
    const std::optional<WindowsMachine> known = WindowsMachineCoded(*found);
    faults.push_back(platform::Format(
        "The bundle %s holds \"%s\" built for %s (machine 0x%X), and the product runs on %s "
        "(machine 0x%X)",
        bundle.c_str(), kApplication, known ? std::string(known->name).c_str() : "unknown",
        unsigned{*found}, std::string(machine.name).c_str(), unsigned{machine.code}));
  }
}

// For example, 167 entries holding 300000 bytes in all give "Yap.zip: 167 entries, 300000 bytes".
std::string Describe(const std::string& what, const Totals& totals) {
  return what + ": " + std::to_string(totals.entries) + " entries, " +
         std::to_string(totals.bytes) + " bytes";
}

}  // namespace

BundleCheck CheckBundle(const platform::Path& bundle_path, std::optional<WindowsMachine> machine) {
  const std::string& bundle = bundle_path.Utf8();  // as messages name it
  BundleCheck check;
  Faults& faults = check.faults;
  std::unique_ptr<platform::TFileStream> stream;
  // A bundle that cannot be opened, or whose member list cannot be read, gives that single fault
  // and no summary, because nothing further can be checked.
  try {
    stream = std::make_unique<platform::TFileStream>(bundle_path, platform::FileMode::kOpenRead);
  } catch (const platform::Exception& failure) {
    faults.push_back(failure.Message());
    return check;
  }
  const std::optional<std::vector<zip::ArchiveMember>> members =
      ReadMembers(*stream, bundle, faults);
  if (!members) return check;

  // The entries the launcher itself opens are kept in memory, the rest only verified.
  std::map<std::string, std::unique_ptr<platform::TMemoryStream>> kept;
  // Every entry is expanded once, whatever its name; only a required entry that passed its size
  // and CRC-32 check is kept, so a failing one is reported once and gets no further checks.
  for (const zip::ArchiveMember& member : *members) {
    if (std::find(std::begin(kRequired), std::end(kRequired), member.local_name) ==
        std::end(kRequired)) {
      platform::TDiscardingStream discarded;
      Verify(*stream, bundle, member, discarded, faults);
      continue;
    }
    auto bytes = std::make_unique<platform::TMemoryStream>();
    if (Verify(*stream, bundle, member, *bytes, faults)) kept[member.local_name] = std::move(bytes);
  }
  // Presence is judged from the member list, not from `kept`, so an entry that is there but fails
  // to expand is not reported as missing as well.
  for (const char* name : kRequired) {
    const bool present =
        std::any_of(members->begin(), members->end(),
                    [name](const zip::ArchiveMember& m) { return m.local_name == name; });
    if (!present) {
      faults.push_back(
          platform::Format("The bundle %s lacks \"%s\" at its root", bundle.c_str(), name));
    }
  }

  // The machine check needs both an application entry that passed and a given machine; with no
  // machine the application's bytes are not examined.
  if (kept.count(kApplication) != 0 && machine) {
    CheckApplication(*kept[kApplication], bundle, *machine, faults);
  }
  // Nested archives are named in messages as the entry of the bundle that they are.
  const auto nested_name = [&bundle](const char* name) {
    return std::string(name) + " in " + bundle;
  };
  // Each stays empty when its archive is missing, failed to expand, or could not be read as an
  // archive.
  std::optional<std::vector<zip::ArchiveMember>> runtime, dictionary;
  if (kept.count(kStoredRuntimeArchive) != 0) {
    runtime = CheckNestedArchive(*kept[kStoredRuntimeArchive], nested_name(kStoredRuntimeArchive),
                                 faults);
  }
  if (kept.count(kDictionaryArchive) != 0) {
    dictionary =
        CheckNestedArchive(*kept[kDictionaryArchive], nested_name(kDictionaryArchive), faults);
    // Flatness is judged only on a member list that was read; a refusal raises ELaunchError, which
    // becomes one more fault.
    if (dictionary) {
      try {
        launcher::RequireFlatDictionary(*dictionary, nested_name(kDictionaryArchive));
      } catch (const launcher::ELaunchError& failure) {
        faults.push_back(failure.Message());
      }
    }
  }

  // With no faults, every required entry was present, expanded and read as an archive, so both
  // `runtime` and `dictionary` hold member lists and may be dereferenced below.
  if (faults.empty()) {
    const Totals totals = TotalsOf(*members);
    // Only the bundle's own part reports the compressed total; the nested archives give their
    // entries and uncompressed bytes.
    check.summary = Describe("The bundle " + bundle, totals) + " (" +
                    std::to_string(totals.compressed) + " compressed); " +
                    Describe(kStoredRuntimeArchive, TotalsOf(*runtime)) + "; " +
                    Describe(kDictionaryArchive, TotalsOf(*dictionary));
  }
  return check;
}

}  // namespace packaging
