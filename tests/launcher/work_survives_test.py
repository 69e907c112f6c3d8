"""The user's work survives what happens on users' machines: a leftover installation, a
launcher killed while the application runs, files that other programs hold or change, files
and folders the launcher may not write. Each case runs the real launcher, and checks that
every entry and every edit of the user's is somewhere in the user's folder, that the exit code
is 0 only when all of it is in place, and that nothing else is left behind.
"""

import glob
import os
import pwd
import shutil
import subprocess
import time
import unittest
import zipfile

from launcher_harness import (DEMO_APP, RUNNER, UNDER_WINE, FileHolder, LauncherRun, make_zip,
                              read_file)

ORIGINAL = {"entrades.txt": "entrada 1: propia\n", "altres.txt": "x" * 1000}
DEFAULT_EDIT = "afegida per l'aplicacio de demostracio"


def dictionary_lines(path):
    """The lines of the dictionary's own file in the archive at `path`, after checking that
    every other entry is as the user had it."""
    with zipfile.ZipFile(path) as archive:
        assert archive.testzip() is None
        assert sorted(archive.namelist()) == sorted(ORIGINAL), archive.namelist()
        assert archive.read("altres.txt") == ORIGINAL["altres.txt"].encode()
        return archive.read("entrades.txt").decode().splitlines()


class DictionaryEdits:
    """For a launcher run whose user keeps the ORIGINAL dictionary: what sessions added to it."""

    def edits(self, path=None):
        """The edits the dictionary at `path` (the user's by default) holds, in order."""
        lines = dictionary_lines(path or self.user_file("vevivur.zip"))
        self.assertEqual(lines[0], "entrada 1: propia")
        return [line.partition(": ")[2] for line in lines[1:]]


class WorkSurvives(DictionaryEdits, LauncherRun):
    def setUp(self):
        super().setUp()
        make_zip(self.user_file("vevivur.zip"), ORIGINAL)

    def copies(self, why):
        """The copies of the dictionary kept beside it, for `why` ("unsaved" or "conflict")."""
        return sorted(glob.glob(os.path.join(self.launcher_dir, "vevivur (%s *).zip" % why)))

    def wait_until_the_application_started(self, run):
        while not os.path.exists(self.record_path):
            self.assertIsNone(run.poll(), "the launcher ended before the application started")
            time.sleep(0.02)

    def kill(self, run):
        """Ends the launcher as the task manager or a logoff does. Under wine the process is
        the debug output capture, whose end takes the launcher it debugs with it."""
        run.kill()
        run.wait()
        # Not read to their end: the application, still at work, holds them open.
        run.stdout.close()
        run.stderr.close()

    def run_until_the_earlier_application_has_ended(self, *args, actions="", more_env=None):
        """A run, again while it finds the application of the killed run still at work."""
        for _ in range(100):
            result = self.run_launcher(*args, actions=actions, more_env=more_env)
            if "is still running" not in self.report(result):
                return result
            time.sleep(0.1)
        self.fail("the earlier application never ended")


class Leftovers(WorkSurvives):
    def test_a_leftover_installation_is_removed_and_never_run(self):
        # What a launcher killed during a slow first start, or a clean-up that could not
        # finish, leaves: the application and a dictionary folder of one file, no record.
        os.makedirs(os.path.join(self.install_dir, "vevivur"))
        shutil.copy(DEMO_APP, os.path.join(self.install_dir, "korvantel.exe"))
        with open(os.path.join(self.install_dir, "vevivur", "entrades.txt"), "w") as f:
            f.write("not the user's\n")
        self.assert_succeeded(self.run_launcher("argument"))
        seen = self.record()
        self.assertEqual(seen["args"], ["argument"])
        self.assertIn("yap", seen["present"])  # installed afresh
        self.assertEqual(self.edits(), [DEFAULT_EDIT])
        self.assertEqual(sorted(os.listdir(self.launcher_dir)), ["trad_dyn.pl", "vevivur.zip"])

    def test_the_work_of_a_launcher_killed_while_the_application_ran_is_saved_next_time(self):
        with open(self.user_file("trad_dyn.csv"), "wb") as f:
            f.write(b"casa;house\n")
        run = self.start_launcher(actions="sleep=3000,edit=first session")
        self.wait_until_the_application_started(run)
        self.kill(run)
        # While that application works on, nothing of the user's is touched.
        before = read_file(self.user_file("vevivur.zip"))
        refused = self.run_launcher(actions="edit=second session")
        self.assertEqual(refused.returncode, 217)
        self.assertIn("The application of an earlier start is still running", self.report(refused))
        self.assertEqual(read_file(self.user_file("vevivur.zip")), before)

        result = self.run_until_the_earlier_application_has_ended(actions="edit=second session")
        self.assert_succeeded(result)
        self.assertEqual(self.edits(), ["first session", "second session"])
        self.assertIn("trad_dyn('casa', 'house').",
                      read_file(self.user_file("trad_dyn.pl")).decode())
        self.assertEqual(sorted(os.listdir(self.launcher_dir)),
                         ["trad_dyn.csv", "trad_dyn.pl", "vevivur.zip"])

    def test_read_only_files_the_application_leaves_are_removed_with_the_installation(self):
        # Windows refuses to delete a read-only file however long one waits.
        result = self.run_launcher(actions="read-only=cache.dat,read-only=index.dat")
        self.assert_succeeded(result)
        self.assertEqual(self.edits(), [DEFAULT_EDIT])
        self.assert_succeeded(self.run_launcher(actions="edit=later"))
        self.assertEqual(self.edits(), [DEFAULT_EDIT, "later"])

    def test_a_session_that_cannot_be_packed_stays_in_the_installation_until_it_can(self):
        before = read_file(self.user_file("vevivur.zip"))
        # A file the zip format cannot hold makes the writer refuse the dictionary.
        result = self.run_launcher(actions="huge")
        self.assertEqual(result.returncode, 217)
        report = self.report(result)
        self.assertIn("This session's vevivur.zip could not be saved (Entry \"enorme.idx\" is too "
                      "large for a ZIP file): it stays in", report)
        self.assertEqual(read_file(self.user_file("vevivur.zip")), before)
        self.assertEqual(sorted(os.listdir(self.launcher_dir)), ["trad_dyn.pl", "vevivur.zip"])
        dictionary = os.path.join(self.install_dir, "vevivur")
        with open(os.path.join(dictionary, "entrades.txt")) as f:
            self.assertIn(DEFAULT_EDIT, f.read())

        # The next start says so again rather than lose it, and runs nothing.
        os.remove(self.record_path)
        again = self.run_launcher()
        self.assertEqual(again.returncode, 217)
        self.assertIn("An earlier start was cut short, and its work could not be saved",
                      self.report(again))
        self.assertFalse(os.path.exists(self.record_path), "the application ran")
        self.assertEqual(read_file(self.user_file("vevivur.zip")), before)

        # Once what cannot be packed is gone, the next start saves that session first.
        os.remove(os.path.join(dictionary, "enorme.idx"))
        self.assert_succeeded(self.run_launcher(actions="edit=later"))
        self.assertEqual(self.edits(), [DEFAULT_EDIT, "later"])

    @unittest.skipUnless(UNDER_WINE, "this host's code page spells every name its paths hold")
    def test_a_file_whose_name_the_code_page_cannot_spell_is_never_stored_under_another(self):
        before = read_file(self.user_file("vevivur.zip"))
        result = self.run_launcher(actions="unspellable")
        self.assertEqual(result.returncode, 217)
        report = self.report(result)
        self.assertIn("s\u0142owo.txt\" has a name that the system code page cannot spell", report)
        self.assertIn("the next start saves it", report)
        self.assertEqual(read_file(self.user_file("vevivur.zip")), before)
        # Once it is renamed, the next start saves that session first.
        dictionary = os.path.join(self.install_dir, "vevivur")
        os.rename(os.path.join(dictionary, "s\u0142owo.txt"), os.path.join(dictionary, "slowo.txt"))
        os.remove(self.record_path)
        self.assert_succeeded(self.run_launcher(actions="edit=later"))
        with zipfile.ZipFile(self.user_file("vevivur.zip")) as archive:
            self.assertEqual(sorted(archive.namelist()), sorted([*ORIGINAL, "slowo.txt"]))
            self.assertEqual(archive.read("entrades.txt").decode().splitlines()[1:],
                             ["entrada 2: " + DEFAULT_EDIT, "entrada 3: later"])


class SaveChecks(WorkSurvives):
    """What the launcher could not save to stops the run before the application starts."""

    def test_a_read_only_user_file_stops_the_run_before_the_application(self):
        for name in ("vevivur.zip", "trad_dyn.pl"):
            with self.subTest(name):
                self.use_fresh_folders("user", "temp")
                make_zip(self.user_file("vevivur.zip"), ORIGINAL)
                with open(self.user_file("trad_dyn.pl"), "wb") as f:
                    f.write(b"% mine\n")
                os.chmod(self.user_file(name), 0o444)
                before = {n: read_file(self.user_file(n)) for n in os.listdir(self.launcher_dir)}
                result = self.run_launcher()
                self.assert_failed(result,
                                   'ELaunchError : "%s" is read-only' % self.as_named(name))
                self.assertIn("Clear its read-only mark", self.report(result))
                self.assertFalse(os.path.exists(self.record_path), "the application ran")
                self.assertEqual(
                    {n: read_file(self.user_file(n)) for n in os.listdir(self.launcher_dir)},
                    before)

    @unittest.skipIf(UNDER_WINE, "wine runs only as the owner of its prefix, and a folder's "
                     "permissions do not keep the owner out")
    def test_a_launcher_folder_that_takes_no_new_file_stops_the_run(self):
        before = read_file(self.user_file("vevivur.zip"))
        os.chmod(self.launcher_dir, 0o555)
        result = self.run_launcher(preexec_fn=self.without_privileges())
        os.chmod(self.launcher_dir, 0o755)
        self.assert_failed(result, "ELaunchError : The launcher's folder \"%s/\" takes no new "
                           "file" % self.launcher_dir)
        self.assertFalse(os.path.exists(self.record_path), "the application ran")
        self.assertEqual(read_file(self.user_file("vevivur.zip")), before)
        self.assertEqual(os.listdir(self.launcher_dir), ["vevivur.zip"])

    def without_privileges(self):
        """A user for whom permissions count: as the superuser, the run becomes "nobody", and
        the test's own folders other than the launcher's are opened to it."""
        if os.geteuid() != 0:
            return None
        nobody = pwd.getpwnam("nobody")
        for folder, _, files in os.walk(self.root):
            if folder != self.launcher_dir:
                os.chmod(folder, 0o777)
            for name in files:
                if folder != self.launcher_dir:
                    os.chmod(os.path.join(folder, name), 0o666)

        def become_nobody():
            os.setgid(nobody.pw_gid)
            os.setuid(nobody.pw_uid)
        return become_nobody


class OtherPrograms(WorkSurvives):
    """Other programs that hold or change the user's files while the launcher works."""

    def test_another_writers_copy_is_kept_and_the_session_saved_beside_it(self):
        run = self.start_launcher(actions="sleep=1500,edit=this session")
        self.wait_until_the_application_started(run)
        # A sync client brings another computer's dictionary meanwhile.
        theirs = self.user_file("theirs.zip")
        make_zip(theirs, {**ORIGINAL, "entrades.txt": "entrada 1: propia\nentrada 2: theirs\n"})
        os.replace(theirs, self.user_file("vevivur.zip"))
        theirs_bytes = read_file(self.user_file("vevivur.zip"))
        stdout, stderr = run.communicate(timeout=300)
        result = subprocess.CompletedProcess(run.args, run.returncode, stdout, stderr)
        self.assert_failed(result, "ELaunchError : Not all of your work could be saved in place.")
        self.assertEqual(read_file(self.user_file("vevivur.zip")), theirs_bytes)
        [copy] = self.copies("conflict")
        self.assertEqual(self.edits(copy), ["this session"])
        report = self.report(result)
        self.assertIn("was changed by another program", report)
        self.assertIn(self.as_named(copy), report)
        self.assertEqual(sorted(os.listdir(self.launcher_dir)),
                         sorted(["trad_dyn.pl", "vevivur.zip", os.path.basename(copy)]))

    def test_a_dictionary_file_held_for_a_moment_as_the_save_begins_is_waited_for(self):
        # Held as the application's edit is done, without sharing, for a second.
        held = os.path.join(self.install_dir, "vevivur", "entrades.txt")
        when = os.path.join(self.install_dir, "trad_dyn.pl")
        with FileHolder(held, "lock", 1, when=when):
            result = self.run_launcher()
        self.assert_succeeded(result)
        self.assertEqual(self.edits(), [DEFAULT_EDIT])

    @unittest.skipUnless(UNDER_WINE, "POSIX lets a held file be replaced")
    def test_a_user_dictionary_held_through_the_save(self):
        # Windows refuses to replace a file that is open even when its holder shares
        # everything; wine refuses it only when the holder shares nothing, so it holds it so.
        for seconds, in_place in ((2, True), (30, False)):
            with self.subTest(seconds=seconds):
                self.use_fresh_folders("user", "temp")
                make_zip(self.user_file("vevivur.zip"), ORIGINAL)
                when = os.path.join(self.install_dir, "trad_dyn.pl")
                before = read_file(self.user_file("vevivur.zip"))
                with FileHolder(self.user_file("vevivur.zip"), "lock", seconds, when=when):
                    result = self.run_launcher()
                if in_place:
                    self.assert_succeeded(result)
                    self.assertEqual(self.edits(), [DEFAULT_EDIT])
                    continue
                self.assert_failed(result, "ELaunchError : Not all of your work could be saved")
                self.assertEqual(read_file(self.user_file("vevivur.zip")), before)
                [copy] = self.copies("unsaved")
                self.assertEqual(self.edits(copy), [DEFAULT_EDIT])
                self.assertIn(self.as_named(copy), self.report(result))

    @unittest.skipUnless(UNDER_WINE, "POSIX lets a held file be deleted")
    def test_an_application_held_through_the_clean_up_is_removed_by_a_later_run(self):
        application = os.path.join(self.install_dir, "korvantel.exe")
        when = os.path.join(self.install_dir, "trad_dyn.pl")
        with FileHolder(application, "lock", 60, when=when):
            # Saved, and the leftover stays while the holder holds it.
            result = self.run_launcher()
            self.assertEqual(result.returncode, 0, self.report(result))
            self.assertEqual(self.edits(), [DEFAULT_EDIT])
            self.assertTrue(os.path.exists(application))
            refused = self.run_launcher("argument")
            self.assertEqual(refused.returncode, 217)
            self.assertIn("cannot be removed", self.report(refused))
            self.assertEqual(self.edits(), [DEFAULT_EDIT])
        self.assert_succeeded(self.run_launcher("argument", actions="edit=later"))
        self.assertEqual(self.record()["args"], ["argument"])
        self.assertEqual(self.edits(), [DEFAULT_EDIT, "later"])


if __name__ == "__main__":
    unittest.main()
