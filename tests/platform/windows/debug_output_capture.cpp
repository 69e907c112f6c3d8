// Usage: debug_output_capture [--set NAME=VALUE | --unset NAME | --in FOLDER]... -- COMMAND LINE
//
// For test harnesses that run a windowless program under wine: changes this program's
// environment as asked (in the system's wide text, so any value comes through), runs COMMAND
// LINE (passed on unchanged) to its end, in FOLDER when given, and writes each
// text that program hands to OutputDebugString to standard output, as a line
// "OutputDebugString <byte count>" followed by the text and a line feed. Exits with the
// program's exit code, or 127 when it cannot be started. The environment options exist
// because wine gives a Windows program its own TEMP and TMP, never those of the caller. A
// FOLDER too long to be a program's current folder is given by its short form, as Windows
// starts a program there.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"
#include "tests/platform/windows/debug_output_reader.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kCannotStart = 127;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The next argument of `line` from `at` on, quotes removed; `at` ends up after it.
std::wstring NextArgument(std::wstring_view line, std::size_t& at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  std::wstring argument;
  bool quoted = false;
  for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
    if (line[at] == L'"') {
      quoted = !quoted;
    } else {
      argument += line[at];
    }
  }
  return argument;
}

void WriteOut(std::string_view text) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

int Usage() {
  std::fputs(
      "usage: debug_output_capture [--set NAME=VALUE | --unset NAME | --in FOLDER]... -- "
      "COMMAND LINE\n",
      stderr);
  return kUsageError;
}

}  // namespace

// `folder` as a program's current folder can take it.
std::wstring StartingFolder(const std::wstring& folder) {
  if (folder.size() < MAX_PATH - 1) return folder;
  std::wstring short_form(32768, L'\0');
  const DWORD length =
      ::GetShortPathNameW(folder.c_str(), short_form.data(), static_cast<DWORD>(short_form.size()));
  short_form.resize(length);
  return short_form;
}

int main() {
  const std::wstring_view line = ::GetCommandLineW();
  std::wstring folder;
  std::size_t at = 0;
  NextArgument(line, at);  // this program
  while (true) {
    const std::wstring option = NextArgument(line, at);
    if (option == L"--") break;
    const std::wstring operand = NextArgument(line, at);
    const std::size_t equals = operand.find(L'=');
    if (option == L"--set" && equals != std::wstring::npos && equals > 0) {
      ::SetEnvironmentVariableW(operand.substr(0, equals).c_str(),
                                operand.substr(equals + 1).c_str());
    } else if (option == L"--unset" && !operand.empty()) {
      ::SetEnvironmentVariableW(operand.c_str(), nullptr);
    } else if (option == L"--in" && !operand.empty()) {
      folder = StartingFolder(operand);
    } else {
      return Usage();
    }
  }
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at == line.size()) return Usage();

  const auto run = platform::testing::RunMonitoringDebugOutput(
      platform::windows::WideToUtf8(line.substr(at)), platform::windows::WideToUtf8(folder));
  if (!run) {
    std::fprintf(stderr, "debug_output_capture: cannot start it: error %lu\n", ::GetLastError());
    return kCannotStart;
  }
  for (const std::string& text : run->debug_output) {
    WriteOut("OutputDebugString " + std::to_string(text.size()) + "\n");
    WriteOut(text);
    WriteOut("\n");
  }
  return static_cast<int>(run->exit_code);
}
