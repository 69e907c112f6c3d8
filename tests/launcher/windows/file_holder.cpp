// Usage: file_holder WHEN PATH MODE MILLISECONDS [SOURCE]
//
// Holds a file as scanners, indexers, sync clients and backup tools do: from the moment WHEN and
// PATH both exist, it keeps PATH open for MILLISECONDS, then lets go. It says "watching" on its
// standard output as it begins to wait for them. MODE: "lock", read with no
// sharing; "write", open for writing, sharing everything, which keeps a program from starting;
// "sync", open for writing with no sharing, and before it lets go PATH gets the bytes of
// SOURCE, as a sync client brings another computer's copy.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/windows/windows_api.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool Exists(const char* path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fputs("usage: file_holder WHEN PATH lock|write|sync MILLISECONDS [SOURCE]\n", stderr);
    return 2;
  }
  const char* when = argv[1];
  const char* path = argv[2];
  const std::string mode = argv[3];
  const DWORD access = mode == "lock" ? GENERIC_READ : GENERIC_WRITE;
  const DWORD sharing = mode == "write" ? kShareAll : 0;
  const auto milliseconds = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));

  // The caller starts its work once this is on the watch.
  std::fputs("watching\n", stdout);
  std::fflush(stdout);
  while (!Exists(when) || !Exists(path)) ::Sleep(1);
  // Whoever writes the file may hold it without sharing for a moment yet.
  HANDLE held = INVALID_HANDLE_VALUE;
  while (held == INVALID_HANDLE_VALUE) {
    held = ::CreateFileA(path, access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (held == INVALID_HANDLE_VALUE) ::Sleep(1);
  }
  ::Sleep(milliseconds);
  if (mode == "sync" && argc == 6) {
    std::string bytes;
    if (std::FILE* source = std::fopen(argv[5], "rb")) {
      for (int c; (c = std::fgetc(source)) != EOF;) bytes += static_cast<char>(c);
      std::fclose(source);
    }
    DWORD written = 0;
    ::WriteFile(held, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::SetEndOfFile(held);
  }
  ::CloseHandle(held);
  return 0;
}
