"""The product is reproducible: two builds of it from the same sources and bundle, in two
folders at two times, give the same executable, byte for byte.

The second build is the 32-bit test build, which builds the same launcher with the same flags
around a demo bundle of its own, from its own demo application.

Environment: KORVANTEL_PRODUCT_BUILD, the product's build folder, and KORVANTEL_SECOND_BUILD,
the other one. Run as a program; it exits with 77 (CTest's "skipped") when either has no
launcher yet, or when the product carries a bundle or other choices of a packager's, which the
other lacks.
"""

import hashlib
import os
import sys
import unittest

from product_build import configured, configured_bundle, demo_bundle, launcher

PRODUCT_BUILD = os.environ["KORVANTEL_PRODUCT_BUILD"]
SECOND_BUILD = os.environ["KORVANTEL_SECOND_BUILD"]
SKIPPED = 77
# The packager's choices besides the bundle (make product ICON=... and so on).
PACKAGER_CHOICES = ("KORVANTEL_ICON", "KORVANTEL_VERSION", "KORVANTEL_PRODUCT_NAME",
                    "KORVANTEL_COMPANY", "KORVANTEL_DESCRIPTION", "KORVANTEL_COPYRIGHT",
                    "KORVANTEL_SIGN_CERT")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Reproducible(unittest.TestCase):
    def test_two_builds_in_two_folders_give_the_same_bytes(self):
        self.assertNotEqual(os.path.realpath(PRODUCT_BUILD), os.path.realpath(SECOND_BUILD))
        # The demo application of each build is in its demo bundle, so these differ first.
        self.assertEqual(sha256(configured_bundle(PRODUCT_BUILD)),
                         sha256(configured_bundle(SECOND_BUILD)), "the demo bundles differ")
        product = sha256(launcher(PRODUCT_BUILD))
        print("sha256 %s of %s and %s" % (product, launcher(PRODUCT_BUILD),
                                          launcher(SECOND_BUILD)))
        self.assertEqual(product, sha256(launcher(SECOND_BUILD)))


if __name__ == "__main__":
    for build in (PRODUCT_BUILD, SECOND_BUILD):
        if not os.path.exists(launcher(build)):
            print("No launcher at %s: build it first." % launcher(build))
            sys.exit(SKIPPED)
    if configured_bundle(PRODUCT_BUILD) != demo_bundle(PRODUCT_BUILD):
        print("The product carries %s, not its demo bundle: nothing to compare it with."
              % configured_bundle(PRODUCT_BUILD))
        sys.exit(SKIPPED)
    for choice in PACKAGER_CHOICES:
        if configured(PRODUCT_BUILD, choice):
            print("The product was built with %s=%s: nothing to compare it with."
                  % (choice, configured(PRODUCT_BUILD, choice)))
            sys.exit(SKIPPED)
    unittest.main(verbosity=2)
