// The launcher's whole run: install, bring the user's files in, run the application, carry
// the files back, and remove the installation, also after a failure. Gives the exit code: 0,
// or the failure code once the user has seen what the save did that the user must know;
// raises for a run that failed.
#pragma once

#include "resources/resource_registry.h"

namespace launcher {

int LaunchSequence(const resources::ResourceRegistry& registry);

}  // namespace launcher
