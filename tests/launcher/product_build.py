"""What the tests read from a build folder of the product."""

import os


def configured(build, name):
    """The value of `name` in a build's CMake cache."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    raise AssertionError("no %s in the cache of %s" % (name, build))


def configured_bundle(build):
    """The bundle a build was configured with."""
    return configured(build, "KORVANTEL_BUNDLE") or demo_bundle(build)


def demo_bundle(build):
    """The bundle a build writes for itself when none is chosen."""
    return os.path.join(build, "demo", "demo_bundle.zip")


def launcher(build):
    return os.path.join(build, "launcher", "korvantel-launcher.exe")
