// The myzip command line:
//   myzip x ARCHIVE FOLDER    extracts every entry of ARCHIVE into FOLDER
//   myzip c ARCHIVE FILE...   writes ARCHIVE from the files, each under its bare name
//   myzip l ARCHIVE           lists the entries of ARCHIVE
//   myzip t ARCHIVE           tests every entry of ARCHIVE, writing none
// "-j N" before the command limits x and c to N threads ("-j 1": the calling thread alone).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zip::tools {

inline constexpr int kMyzipFailed = 1;
inline constexpr int kMyzipUsage = 2;

// `arguments` without the program name; listings and test reports go to `output`. Gives 0 on
// success; kMyzipFailed after writing the library's message to `errors` (a test stops at the
// first fault), kMyzipUsage after writing the usage to it.
int RunMyzip(std::vector<std::string> arguments, std::ostream& output, std::ostream& errors);

}  // namespace zip::tools
