"""A product as a packager makes it, with an icon and version information of its own: the
test build's packaged launcher, which carries them as they are read back from its resources.

Environment: KORVANTEL_PACKAGED, the packaged launcher, and KORVANTEL_PACKAGER_ICON, the icon it
was given. The other choices are packager_choices.json's.
"""

import json
import os
import unittest

from packager_choices import ChoicesCheck, read_file, version_texts
from pe_image import PeImage

PACKAGED = os.environ["KORVANTEL_PACKAGED"]
ICON = os.environ["KORVANTEL_PACKAGER_ICON"]
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "packager_choices.json"),
          encoding="utf-8") as choices_file:
    CHOICES = json.load(choices_file)


class PackagersChoices(unittest.TestCase, ChoicesCheck):
    @classmethod
    def setUpClass(cls):
        cls.image = PeImage(read_file(PACKAGED))

    def test_its_icon_is_the_packagers(self):
        self.assert_icon_is(self.image, ICON)

    def test_its_version_information_is_the_packagers(self):
        version = CHOICES["version"]
        texts = version_texts(version, CHOICES["product_name"], CHOICES["company"],
                              CHOICES["description"], CHOICES["copyright"])
        self.assert_version_information_is(self.image, version, texts,
                                           os.path.basename(PACKAGED))


if __name__ == "__main__":
    unittest.main(verbosity=2)
