// Paths with Windows conventions: "\" and "/" separate folders, ":" ends a drive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline bool IsPathDelimiter(char c) { return c == '\\' || c == '/'; }

// The separator the host writes in its own paths. The program forms paths with it, so that
// messages and records name files as the host does; both separators are read on every host.
#ifdef _WIN32
inline constexpr char kHostDelimiter = '\\';
#else
inline constexpr char kHostDelimiter = '/';
#endif

// Text helpers, for paths and for the names a zip archive stores alike.
// Up to and including the last "/", "\" or ":"; empty when there is none.
std::string ExtractFilePath(std::string_view path);
// What follows the last "/", "\" or ":"; the whole text when there is none.
std::string ExtractFileName(std::string_view path);
// "\" appended unless the text already ends in "/" or "\"; an empty text becomes "\".
std::string IncludeTrailingPathDelimiter(std::string_view path);
// 1-based position of the first ":", 0 when there is none.
std::size_t PosOfColon(std::string_view text);
// The extension (from the last "." after the last separator or ":") replaced by `extension`,
// or `extension` appended when there is none.
std::string ChangeFileExt(std::string_view path, std::string_view extension);

// A path as the program holds it: UTF-8 (on POSIX, whose paths are bytes, the system's own
// bytes). Every file and folder operation takes one. Text of another encoding, such as a zip
// entry's name in the system code page, becomes part of a path only through a conversion
// (PathFromCodePage), never by concatenation: a path grows by paths and by literal pieces.
class Path {
 public:
  Path() = default;
  explicit Path(std::string utf8) : utf8_(std::move(utf8)) {}

  const std::string& Utf8() const { return utf8_; }
  bool Empty() const { return utf8_.empty(); }
  bool operator==(const Path&) const = default;

  Path& operator+=(const Path& more) {
    utf8_ += more.utf8_;
    return *this;
  }
  template <std::size_t N>
  Path& operator+=(const char (&literal)[N]) {
    utf8_.append(literal, N - 1);
    return *this;
  }
  friend Path operator+(Path path, const Path& more) { return path += more; }
  template <std::size_t N>
  friend Path operator+(Path path, const char (&literal)[N]) {
    return path += literal;
  }

  // As ExtractFilePath and ExtractFileName have it.
  Path Folder() const { return Path(ExtractFilePath(utf8_)); }
  Path Name() const { return Path(ExtractFileName(utf8_)); }
  // The host's delimiter appended unless it ends with one; an empty path becomes the delimiter.
  Path WithTrailingDelimiter() const;
  // Trailing delimiters taken away, all of them.
  Path WithoutTrailingDelimiters() const;
  template <std::size_t N>
  Path WithExtension(const char (&extension)[N]) const {
    return Path(ChangeFileExt(utf8_, extension));
  }

 private:
  std::string utf8_;
};

}  // namespace platform
