"""The build's step from the packager's choices to the product's resource script, run as the
build runs it: usable choices give the script and one line of what the product carries; an
icon that is not one, or a malformed version, is refused with a message that names it.

Environment: WRITE_RESOURCE_SCRIPT, the write_resource_script tool.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

WRITE_RESOURCE_SCRIPT = os.environ["WRITE_RESOURCE_SCRIPT"]
REFUSED = 1
USAGE = 2


def icon_of_one_png():
    png = b"\x89PNG\r\n\x1a\n" + bytes(24)
    return (struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(png), 22)
            + png)


class WriteResourceScript(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="korvantel-resources-")
        self.script = os.path.join(self.root, "launcher.rc")
        self.icon = self.write("app.ico", icon_of_one_png())

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def write(self, name, data):
        path = os.path.join(self.root, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_tool(self, **changes):
        choices = {"icon": self.icon, "manifest": "app.manifest", "version": "1.2.3.4",
                   "product": "Product", "company": "", "description": "Description",
                   "copyright": "", "file": "app.exe", **changes}
        arguments = ["%s=%s" % (key, value) for key, value in choices.items() if value is not None]
        return subprocess.run([WRITE_RESOURCE_SCRIPT, self.script, *arguments],
                              capture_output=True, timeout=60, check=False)

    def test_usable_choices_give_the_script_and_a_line_of_what_the_product_carries(self):
        result = self.run_tool()
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout.decode(), 'The product carries the icon %s and the version '
                         '1.2.3.4 of "Product"\n' % self.icon)
        with open(self.script, "rb") as f:
            self.assertIn(b'MAINICON ICON "%s"' % self.icon.encode(), f.read())

    def test_what_cannot_be_built_in_is_refused_by_name(self):
        not_an_icon = self.write("not_an.ico", b"GIF89a")
        missing = os.path.join(self.root, "missing.ico")
        cases = [
            ({"icon": not_an_icon}, "The icon %s cannot be built into the launcher: it is not "
                                    "an icon file (.ico)" % not_an_icon),
            ({"icon": missing}, 'Unable to open file "%s"' % missing),
            ({"version": "1.2.3"}, 'The version "1.2.3" cannot be built into the launcher: a '
                                   'version is four numbers from 0 to 65535 joined by dots, as '
                                   '1.2.3.4'),
            ({"company": "a\tb"}, 'The company "a\tb" cannot be built into the launcher: it is '
                                  'not UTF-8 text of one line'),
        ]
        for changes, message in cases:
            with self.subTest(message):
                result = self.run_tool(**changes)
                self.assertEqual((result.returncode, result.stdout), (REFUSED, b""))
                self.assertEqual(result.stderr.decode(), message + "\n")
                self.assertFalse(os.path.exists(self.script))

    def test_a_choice_missing_or_unknown_is_a_usage_error(self):
        for changes in ({"copyright": None}, {"colour": "teal"}):
            with self.subTest(changes):
                result = self.run_tool(**changes)
                self.assertEqual(result.returncode, USAGE)
                self.assertIn(b"usage: write_resource_script", result.stderr)


if __name__ == "__main__":
    unittest.main()
