/*
 * Joins Executable and Parameters into one command line, quoting those with spaces, and hands it
 * with the folder, the wait option and OnStarted to StartProcess. A nonzero system error becomes
 * an EProcess carrying the command line, the code and the system's text, when there is any.
 */
#include "platform/process.h"

#include "platform/exception.h"
#include "platform/native.h"

namespace platform {

namespace {

std::string Quoted(const std::string& text) {
  // A text that already holds a double quote stays bare even with a space: a b becomes "a b", but
  // a "b c" is left as it is.
  const bool needs_quotes =
      text.find(' ') != std::string::npos && text.find('"') == std::string::npos;
  return needs_quotes ? '"' + text + '"' : text;
}

}  // namespace

void TProcess::SetOptions(std::set<ProcessOption> options) {
  // Erased before the set is stored, so Options() never reports both at once.
  if (options.contains(ProcessOption::kRunSuspended)) options.erase(ProcessOption::kWaitOnExit);
  options_ = std::move(options);
}

std::string TProcess::CommandLine() const {
  std::string command_line = Quoted(Executable);
  for (const std::string& parameter : Parameters) {
    command_line += ' ';
    command_line += Quoted(parameter);
  }
  return command_line;
}

void TProcess::Launch() {
  if (Executable.empty()) throw EProcess("Cannot execute empty command-line");
  const std::string command_line = CommandLine();
  const std::uint32_t error = StartProcess(
      command_line, CurrentDirectory, options_.contains(ProcessOption::kWaitOnExit), OnStarted);
  if (error != 0) {
    // A number alone tells the user nothing: the system's words follow on a line of their own.
    std::string message =
        Format("Failed to execute %s : %d", command_line.c_str(), static_cast<int>(error));
    if (const std::string reason = StartRefusalText(error); !reason.empty()) {
      message += "\r\n" + reason;
    }
    throw EProcess(message);
  }
}

}  // namespace platform
