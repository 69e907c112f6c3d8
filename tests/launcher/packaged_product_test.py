"""A product as a packager makes it, with an icon, version information and a signature of its
own: the test build's packaged launcher, signed with a throwaway certificate made for it.

It carries the icon and the version information read back from its resources; its signature
verifies against the certificate, and no longer does once a byte of it is changed; and it is
the launcher as linked before signing, byte for byte, with the signature added, which
osslsigncode takes off again.

Environment: KORVANTEL_PACKAGED, the signed launcher; KORVANTEL_PACKAGED_UNSIGNED, the same
launcher before signing; KORVANTEL_PACKAGER_ICON, the icon it was given, and
KORVANTEL_SIGNER_CERTIFICATE, the certificate (PEM); KORVANTEL_OSSLSIGNCODE, osslsigncode.
The other choices are packager_choices.json's.
"""

import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from packager_choices import ChoicesCheck, read_file, version_texts
from pe_image import WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA, PeImage

PACKAGED = os.environ["KORVANTEL_PACKAGED"]
UNSIGNED = os.environ["KORVANTEL_PACKAGED_UNSIGNED"]
ICON = os.environ["KORVANTEL_PACKAGER_ICON"]
CERTIFICATE = os.environ["KORVANTEL_SIGNER_CERTIFICATE"]
OSSLSIGNCODE = os.environ["KORVANTEL_OSSLSIGNCODE"]
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "packager_choices.json"),
          encoding="utf-8") as choices_file:
    CHOICES = json.load(choices_file)


def neutralised(data):
    """The executable's bytes with the two header fields that signing sets, the checksum and
    the certificate table's place, made zero."""
    image = PeImage(data)
    data = bytearray(data)
    data[image.checksum_offset:image.checksum_offset + 4] = bytes(4)
    at = image.certificate_directory_offset
    data[at:at + 8] = bytes(8)
    return bytes(data)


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


class Signature(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="korvantel-signature-")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    @staticmethod
    def verify(path):
        return subprocess.run([OSSLSIGNCODE, "verify", "-CAfile", CERTIFICATE, "-in", path],
                              capture_output=True, timeout=60, check=False)

    def test_it_verifies_against_the_certificate(self):
        result = self.verify(PACKAGED)
        output = result.stdout.decode(errors="replace")
        self.assertEqual(result.returncode, 0, output + result.stderr.decode(errors="replace"))
        self.assertIn("Signature verification: ok", output)
        self.assertRegex(output, r"Message digest algorithm\s*:\s*SHA256")

    def test_a_byte_changed_anywhere_fails_the_check(self):
        data = read_file(PACKAGED)
        image = PeImage(data)
        sections = {section.name: section for section in image.sections}
        signature_at, signature_size = image.certificate_table()
        bundle_at = data.find(b"PK\x03\x04", sections[".rdata"].raw_offset)
        self.assertNotEqual(bundle_at, -1, "no bundle in the constant data")
        places = {"code": sections[".text"].raw_offset + sections[".text"].raw_size // 2,
                  "bundle": bundle_at + 64,
                  "resources": sections[".rsrc"].raw_offset + sections[".rsrc"].raw_size // 2,
                  "signature": signature_at + signature_size - 16}
        for label, at in places.items():
            with self.subTest(label):
                changed = bytearray(data)
                changed[at] ^= 0x01
                path = os.path.join(self.root, label + ".exe")
                with open(path, "wb") as f:
                    f.write(changed)
                self.assertNotEqual(self.verify(path).returncode, 0)

    def test_it_is_the_unsigned_launcher_with_the_signature_added(self):
        signed = read_file(PACKAGED)
        unsigned = read_file(UNSIGNED)
        self.assertIsNone(PeImage(unsigned).certificate_table())
        at, size = PeImage(signed).certificate_table()
        # The signature is one Authenticode certificate, the last thing in the file, on an
        # 8-byte boundary after the unsigned bytes.
        self.assertEqual(at + size, len(signed))
        self.assertEqual(at % 8, 0)
        self.assertLess(at - len(unsigned), 8)
        self.assertEqual(struct.unpack_from("<IHH", signed, at),
                         (size, WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA))
        self.assertEqual(neutralised(signed)[:at], neutralised(unsigned).ljust(at, b"\0"))
        # And so osslsigncode gives the unsigned launcher back.
        stripped = os.path.join(self.root, "stripped.exe")
        subprocess.run([OSSLSIGNCODE, "remove-signature", "-in", PACKAGED, "-out", stripped],
                       capture_output=True, timeout=60, check=True)
        self.assertEqual(read_file(stripped), unsigned)


if __name__ == "__main__":
    unittest.main(verbosity=2)
