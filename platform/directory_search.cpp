/*
 * Narrows ListFolder's entries: an entry with the hidden, system, volume-label or folder bit is
 * dropped unless the mask holds each such bit it carries, so a hidden folder needs both bits.
 */
#include "platform/directory_search.h"

#include <algorithm>

namespace platform {

std::vector<FileInfo> FindFiles(const Path& pattern, std::uint32_t attribute_mask) {
  constexpr std::uint32_t kSelective = kAttrHidden | kAttrSystem | kAttrVolumeId | kAttrDirectory;
  std::vector<FileInfo> entries = ListFolder(pattern);
  std::erase_if(entries, [attribute_mask](const FileInfo& entry) {
    return (entry.attributes & kSelective & ~attribute_mask) != 0;
  });
  return entries;
}

}  // namespace platform
