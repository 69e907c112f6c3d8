"""End-to-end runs of the launcher executable with the demo application inside it: the run of
the launch sequence, its failures, links, the user's dictionary and folder names.
"""

import os
import resource
import shutil
import struct
import subprocess
import unittest
import warnings
import zipfile

from launcher_harness import (DELIMITER, UNDER_WINE, FileHolder, LauncherRun, host_path,
                              make_zip, program_path, read_file)

class FirstRun(LauncherRun):
    def test_without_a_user_dictionary_nothing_is_packed(self):
        result = self.run_launcher()
        self.assert_succeeded(result)
        seen = self.record()
        self.assertEqual(seen["args"], [])
        # The bundle and the run-time archive are gone once extracted; the dictionary's stays,
        # and the launcher keeps its record of the run beside them.
        for name in ("korvantel.exe", "vevivur", "vevivur.zip", "yap", "yap_state.sav",
                     "korvantel-launcher.progress"):
            self.assertIn(name, seen["present"])
        for name in ("korvantelprincipal.zip", "Yap.zip"):
            self.assertNotIn(name, seen["present"])
        self.assertEqual(len(seen["present"]), 21 - 1 + 3)
        self.assertEqual(host_path(seen["cwd"]), os.path.realpath(self.launcher_dir))
        self.assertFalse(os.path.exists(self.user_file("vevivur.zip")))
        self.assertIn(b"korvantel demo started", result.stdout)

    def test_the_user_dictionary_goes_in_and_comes_back_repacked(self):
        make_zip(self.user_file("vevivur.zip"),
                 {"entrades.txt": "entrada 1: propia\n", "altres.txt": "x" * 1000})
        self.assert_succeeded(self.run_launcher())
        with zipfile.ZipFile(self.user_file("vevivur.zip")) as archive:
            self.assertIsNone(archive.testzip())
            self.assertEqual(sorted(archive.namelist()), ["altres.txt", "entrades.txt"])
            self.assertEqual(archive.read("entrades.txt").decode(),
                             "entrada 1: propia\n"
                             "entrada 2: afegida per l'aplicacio de demostracio\n")
            self.assertEqual(archive.read("altres.txt"), b"x" * 1000)

    def test_the_table_goes_in_and_the_program_comes_back(self):
        with open(self.user_file("trad_dyn.csv"), "wb") as f:
            f.write(b"casa;house\ngat;cat\n")
        self.assert_succeeded(self.run_launcher())
        self.assertEqual(self.record()["csv"], ["casa;house", "gat;cat"])
        program = read_file(self.user_file("trad_dyn.pl")).decode()
        self.assertIn("trad_dyn('casa', 'house').", program)
        self.assertIn("trad_dyn('gat', 'cat').", program)

    def test_an_old_program_stays_when_the_application_leaves_none(self):
        with open(self.user_file("trad_dyn.pl"), "wb") as f:
            f.write(b"% old\n")
        self.assert_succeeded(self.run_launcher(actions="idle"))
        self.assertEqual(read_file(self.user_file("trad_dyn.pl")), b"% old\n")

    def test_only_the_first_argument_reaches_the_application(self):
        cases = [([], []), (["plain"], ["plain"]), (["with space"], ["with space"]),
                 (["first", "second"], ["first"])]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assert_succeeded(self.run_launcher(*args))
                self.assertEqual(self.record()["args"], expected)

    def test_tmp_serves_when_temp_is_empty(self):
        other = os.path.join(self.root, "other-temp")
        os.mkdir(other)
        self.install_dir = os.path.join(other, "korvantel42")
        self.assert_succeeded(self.run_launcher(temp="", tmp=other))
        self.assertTrue(host_path(self.record()["self"]).startswith(os.path.realpath(other)))

    def test_the_application_exit_code_is_not_the_launchers(self):
        self.assert_succeeded(self.run_launcher(actions="exit=3"))

    def test_subfolders_left_in_the_dictionary_are_not_packed(self):
        make_zip(self.user_file("vevivur.zip"), {"entrades.txt": "a\n"})
        self.assert_succeeded(self.run_launcher(actions="subfolder"))
        with zipfile.ZipFile(self.user_file("vevivur.zip")) as archive:
            self.assertEqual(archive.namelist(), ["entrades.txt"])


class Failures(LauncherRun):
    def test_an_application_that_cannot_start_is_reported(self):
        with open(self.user_file("trad_dyn.pl"), "wb") as f:
            f.write(b"% mine\n")
        # Held as a program that writes it holds it, from the moment it is installed: the
        # system then refuses to start it. The holder lets go within the clean-up's patience.
        with FileHolder(os.path.join(self.install_dir, "korvantel.exe"), "write", 2):
            result = self.run_launcher()
        self.assert_failed(result, "EProcess : Failed to execute ")
        self.assertEqual(read_file(self.user_file("trad_dyn.pl")), b"% mine\n")
        self.assertFalse(os.path.exists(self.record_path), "the application ran")

    def test_a_corrupt_user_dictionary_is_reported_and_kept(self):
        damaged = b"PK\x03\x04 this is not a zip archive at all"
        with open(self.user_file("vevivur.zip"), "wb") as f:
            f.write(damaged)
        result = self.run_launcher()
        self.assert_failed(result, "EZipError : Corrupt ZIP file ")
        self.assertEqual(read_file(self.user_file("vevivur.zip")), damaged)
        self.assertFalse(os.path.exists(self.record_path), "the application ran")


class Links(LauncherRun):
    def test_the_clean_up_does_not_follow_a_link_out_of_the_installation(self):
        outside = os.path.join(self.root, "outside")
        os.mkdir(outside)
        with open(os.path.join(outside, "precious.txt"), "wb") as f:
            f.write(b"keep me")
        if UNDER_WINE:
            # wine 8 makes no link for the application (it reports success and creates
            # nothing), so the host plants one in an installation left in place. wine cannot
            # remove that link, so the leftover stays: only the outside file's survival is shown.
            self.install_existing()
            os.symlink(outside, os.path.join(self.install_dir, "enllac"))
            self.run_launcher(actions="idle")
        else:
            self.assert_succeeded(self.run_launcher(actions="link=" + outside))
        self.assertEqual(read_file(os.path.join(outside, "precious.txt")), b"keep me")

    @unittest.skipIf(UNDER_WINE, "wine 8 makes no link for the application and shows a link "
                     "made by the host as a plain file, so no link can be put in the dictionary")
    def test_a_link_in_the_dictionary_is_not_packed(self):
        outside = os.path.join(self.root, "outside")
        os.mkdir(outside)
        with open(os.path.join(outside, "secret.txt"), "wb") as f:
            f.write(b"not for the archive")
        make_zip(self.user_file("vevivur.zip"), {"entrades.txt": "a\n"})
        self.assert_succeeded(self.run_launcher(
            actions="dictionary-link=" + os.path.join(outside, "secret.txt")))
        with zipfile.ZipFile(self.user_file("vevivur.zip")) as archive:
            self.assertEqual(archive.namelist(), ["entrades.txt"])
        self.assertEqual(read_file(os.path.join(outside, "secret.txt")), b"not for the archive")


def dictionary_with_folder():
    """What zipping the dictionary folder itself gives: a folder entry and names below it."""
    return {"vevivur/": b"", "vevivur/entrades.txt": b"entrada 1: propia\n"}


def archive_counting(path, count):
    """Three entries, and an end record whose counts say `count`."""
    make_zip(path, {"a.txt": "a", "b.txt": "b", "entrades.txt": "e\n"})
    with open(path, "r+b") as f:
        f.seek(-22 + 8, os.SEEK_END)
        f.write(struct.pack("<HH", count, count))


def archive_sharing_one_entry(path):
    """A second central record that points at the first entry's local record and data."""
    make_zip(path, {"entrades.txt": "e\n", "b.txt": "b"})
    with open(path, "r+b") as f:
        data = bytearray(f.read())
    second = data.rindex(b"PK\x01\x02")
    data[second + 42:second + 46] = struct.pack("<I", 0)
    with open(path, "wb") as f:
        f.write(data)


def archive_with_a_name_twice(path):
    """Two entries of one name, as some tools append a file again."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # zipfile warns of the duplicate it writes
        with zipfile.ZipFile(path, "w") as archive:
            archive.writestr("entrades.txt", "entrada 1: propia\n")
            archive.writestr("entrades.txt", "entrada 1: revisada\n")


class CodePageName(zipfile.ZipInfo):
    """An entry whose name is stored in the system code page without the UTF-8 flag, as older
    tools and the launcher itself store names: cp1252 under wine, the bytes of a POSIX name
    (UTF-8) here."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("cp1252" if UNDER_WINE else "utf-8"), self.flag_bits


def code_page_archive(files):
    def write(path):
        with zipfile.ZipFile(path, "w") as archive:
            for name, data in files.items():
                archive.writestr(CodePageName(name), data)
    return write


def zip64_archive(path):
    """An archive of more than 65,535 entries, as Python's zipfile writes it (ZIP64)."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as archive:
        for i in range(65536):
            archive.writestr("e%05d" % i, b"")


class UserDictionary(LauncherRun):
    """The user's dictionary survives what users and others do to it."""

    def user_dictionary(self, files):
        path = self.user_file("vevivur.zip")
        if callable(files):
            files(path)
        else:
            make_zip(path, files)
        return read_file(path)

    def test_an_archive_the_launcher_cannot_keep_is_refused_and_kept(self):
        cases = [
            ("zipped with its folder", dictionary_with_folder(),
             'ELaunchError : The dictionary "%s" holds "vevivur/"'),
            ("a name with a separator", {"sub\\entrades.txt": "x"},
             'ELaunchError : The dictionary "%s" holds "sub\\entrades.txt"'),
            ("a count short of the records", lambda path: archive_counting(path, 1),
             "EZipError : Corrupt ZIP file %s"),
            ("entries sharing their data", archive_sharing_one_entry,
             "EZipError : Corrupt ZIP file %s"),
            ("a device name", {"entrades.txt": "e\n", "NUL": "to the device"},
             'EZipError : Unsafe entry name "NUL" in ZIP file %s'),
            ("a device name with an extension", {"con.txt": "to the device"},
             'EZipError : Unsafe entry name "con.txt" in ZIP file %s'),
            ("names that differ only in case", {"notes.txt": "lower", "NOTES.TXT": "upper"},
             'ELaunchError : The dictionary "%s" holds "notes.txt" and "NOTES.TXT", which are '
             'one file here'),
            ("a name twice", archive_with_a_name_twice,
             'ELaunchError : The dictionary "%s" holds "entrades.txt" and "entrades.txt"'),
            # Windows takes these for one file too: its case rule reaches beyond ASCII, and it
            # drops trailing dots and spaces.
            ("names that differ only in a letter's case",
             code_page_archive({"\u00c4.txt": "upper", "\u00e4.txt": "lower"}),
             'ELaunchError : The dictionary "%s" holds "\u00c4.txt" and "\u00e4.txt", which are '
             'one file here'),
            ("a name with a trailing dot", {"notes.txt": "plain", "notes.txt.": "dot"},
             'ELaunchError : The dictionary "%s" holds "notes.txt" and "notes.txt.", which are '
             'one file here'),
            ("a name with a trailing space", {"notes.txt": "plain", "notes.txt ": "space"},
             'ELaunchError : The dictionary "%s" holds "notes.txt" and "notes.txt ", which are '
             'one file here'),
        ]
        if not UNDER_WINE:
            cases.append(("more than 65,535 entries", zip64_archive,
                          "EZipError : ZIP file %s needs ZIP64, which is not supported"))
        for label, files, message in cases:
            with self.subTest(label):
                self.use_fresh_folders("user", "temp")
                before = self.user_dictionary(files)
                result = self.run_launcher()
                # The path as the launcher forms it: its folder and the name.
                self.assert_failed(result, message % self.as_named("vevivur.zip"))
                self.assertEqual(read_file(self.user_file("vevivur.zip")), before)
                self.assertEqual(os.listdir(self.launcher_dir), ["vevivur.zip"])
                self.assertFalse(os.path.exists(self.record_path), "the application ran")

    def test_a_link_at_the_installation_folder_is_not_followed(self):
        outside = os.path.join(self.root, "outside")
        os.mkdir(outside)
        with open(os.path.join(outside, "precious.txt"), "wb") as f:
            f.write(b"keep me")
        os.symlink(outside, self.install_dir)
        before = self.user_dictionary({"entrades.txt": "e\n"})
        result = self.run_launcher()
        self.assertEqual(result.returncode, 217)
        # The folder as the launcher forms it: TEMP, a delimiter, and "korvantel42".
        self.assertIn("ELaunchError : The installation folder \"%s%skorvantel42\" is a link"
                      % (program_path(self.temp), DELIMITER), self.report(result))
        self.assertEqual(os.listdir(outside), ["precious.txt"])
        self.assertEqual(read_file(os.path.join(outside, "precious.txt")), b"keep me")
        self.assertEqual(read_file(self.user_file("vevivur.zip")), before)
        self.assertFalse(os.path.exists(self.record_path), "the application ran")

    def test_two_launchers_at_once_never_replace_the_dictionary(self):
        original = {"entrades.txt": "entrada 1: propia\n", "altres.txt": "x" * 1000}
        rounds = 5 if UNDER_WINE else 50
        for round_number in range(rounds):
            with self.subTest(round=round_number):
                self.use_fresh_folders("user", "temp")
                self.user_dictionary(original)
                runs = [self.start_launcher(actions="sleep=100") for _ in range(2)]
                results = [(run.wait(timeout=300), run.communicate()) for run in runs]
                codes = sorted(code for code, _ in results)
                self.assertIn(codes, ([0, 0], [0, 217]))
                for code, (stdout, stderr) in results:
                    if code == 217:
                        report = self.report(subprocess.CompletedProcess([], code, stdout, stderr))
                        self.assertIn("is in use by another launcher", report)
                with zipfile.ZipFile(self.user_file("vevivur.zip")) as archive:
                    self.assertEqual(sorted(archive.namelist()), ["altres.txt", "entrades.txt"])
                    self.assertEqual(archive.read("altres.txt"), b"x" * 1000)
                    lines = archive.read("entrades.txt").decode().splitlines()
                    self.assertEqual(lines[0], "entrada 1: propia")
                    self.assertEqual(len(lines), 1 + codes.count(0))
                self.assertFalse(os.path.exists(self.install_dir))

    def test_leftovers_of_a_killed_pack_are_reclaimed(self):
        self.user_dictionary({"entrades.txt": "entrada 1: propia\n"})
        for leftover in ("vevivur.zip.~0.tmp", "vevivur.zip.~0.tmp2", "vevivur.zip.~1.tmp"):
            with open(self.user_file(leftover), "wb") as f:
                f.write(b"left by a launcher that was killed while packing")
        self.assert_succeeded(self.run_launcher())
        self.assertEqual(sorted(os.listdir(self.launcher_dir)), ["trad_dyn.pl", "vevivur.zip"])
        with zipfile.ZipFile(self.user_file("vevivur.zip")) as archive:
            self.assertIsNone(archive.testzip())

    @unittest.skipIf(UNDER_WINE, "the open-file limit is the host's")
    def test_a_dictionary_of_5000_files_packs_within_the_usual_open_file_limit(self):
        files = {"d%04d.txt" % i: "file %d\n" % i for i in range(5000)}
        files["entrades.txt"] = "entrada 1: propia\n"
        self.user_dictionary(files)

        def usual_limit():
            resource.setrlimit(resource.RLIMIT_NOFILE, (1024, 1024))

        self.assert_succeeded(self.run_launcher(preexec_fn=usual_limit))
        with zipfile.ZipFile(self.user_file("vevivur.zip")) as archive:
            self.assertEqual(len(archive.namelist()), 5001)
            self.assertEqual(archive.read("d4321.txt"), b"file 4321\n")

    def test_the_times_the_archive_held_survive_a_round_trip(self):
        path = self.user_file("vevivur.zip")
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
            for name, stamp in (("a.txt", (2021, 3, 4, 5, 6, 6)),
                                ("b.txt", (1999, 12, 31, 23, 59, 58)),
                                ("entrades.txt", (2000, 1, 1, 0, 0, 0))):
                archive.writestr(zipfile.ZipInfo(name, stamp), name * 10)
        self.assert_succeeded(self.run_launcher())
        with zipfile.ZipFile(path) as archive:
            stamps = {info.filename: info.date_time for info in archive.infolist()}
        self.assertEqual(stamps["a.txt"], (2021, 3, 4, 5, 6, 6))
        self.assertEqual(stamps["b.txt"], (1999, 12, 31, 23, 59, 58))
        # Edited by the application: the time of its edit.
        self.assertGreaterEqual(stamps["entrades.txt"][0], 2024)


class FolderNames(LauncherRun):
    def test_folders_named_in_any_language_or_long_work_end_to_end(self):
        def folder_of_length(length, name):
            """A folder below a fresh one whose Windows path has `length` characters."""
            folder, prefix = "", program_path(os.path.join(self.root, "tmpxxxxxxxx")) + "\\"
            while len(prefix + folder) + len(name) + 41 < length:
                folder = os.path.join(folder, "carpeta-de-diccionaris-" + "x" * 16)
            return os.path.join(folder, name + "y" * (length - len(prefix + folder) - len(name) - 1))

        cases = [
            # Names of the code page of Western European Windows (and of wine here); a Polish
            # user's folder on such a Windows; a TEMP under a Russian name, and one whose "Ł"
            # the code page would turn into another folder's "L".
            ("Jos\u00e9", "Tempor\u00e1rio"), ("S\u0142ownik", "temp"), ("user", "temp\u0416\u0443\u043a"),
            ("user", "temp\u0141ukasz"),
            # A folder of 300 characters, which a program is started in by its short form, and
            # one just short enough to be a current folder, in which what the save writes is
            # not. (A TEMP beyond MAX_PATH installs, but wine 8 starts no program that lies
            # beyond MAX_PATH, not even by its short form, as Windows does.)
            (folder_of_length(300, "user"), "temp"), (folder_of_length(250, "user"), "temp"),
        ]
        for launcher_folder, temp_folder in cases:
            with self.subTest(launcher_folder=launcher_folder, temp=temp_folder):
                self.use_fresh_folders(launcher_folder, temp_folder)
                make_zip(self.user_file("vevivur.zip"), {"entrades.txt": "entrada 1: propia\n"})
                with open(self.user_file("trad_dyn.csv"), "wb") as f:
                    f.write(b"casa;house\n")
                beside_temp = set(os.listdir(os.path.dirname(self.temp))) | {"record.txt"}
                self.assert_succeeded(self.run_launcher(actions="mark=cwd.mark"))
                # The application ran in the launcher's folder, however it was spelt for it.
                self.assertTrue(os.path.exists(self.user_file("cwd.mark")))
                self.assertIn("trad_dyn('casa', 'house').",
                              read_file(self.user_file("trad_dyn.pl")).decode())
                with zipfile.ZipFile(self.user_file("vevivur.zip")) as archive:
                    self.assertEqual(archive.read("entrades.txt").decode(),
                                     "entrada 1: propia\n"
                                     "entrada 2: afegida per l'aplicacio de demostracio\n")
                # Nothing was made beside the temporary folder given, such as "tempLukasz".
                self.assertEqual(set(os.listdir(os.path.dirname(self.temp))), beside_temp)


if __name__ == "__main__":
    unittest.main()
