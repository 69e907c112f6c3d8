/*
 * Splits and reshapes path text at the last "/", "\" or ":", found by NameStart, so
 * ExtractFilePath and ExtractFileName cut the same text into two parts that join back to it. The
 * Path members use the host's delimiter, while the text helpers write "\".
 */
#include "platform/path.h"

namespace platform {

namespace {

// Index just after the last "/", "\" or ":"; 0 when there is none.
std::size_t NameStart(std::string_view path) {
  // For "C:\dir\a.txt" the last '\' is at 6, giving 7; for "C:a" the colon at 1 gives 2.
  const std::size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string ExtractFilePath(std::string_view path) {
  return std::string(path.substr(0, NameStart(path)));
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(NameStart(path)));
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  // Always "\", whatever the host, unlike Path::WithTrailingDelimiter.
  if (result.empty() || !IsPathDelimiter(result.back())) result += '\\';
  return result;
}

std::size_t PosOfColon(std::string_view text) {
  const std::size_t at = text.find(':');
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  const std::size_t dot = path.rfind('.');
  const std::size_t keep =
      (dot != std::string_view::npos && dot >= NameStart(path)) ? dot : path.size();
  std::string result(path.substr(0, keep));
  result += extension;
  return result;
}

Path Path::WithTrailingDelimiter() const {
  if (!utf8_.empty() && IsPathDelimiter(utf8_.back())) return *this;
  return Path(utf8_ + kHostDelimiter);
}

Path Path::WithoutTrailingDelimiters() const {
  std::string text = utf8_;
  while (!text.empty() && IsPathDelimiter(text.back())) text.pop_back();
  return Path(std::move(text));
}

}  // namespace platform
