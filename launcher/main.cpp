/*
 * Registers the bundled resources in a fresh registry, then runs the launch sequence with it under
 * RunProgram.
 */
#include "launcher/launch_sequence.h"
#include "platform/startup.h"
#include "resources/bundle.h"

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, [] {
    resources::ResourceRegistry registry;
    resources::RegisterBundle(registry);
    return launcher::LaunchSequence(registry);
  });
}
