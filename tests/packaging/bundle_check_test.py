"""The build's check of a bundle, run as the build runs it, over bundles made at test time: a
usable bundle gives one line of what it holds, and each bundle the launcher could not use is
refused with one message per fault, naming the bundle and the entry.

Environment: CHECK_BUNDLE, the check_bundle tool (`check_bundle BUNDLE [MACHINE]`).
"""

import io
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zipfile

CHECK_BUNDLE = os.environ["CHECK_BUNDLE"]
REFUSED = 1

I386 = 0x14C
X86_64 = 0x8664
LOCAL_HEADER = struct.Struct("<IHHHHHIIIHH")


def windows_executable(machine):
    """The headers of a Windows executable, as far as the check reads them."""
    mz = b"MZ" + bytes(0x3A) + struct.pack("<I", 0x40)
    return mz + b"PE\0\0" + struct.pack("<H", machine) + bytes(18)


def zip_bytes(members, compression=zipfile.ZIP_DEFLATED, comment=b""):
    """An archive of {name: bytes}, in order; a name ending in "/" is a folder."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as archive:
        for name, data in members.items():
            archive.writestr(name, data)
        archive.comment = comment
    return out.getvalue()


def with_flipped_byte(archive, name):
    """The archive with one byte of the stored data of entry `name` altered."""
    data = bytearray(archive)
    with zipfile.ZipFile(io.BytesIO(archive)) as read:
        info = read.getinfo(name)
    local = LOCAL_HEADER.unpack_from(data, info.header_offset)
    data[info.header_offset + LOCAL_HEADER.size + local[9] + local[10]] ^= 0x01
    return bytes(data)


RUNTIME = {"yap/": b"", "yap/bin/": b"", "yap/bin/boot.pl": b"boot :- true.\n" * 200,
           "yap/bin/lists.pl": b"append([], L, L).\n" * 50}
DICTIONARY = {"entrades.txt": b"casa = house\n" * 100, "vevivur_001.idx": bytes(range(256))}


def runtime_with(**extra):
    return zip_bytes({**RUNTIME, **extra})


def runtime_with_bzip2():
    """Yap.zip with one entry compressed by bzip2, method 12."""
    out = io.BytesIO(zip_bytes(RUNTIME))
    with zipfile.ZipFile(out, "a") as archive:
        archive.writestr("yap/state.bz2", b"state" * 100, compress_type=zipfile.ZIP_BZIP2)
    return out.getvalue()


def encrypted_runtime(scratch):
    """Yap.zip with one entry encrypted by Info-ZIP zip."""
    folder = os.path.join(scratch, "encrypted")
    os.makedirs(folder)
    with open(os.path.join(folder, "secret.txt"), "wb") as f:
        f.write(b"a secret\n")
    subprocess.run(["zip", "-q", "-P", "password", "yap.zip", "secret.txt"], cwd=folder,
                   check=True)
    with open(os.path.join(folder, "yap.zip"), "rb") as f:
        return f.read()


def good_bundle():
    return {"korvantel.exe": windows_executable(I386), "Yap.zip": zip_bytes(RUNTIME),
            "vevivur.zip": zip_bytes(DICTIONARY), "korvantel.dat": b"data\n" * 40}


NOT_FLAT = ('The dictionary "vevivur.zip in {bundle}" holds "{entry}", which is not a plain file '
            'at its root: a dictionary holds plain files only, and the rest would be lost when '
            'it is saved')

# (label, edit of the good bundle's members, bundle comment, machine, faults); "{bundle}" stands
# for the bundle's path. An edit's None removes the member.
CASES = [
    ("Yap.zip is not a zip archive", lambda s: {"Yap.zip": b"runtime, but not zipped\n" * 3},
     b"", "i386", ["Corrupt ZIP file Yap.zip in {bundle}"]),
    ("vevivur.zip is not a zip archive", lambda s: {"vevivur.zip": b"PK, but no more\n" * 3},
     b"", "i386", ["Corrupt ZIP file vevivur.zip in {bundle}"]),
    ("a corrupt CRC in Yap.zip",
     lambda s: {"Yap.zip": with_flipped_byte(zip_bytes(RUNTIME, zipfile.ZIP_STORED),
                                             "yap/bin/lists.pl")},
     b"", "i386", ['Corrupt entry "yap/bin/lists.pl" in ZIP file Yap.zip in {bundle}']),
    ("an entry of method 12 in Yap.zip", lambda s: {"Yap.zip": runtime_with_bzip2()}, b"", "i386",
     ['Unsupported compression format 12 in entry "yap/state.bz2" of ZIP file Yap.zip in '
      '{bundle}']),
    ("an encrypted entry in Yap.zip", lambda s: {"Yap.zip": encrypted_runtime(s)},
     b"", "i386",
     ['Encrypted entry "secret.txt" in ZIP file Yap.zip in {bundle} is not supported']),
    ("a comment on the bundle", lambda s: {}, b"built on Tuesday", "i386",
     ["Corrupt ZIP file {bundle}"]),
    ("an unsafe name in Yap.zip", lambda s: {"Yap.zip": runtime_with(**{"../escape.pl": b"x"})},
     b"", "i386", ['Unsafe entry name "../escape.pl" in ZIP file Yap.zip in {bundle}']),
    ("no korvantel.exe", lambda s: {"korvantel.exe": None}, b"", "i386",
     ['The bundle {bundle} lacks "korvantel.exe" at its root']),
    ("Yap.zip in a folder, not at the root",
     lambda s: {"Yap.zip": None, "runtime/Yap.zip": zip_bytes(RUNTIME)}, b"", "i386",
     ['The bundle {bundle} lacks "Yap.zip" at its root']),
    ("no vevivur.zip", lambda s: {"vevivur.zip": None}, b"", "i386",
     ['The bundle {bundle} lacks "vevivur.zip" at its root']),
    ("a folder in vevivur.zip",
     lambda s: {"vevivur.zip": zip_bytes({**DICTIONARY, "sub/": b""})}, b"", "i386",
     [NOT_FLAT.replace("{entry}", "sub/")]),
    ("a file in a folder in vevivur.zip",
     lambda s: {"vevivur.zip": zip_bytes({**DICTIONARY, "sub/x.txt": b"x"})}, b"", "i386",
     [NOT_FLAT.replace("{entry}", "sub/x.txt")]),
    ("two names for one file in vevivur.zip",
     lambda s: {"vevivur.zip": zip_bytes({**DICTIONARY, "ENTRADES.TXT": b"x"})}, b"", "i386",
     ['The dictionary "vevivur.zip in {bundle}" holds "entrades.txt" and "ENTRADES.TXT", which '
      'are one file here: one of them would be lost when it is saved']),
    ("korvantel.exe is a text file", lambda s: {"korvantel.exe": b"echo korvantel\n"}, b"",
     "i386", ['The bundle {bundle} holds "korvantel.exe", which is not a Windows executable']),
    ("korvantel.exe is built for x86-64",
     lambda s: {"korvantel.exe": windows_executable(X86_64)}, b"", "i386",
     ['The bundle {bundle} holds "korvantel.exe" built for x86-64 (machine 0x8664), and the '
      'product runs on i386 (machine 0x14C)']),
    ("two faults at once",
     lambda s: {"korvantel.exe": b"echo korvantel\n", "vevivur.zip": None}, b"", "i386",
     ['The bundle {bundle} lacks "vevivur.zip" at its root',
      'The bundle {bundle} holds "korvantel.exe", which is not a Windows executable']),
]


class BundleCheck(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="korvantel-bundle-check-")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def write_bundle(self, members, comment=b""):
        path = os.path.join(self.root, "bundle-%d.zip" % len(os.listdir(self.root)))
        present = {name: data for name, data in members.items() if data is not None}
        with open(path, "wb") as f:
            f.write(zip_bytes(present, comment=comment))
        return path

    def check(self, bundle, *machine):
        return subprocess.run([CHECK_BUNDLE, bundle, *machine], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60, check=False)

    def test_a_usable_bundle_passes_with_a_line_of_what_it_holds(self):
        members = good_bundle()
        bundle = self.write_bundle(members)
        with zipfile.ZipFile(bundle) as read:
            infos = read.infolist()
        expected = ("The bundle %s: %d entries, %d bytes (%d compressed); "
                    "Yap.zip: %d entries, %d bytes; vevivur.zip: %d entries, %d bytes\n" % (
                        bundle, len(infos), sum(i.file_size for i in infos),
                        sum(i.compress_size for i in infos),
                        len(RUNTIME), sum(len(d) for d in RUNTIME.values()),
                        len(DICTIONARY), sum(len(d) for d in DICTIONARY.values())))
        for machine in ((), ("i386",)):
            with self.subTest(machine=machine):
                result = self.check(bundle, *machine)
                self.assertEqual((result.returncode, result.stderr.decode()), (0, ""))
                self.assertEqual(result.stdout.decode(), expected)

    def test_without_a_windows_machine_the_application_is_not_looked_into(self):
        bundle = self.write_bundle({**good_bundle(), "korvantel.exe": b"#!/bin/sh\n"})
        self.assertEqual(self.check(bundle).returncode, 0)

    def test_each_unusable_bundle_is_refused_with_a_message_per_fault(self):
        for label, edit, comment, machine, faults in CASES:
            with self.subTest(label):
                bundle = self.write_bundle({**good_bundle(), **edit(self.root)}, comment)
                result = self.check(bundle, machine)
                self.assertEqual(result.returncode, REFUSED, result.stdout)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.decode().splitlines()
                self.assertEqual(lines[0],
                                 "The bundle %s cannot be built into the launcher:" % bundle)
                self.assertEqual(lines[1:], ["  " + f.replace("{bundle}", bundle) for f in faults])

    def test_a_machine_it_does_not_know_is_a_usage_error(self):
        result = self.check(self.write_bundle(good_bundle()), "mips")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"usage: check_bundle", result.stderr)


if __name__ == "__main__":
    unittest.main()
