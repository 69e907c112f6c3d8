/*
 * Carries out the myzip command line. RunMyzip takes an optional thread limit off the front,
 * checks the command and its argument count, and dispatches to Extract, Create, List or Test, each
 * of which opens the archive through the library. Any platform::Exception raised below becomes its
 * message on the errors stream and the failure code, while bad usage prints the usage text
 * instead. List and Test read the members themselves through ReadArchiveMembers, and Test expands
 * each one into a discarding stream so that only its size and CRC-32 are checked.
 */
#include "zip/tools/myzip_command.h"

#include "platform/discarding_stream.h"
#include "platform/exception.h"
#include "platform/file_stream.h"
#include "platform/native.h"
#include "platform/path.h"
#include "zip/archive_members.h"
#include "zip/compression_methods.h"
#include "zip/records.h"
#include "zip/unzipper.h"
#include "zip/zipper.h"

namespace zip::tools {

namespace {

constexpr char kUsage[] =
    "usage: myzip x ARCHIVE FOLDER\n"
    "       myzip c ARCHIVE FILE...\n"
    "       myzip l ARCHIVE\n"
    "       myzip t ARCHIVE\n"
    "       -j N before the command: x and c on at most N threads\n";

void Extract(const std::string& archive, const std::string& folder, int threads) {
  // OutputNameOverride is shared by the whole process; clearing it keeps a value set elsewhere
  // from writing every file entry under one name.
  OutputNameOverride.clear();
  TUnZipper reader;
  reader.SetFileName(platform::Path(archive));
  reader.SetOutputFolder(platform::Path(folder));
  reader.SetThreads(threads);
  reader.ExtractAll();
}

void Create(const std::string& archive, const std::vector<std::string>& files, int threads) {
  TZipper writer;
  writer.SetThreads(threads);
  writer.SetFileName(platform::Path(archive));
  for (const std::string& file : files) {
    const platform::Path path(file);
    // The archive stores the file's own name, which the code page must spell.
    const std::optional<std::string> name = platform::CodePageText(path.Name());
    if (!name)
      throw platform::EConvertError(platform::Format(platform::kNotInCodePage, file.c_str()));
    writer.Entries().AddDiskFile(path).SetArchiveFileName(*name);
  }
  writer.WriteArchive();
}

std::string MethodName(std::uint16_t method) {
  if (method == kMethodStored) return "stored";
  if (method == kMethodDeflated) return "deflated";
  return std::to_string(method);
}

// The DOS fields as they stand: a listing shows even a date that no calendar has.
std::string StampText(DosDateTime stamp) {
  // The date packs year minus 1980 in bits 9 to 15, month in bits 5 to 8 and day in bits 0 to 4.
  // The time packs hours in bits 11 to 15, minutes in bits 5 to 10 and two-second units in bits 0
  // to 4. For example, date 0x5021 gives year 1980 + 40 = 2020, month 1, day 1.
  return platform::Format("%04d-%02d-%02d %02d:%02d:%02d", 1980 + (stamp.date >> 9),
                          (stamp.date >> 5) & 15, stamp.date & 31, stamp.time >> 11,
                          (stamp.time >> 5) & 63, (stamp.time & 31) * 2);
}

void List(const std::string& archive, std::ostream& output) {
  platform::TFileStream stream(platform::Path(archive), platform::FileMode::kOpenRead);
  const std::vector<ArchiveMember> members = ReadArchiveMembers(stream, archive);
  output << platform::Format("%10s %10s %-8s %-19s %-8s %s\n", "Size", "Compressed", "Method",
                             "Date and time", "CRC-32", "Name");
  // Totals are summed in long long so that adding many 32-bit sizes does not overflow them.
  long long size = 0;
  long long compressed = 0;
  for (const ArchiveMember& member : members) {
    output << platform::Format("%10u %10u %-8s %s %08x %s\n", unsigned{member.uncompressed_size},
                               unsigned{member.data_size}, MethodName(member.method).c_str(),
                               StampText(member.stamp).c_str(), unsigned{member.crc32},
                               member.local_name.c_str());
    size += member.uncompressed_size;
    compressed += member.data_size;
  }
  output << platform::Format("%10lld %10lld %zu entries\n", size, compressed, members.size());
}

void Test(const std::string& archive, std::ostream& output) {
  platform::TFileStream stream(platform::Path(archive), platform::FileMode::kOpenRead);
  const std::vector<ArchiveMember> members = ReadArchiveMembers(stream, archive);
  long long size = 0;
  for (const ArchiveMember& member : members) {
    output << "testing: " << member.local_name;
    platform::TDiscardingStream discarded;
    try {
      ExpandMember(stream, archive, member, discarded,
                   InflaterFactory(TUnZipper::kDefaultBufferSize));
    } catch (const platform::Exception&) {
      output << "  FAILED\n";
      // The fault is rethrown after the report line, so RunMyzip prints its message and returns
      // kMyzipFailed, and later members are not tested.
      throw;
    }
    output << "  OK\n";
    size += member.uncompressed_size;
  }
  output << platform::Format("No errors in %s: %zu entries, %lld bytes\n", archive.c_str(),
                             members.size(), size);
}

// The thread limit of "-j N" at the front of `arguments`, which it then leaves out; 0 (the
// library's choice) without one, -1 for a limit that is not a positive number.
int TakeThreadLimit(std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || arguments[0] != "-j") return 0;
  const std::string limit = arguments[1];
  arguments.erase(arguments.begin(), arguments.begin() + 2);
  // Allowing at most two digits keeps stoi in range: "-j 99" is the largest limit, and "-j 0"
  // becomes -1.
  if (limit.empty() || limit.size() > 2 || limit.find_first_not_of("0123456789") != limit.npos) {
    return -1;
  }
  return std::stoi(limit) > 0 ? std::stoi(limit) : -1;
}

}  // namespace

int RunMyzip(std::vector<std::string> arguments, std::ostream& output, std::ostream& errors) {
  const int threads = TakeThreadLimit(arguments);
  // Without a command, the empty string matches none of the checks below and the usage is printed.
  const std::string command = arguments.empty() ? "" : arguments[0];
  const bool extract = command == "x" && arguments.size() == 3;
  const bool create = command == "c" && arguments.size() >= 3;
  const bool list = command == "l" && arguments.size() == 2;
  const bool test = command == "t" && arguments.size() == 2;
  // A bad -j value is reported as a usage error even when the command itself is well formed.
  if ((!extract && !create && !list && !test) || threads < 0) {
    errors << kUsage;
    return kMyzipUsage;
  }
  try {
    if (extract) {
      Extract(arguments[1], arguments[2], threads);
    } else if (create) {
      Create(arguments[1], {arguments.begin() + 2, arguments.end()}, threads);
    } else if (list) {
      List(arguments[1], output);
    } else {
      Test(arguments[1], output);
    }
  } catch (const platform::Exception& failure) {
    errors << failure.Message() << '\n';
    return kMyzipFailed;
  }
  return 0;
}

}  // namespace zip::tools
