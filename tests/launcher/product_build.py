"""What the tests read from a build folder of the product."""

import os


def configured_bundle(build):
    """The bundle a build was configured with, from its CMake cache."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            name, _, value = line.rstrip("\n").partition("=")
            if name.split(":")[0] == "KORVANTEL_BUNDLE":
                return value or demo_bundle(build)
    raise AssertionError("no KORVANTEL_BUNDLE in the cache of " + build)


def demo_bundle(build):
    """The bundle a build writes for itself when none is chosen."""
    return os.path.join(build, "demo", "demo_bundle.zip")


def launcher(build):
    return os.path.join(build, "launcher", "korvantel-launcher.exe")
