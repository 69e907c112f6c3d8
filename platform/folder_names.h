// What one operation learns of the names its folders hold.
//
// Names match without regard to case (see native.h). Where the file system does not do that
// itself (POSIX), a name missing as spelt is looked up by reading its folder, so an operation
// that creates or opens many names in one folder would read it again for each. An operation
// (one extraction, one pack) that creates a FolderNames and hands it to the calls that resolve
// its paths has each folder read once, and again only when something else changed it.
#pragma once

#include <memory>

namespace platform {

// Lives as long as the one operation that uses it; may be shared by that operation's threads.
// Where the system matches case itself (Windows) it holds nothing and changes nothing.
class FolderNames {
 public:
  FolderNames();
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;
  ~FolderNames();

  class Knowledge;  // the backend's own; never used above the platform layer
  Knowledge* Known() const { return knowledge_.get(); }

 private:
  std::unique_ptr<Knowledge> knowledge_;
};

}  // namespace platform
