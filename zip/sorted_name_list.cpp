/*
 * Keeps names sorted in ASCII-lowercased order, so that lookups are binary searches that ignore
 * ASCII case.
 */
#include "zip/sorted_name_list.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace zip {

void SortedNameList::Add(std::string name) {
  const auto at = std::lower_bound(names_.begin(), names_.end(), name, platform::LessByAsciiLower);
  // A name equal to a held one but for ASCII case is dropped, so the first spelling added stays.
  if (at != names_.end() && !platform::LessByAsciiLower(name, *at)) return;
  names_.insert(at, std::move(name));
}

int SortedNameList::IndexOf(std::string_view name) const {
  const auto at = std::lower_bound(names_.begin(), names_.end(), name,
                                   [](const std::string& held, std::string_view wanted) {
                                     return platform::LessByAsciiLower(held, wanted);
                                   });
  if (at == names_.end() || platform::LessByAsciiLower(name, *at)) return -1;
  return static_cast<int>(at - names_.begin());
}

}  // namespace zip
