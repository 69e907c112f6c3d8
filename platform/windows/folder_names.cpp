// The system matches names without regard to case itself, so an operation has nothing to learn
// of its folders: FolderNames holds nothing and every call given one ignores it.
#include "platform/folder_names.h"

namespace platform {

class FolderNames::Knowledge {};

FolderNames::FolderNames() = default;
FolderNames::~FolderNames() = default;

}  // namespace platform
