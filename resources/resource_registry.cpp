/*
 * Holds named resources, each with a value type in ASCII upper case and a byte value built from
 * one or more pieces. Add registers them in order, and Find scans them by name without regard to
 * ASCII case, so a name added twice resolves to its first registration.
 */
#include "resources/resource_registry.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii_case.h"

namespace resources {

namespace {}  // namespace

Resource::Resource(std::string name, std::string value_type, std::vector<Bytes> pieces)
    : name_(std::move(name)), value_type_(std::move(value_type)) {
  value_type_ = platform::AsciiUpperCase(value_type_);
  std::erase_if(pieces, [](Bytes piece) { return piece.empty(); });
  // With the empty pieces gone, a single piece serves as the value as it stands; none or several
  // are laid end to end in joined_, which value_ then refers to.
  if (pieces.size() == 1) {
    value_ = pieces.front();
    return;
  }
  std::size_t length = 0;
  for (Bytes piece : pieces) length += piece.size();
  joined_.resize(length);
  std::size_t at = 0;
  for (Bytes piece : pieces) {
    std::memcpy(joined_.data() + at, piece.data(), piece.size());
    at += piece.size();
  }
  value_ = joined_;
}

void ResourceRegistry::Add(std::string name, std::string value_type, std::vector<Bytes> pieces) {
  if (pieces.empty()) return;
  records_.push_back(
      std::make_unique<Resource>(std::move(name), std::move(value_type), std::move(pieces)));
}

const Resource* ResourceRegistry::Find(std::string_view name) const {
  for (const auto& record : records_) {
    if (platform::EqualIgnoringAsciiCase(record->Name(), name)) return record.get();
  }
  return nullptr;
}

}  // namespace resources
