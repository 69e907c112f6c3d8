"""The run after one that was killed while its application ran saves that session's work
first, and is as careful as the save of a normal run: a record it cannot read, a file another
program holds or changes, a clock or a time zone that moved, a folder that is no longer the
user's, a restart of the computer: none of them costs the user a session or a file, and the
exit code is 0 only when everything is in place and nothing is left untold.
"""

import glob
import os
import re
import time
import unittest

from launcher_harness import UNDER_WINE, FileHolder, make_zip, read_file
from work_survives_test import DEFAULT_EDIT, ORIGINAL, WorkSurvives

THEIRS = {**ORIGINAL, "entrades.txt": "entrada 1: propia\nentrada 2: theirs\n"}


class Recoveries(WorkSurvives):
    @property
    def progress_record(self):
        return os.path.join(self.install_dir, "korvantel-launcher.progress")

    def killed_session(self, edit="killed session", actions=""):
        """A launcher killed while its application ran, once that application has ended: its
        session's work is only in the installation."""
        run = self.start_launcher(actions="sleep=%d,edit=%s%s" % (
            1500 if UNDER_WINE else 300, edit, "," + actions if actions else ""))
        self.wait_until_the_application_started(run)
        self.kill(run)
        for _ in range(3000):
            if os.path.exists(os.path.join(self.install_dir, "trad_dyn.pl")):
                break
            time.sleep(0.02)
        time.sleep(2 if UNDER_WINE else 0.2)  # the application's own end
        os.remove(self.record_path)

    def rewrite_record(self, field, value):
        with open(self.progress_record, "rb") as f:
            text = f.read()
        text = re.sub(rb"^%s=.*$" % field.encode(), b"%s=%s" % (field.encode(), value), text,
                      flags=re.MULTILINE)
        with open(self.progress_record, "wb") as f:
            f.write(text)

    def everything_listed(self):
        return sorted(os.listdir(self.launcher_dir))


class UnreadableRecords(Recoveries):
    def test_a_record_held_past_the_retries_keeps_the_killed_sessions_work(self):
        self.killed_session()
        before = read_file(self.user_file("vevivur.zip"))
        # A backup tool holds it, without sharing, for longer than the launcher waits.
        with FileHolder(self.progress_record, "lock", 7):
            result = self.run_launcher(actions="edit=refused")
        self.assert_failed(result, "ELaunchError : An earlier start left work that is kept beside "
                           "your files.")
        report = self.report(result)
        self.assertIn("could not be read", report)
        self.assertEqual(read_file(self.user_file("vevivur.zip")), before)
        [copy] = self.copies("unsaved")
        self.assertEqual(self.edits(copy), ["killed session"])
        [program] = glob.glob(self.user_file("trad_dyn (unsaved *).pl"))
        for kept in (copy, program):
            self.assertIn(self.as_named(kept), report)
        self.assertFalse(os.path.exists(self.record_path), "the application ran")

        # Told once: the next start goes about its work.
        self.assert_succeeded(self.run_launcher(actions="edit=next"))
        self.assertEqual(self.edits(), ["next"])
        self.assertEqual(self.everything_listed(), sorted(
            ["trad_dyn.pl", "vevivur.zip", os.path.basename(copy), os.path.basename(program)]))

    def test_a_record_of_another_kind_is_never_taken_for_nothing_to_save(self):
        self.killed_session()
        with open(self.progress_record, "wb") as f:
            f.write(b"korvantel-launcher progress 1\nstate=running\n")
        result = self.run_launcher()
        self.assertEqual(result.returncode, 217)
        [copy] = self.copies("unsaved")
        self.assertEqual(self.edits(copy), ["killed session"])
        self.assertIn(self.as_named(copy), self.report(result))

    @unittest.skipIf(UNDER_WINE, "a Windows folder's name holds no line break")
    def test_a_line_break_in_the_folders_name_is_read_back(self):
        self.use_fresh_folders("user\nfolder", "temp")
        make_zip(self.user_file("vevivur.zip"), ORIGINAL)
        self.killed_session()
        result = self.run_until_the_earlier_application_has_ended(actions="edit=next")
        self.assert_succeeded(result)
        self.assertEqual(self.edits(), ["killed session", "next"])
        self.assertEqual(self.everything_listed(), ["trad_dyn.pl", "vevivur.zip"])


class SameBytes(Recoveries):
    """Whether a user's file changed is decided by its bytes alone."""

    def test_a_touch_or_a_rewrite_of_the_same_bytes_during_a_session_is_no_change(self):
        with open(self.user_file("trad_dyn.pl"), "wb") as f:
            f.write(b"% mine\n")
        result = self.run_launcher(actions="rewrite=vevivur.zip,rewrite=trad_dyn.pl")
        self.assert_succeeded(result)
        self.assertEqual(self.edits(), [DEFAULT_EDIT])
        self.assertEqual(self.everything_listed(), ["trad_dyn.pl", "vevivur.zip"])

    def test_a_touch_and_another_time_zone_between_a_killed_run_and_its_recovery(self):
        self.killed_session()
        later = time.time() + 3 * 3600
        os.utime(self.user_file("vevivur.zip"), (later, later))
        result = self.run_until_the_earlier_application_has_ended(
            actions="edit=next", more_env={"TZ": "Asia/Tokyo"})
        self.assert_succeeded(result)
        self.assertEqual(self.edits(), ["killed session", "next"])
        self.assertEqual(self.everything_listed(), ["trad_dyn.pl", "vevivur.zip"])


class OtherProgramsDuringTheSave(Recoveries):
    def test_a_file_removed_during_the_session_is_put_back_and_told(self):
        result = self.run_launcher(actions="remove=vevivur.zip")
        self.assert_failed(result, "ELaunchError : Your work is saved.")
        self.assertIn("\"%s\" was removed by another program during the session" %
                      self.as_named("vevivur.zip"), self.report(result))
        self.assertEqual(self.edits(), [DEFAULT_EDIT])
        self.assertEqual(self.everything_listed(), ["trad_dyn.pl", "vevivur.zip"])

    @unittest.skipUnless(UNDER_WINE, "POSIX lets a held file be replaced")
    def test_another_programs_copy_arriving_while_the_replace_waits_is_kept(self):
        theirs = os.path.join(self.root, "theirs.zip")
        make_zip(theirs, THEIRS)
        when = os.path.join(self.install_dir, "trad_dyn.pl")
        with FileHolder(self.user_file("vevivur.zip"), "sync", 1.5, when=when, source=theirs):
            result = self.run_launcher()
        self.assert_failed(result, "ELaunchError : Not all of your work could be saved in place.")
        self.assertEqual(read_file(self.user_file("vevivur.zip")), read_file(theirs))
        [copy] = self.copies("conflict")
        self.assertEqual(self.edits(copy), [DEFAULT_EDIT])
        self.assertIn(self.as_named(copy), self.report(result))

    def test_a_sync_during_the_session_is_kept(self):
        make_zip(self.user_file("theirs-vevivur.zip"), THEIRS)
        theirs = read_file(self.user_file("theirs-vevivur.zip"))
        result = self.run_launcher(actions="sync=vevivur.zip")
        self.assert_failed(result, "ELaunchError : Not all of your work could be saved in place.")
        self.assertEqual(read_file(self.user_file("vevivur.zip")), theirs)
        [copy] = self.copies("conflict")
        self.assertEqual(self.edits(copy), [DEFAULT_EDIT])


class FoldersNoLongerTheUsers(Recoveries):
    def test_a_stale_record_never_writes_into_the_folder_now_under_its_name(self):
        self.killed_session()
        # The user renamed the folder, and another one was made under its old name.
        old = self.launcher_dir
        moved = old + "-moved"
        os.rename(old, moved)
        os.mkdir(old)
        make_zip(os.path.join(old, "vevivur.zip"), THEIRS)
        strangers = {n: read_file(os.path.join(old, n)) for n in os.listdir(old)}
        self.launcher_dir = moved
        result = self.run_until_the_earlier_application_has_ended(actions="edit=next")
        self.assert_failed(result, "ELaunchError : An earlier start was cut short; its work is "
                           "saved, but not in place.")
        self.assertEqual({n: read_file(os.path.join(old, n)) for n in os.listdir(old)}, strangers)
        self.assertEqual(self.edits(), [])
        [copy] = self.copies("unsaved")
        self.assertEqual(self.edits(copy), ["killed session"])
        report = self.report(result)
        self.assertIn("no longer holds the files that the earlier start began with", report)
        self.assertIn(self.as_named(copy), report)

    @unittest.skipIf(UNDER_WINE, "a Windows user's temporary folder is that user's alone")
    def test_an_installation_others_may_write_is_never_trusted(self):
        self.killed_session()
        os.chmod(self.install_dir, 0o777)
        before = {n: read_file(self.user_file(n)) for n in os.listdir(self.launcher_dir)}
        result = self.run_launcher(actions="edit=next")
        self.assert_failed(result, "ELaunchError : The installation folder \"%s\" belongs to "
                           "another user, or every user may write to it" % self.install_dir,
                           installation_left=True)
        self.assertEqual({n: read_file(self.user_file(n)) for n in os.listdir(self.launcher_dir)},
                         before)
        self.assertFalse(os.path.exists(self.record_path), "the application ran")


class Restarts(Recoveries):
    def test_a_recovery_after_a_restart_keeps_the_file_it_replaces(self):
        before = read_file(self.user_file("vevivur.zip"))
        self.killed_session()
        # As a restart gives: the application ended with the system, in another boot.
        self.rewrite_record("boot", b"0")
        result = self.run_until_the_earlier_application_has_ended(actions="edit=next")
        self.assert_failed(result, "ELaunchError : An earlier start was cut short; its work is "
                           "saved.")
        self.assertEqual(self.edits(), ["killed session"])
        [previous] = glob.glob(self.user_file("vevivur (before recovery *).zip"))
        self.assertEqual(read_file(previous), before)
        self.assertIn(self.as_named(previous), self.report(result))
        self.assertIn("The computer restarted", self.report(result))

        self.assert_succeeded(self.run_launcher(actions="edit=next"))
        self.assertEqual(self.edits(), ["killed session", "next"])
        self.assertEqual(self.everything_listed(),
                         sorted(["trad_dyn.pl", "vevivur.zip", os.path.basename(previous)]))

    def test_a_recovery_in_the_same_boot_replaces_without_a_copy(self):
        self.killed_session()
        result = self.run_until_the_earlier_application_has_ended(actions="edit=next")
        self.assert_succeeded(result)
        self.assertEqual(self.edits(), ["killed session", "next"])
        self.assertEqual(self.everything_listed(), ["trad_dyn.pl", "vevivur.zip"])


if __name__ == "__main__":
    unittest.main()
