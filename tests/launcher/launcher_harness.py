"""What the end-to-end runs of the launcher executable share: a launcher run of the test's own,
with the demo application inside the launcher.

Each test gets a launcher folder (the current directory of the run) and a temporary folder
(TEMP) of its own. The demo application records what it saw in a file named by
KORVANTEL_DEMO_RECORD and does what KORVANTEL_DEMO_ACTIONS asks of it.

Environment: KORVANTEL_LAUNCHER, the launcher to run; KORVANTEL_DEMO_APP, the demo
application (for runs that find an installation in place). A Windows build runs under wine
when KORVANTEL_RUNNER names its wine-run and KORVANTEL_DEBUG_CAPTURE its
debug_output_capture.exe: that sets TEMP and TMP, which wine would otherwise choose itself,
and hands on the failure report, which the message box shows to nobody without a display.
"""

import fcntl
import ntpath
import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest
import zipfile

from pe_image import PeImage

LAUNCHER = os.environ["KORVANTEL_LAUNCHER"]
FILE_HOLDER = os.environ.get("KORVANTEL_FILE_HOLDER")
DEMO_APP = os.environ["KORVANTEL_DEMO_APP"]
RUNNER = os.environ.get("KORVANTEL_RUNNER")
DEBUG_CAPTURE = os.environ.get("KORVANTEL_DEBUG_CAPTURE")
UNDER_WINE = RUNNER is not None
# The separator the launcher forms its paths with: the host's own.
DELIMITER = "\\" if UNDER_WINE else "/"
DEBUG_OUTPUT_MARKER = b"OutputDebugString "


def make_zip(path, files):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in files.items():
            archive.writestr(name, data)


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def program_path(path):
    """A host path as the launcher is to see it: under wine, drive Z: is the host's root."""
    if not UNDER_WINE or not path:
        return path
    return "Z:" + path.replace("/", "\\")


def host_path(recorded):
    """A path that the application recorded, as a canonical host path."""
    if UNDER_WINE:
        drive, rest = ntpath.splitdrive(recorded)
        if drive.upper() != "Z:":
            return recorded
        recorded = rest.replace("\\", "/")
    return os.path.realpath(recorded)


def debug_output(stdout):
    """The texts that debug_output_capture copied: each a line with the marker and its byte
    count, then the text and a line feed."""
    texts = []
    at = stdout.find(DEBUG_OUTPUT_MARKER)
    while at != -1:
        line_end = stdout.index(b"\n", at)
        start = line_end + 1
        end = start + int(stdout[at + len(DEBUG_OUTPUT_MARKER):line_end])
        texts.append(stdout[start:end])
        at = stdout.find(DEBUG_OUTPUT_MARKER, end)
    return texts


class FileHolder:
    """Another program holding a file, as scanners, indexers and sync clients do: from the
    moment `when` (by default the file itself) appears, it holds `path` for `seconds`, or until
    the block ends. Modes: "lock", no other opener (on POSIX, whose share modes are advisory
    locks, the exclusive lock this program's own openers respect); "write", open for writing,
    which keeps a program from being started; "sync", no other opener, and before it lets go
    the file gets the bytes of `source`, as a sync client brings another computer's copy."""

    def __init__(self, path, mode, seconds, when=None, source=None):
        self.path, self.mode, self.seconds, self.source = path, mode, seconds, source
        self.when = when or path
        self.stop = threading.Event()
        self.held = threading.Event()
        self.process = None
        self.thread = None

    def __enter__(self):
        if UNDER_WINE:
            self.process = subprocess.Popen(
                [RUNNER, FILE_HOLDER, program_path(self.when), program_path(self.path),
                 self.mode, str(int(self.seconds * 1000)),
                 *([program_path(self.source)] if self.source else [])],
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            # A program under wine takes a while to start: the holder is awaited.
            self.process.stdout.readline()
        else:
            self.thread = threading.Thread(target=self._hold)
            self.thread.start()
        return self

    def __exit__(self, *exception):
        if self.process:
            self.process.kill()
            self.process.wait()
        else:
            self.stop.set()
            self.thread.join()

    def _hold(self):
        while not (os.path.exists(self.when) and os.path.exists(self.path)):
            if self.stop.wait(0.001):
                return
        with open(self.path, "rb" if self.mode == "lock" else "r+b") as held:
            if self.mode != "write":
                fcntl.flock(held, fcntl.LOCK_EX)
            self.held.set()
            self.stop.wait(self.seconds)
            if self.mode == "sync":
                held.write(read_file(self.source))
                held.truncate()


class LauncherRun(unittest.TestCase):
    launcher = LAUNCHER

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="korvantel-e2e-")
        self.launcher_dir = os.path.join(self.root, "user")
        self.temp = os.path.join(self.root, "temp")
        os.mkdir(self.launcher_dir)
        os.mkdir(self.temp)
        self.install_dir = os.path.join(self.temp, "korvantel42")
        self.record_path = os.path.join(self.root, "record.txt")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def use_fresh_folders(self, launcher_folder, temp_folder):
        """A new launcher folder and TEMP under these names, and a new record."""
        base = tempfile.mkdtemp(dir=self.root)
        self.launcher_dir = os.path.join(base, launcher_folder)
        self.temp = os.path.join(base, temp_folder)
        os.makedirs(self.launcher_dir)
        os.makedirs(self.temp)
        self.install_dir = os.path.join(self.temp, "korvantel42")
        self.record_path = os.path.join(base, "record.txt")

    def launcher_command(self, args, actions="", temp=None, tmp=None, more_env=None):
        """The command line and environment of a launcher run in the launcher folder."""
        env = {k: v for k, v in os.environ.items() if k not in ("TEMP", "TMP", "TMPDIR")}
        env.update(more_env or {})
        temp = self.temp if temp is None else temp
        env["KORVANTEL_DEMO_RECORD"] = program_path(self.record_path)
        env["KORVANTEL_DEMO_ACTIONS"] = actions
        if UNDER_WINE:
            # In the launcher's folder as Windows starts a program there: by its short form
            # when it is too long to be a program's current folder.
            settings = ["--in", program_path(self.launcher_dir), "--set", "TEMP=" + program_path(temp)]
            settings += ["--unset", "TMP"] if tmp is None else ["--set", "TMP=" + program_path(tmp)]
            command = [RUNNER, DEBUG_CAPTURE, *settings, "--", program_path(self.launcher), *args]
        else:
            env["TEMP"] = temp
            if tmp is not None:
                env["TMP"] = tmp
            command = [self.launcher, *args]
        return command, env

    def run_launcher(self, *args, actions="", temp=None, tmp=None, preexec_fn=None,
                     more_env=None):
        command, env = self.launcher_command(args, actions, temp, tmp, more_env)
        return subprocess.run(command, cwd=self.launcher_dir, env=env, capture_output=True,
                              timeout=300, preexec_fn=preexec_fn)

    def start_launcher(self, *args, actions=""):
        command, env = self.launcher_command(args, actions)
        return subprocess.Popen(command, cwd=self.launcher_dir, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)

    @staticmethod
    def report(result):
        """The failure report as the message boxes show it."""
        text = b"".join(debug_output(result.stdout)) if UNDER_WINE else result.stderr
        return text.decode("utf-8", errors="replace")

    def record(self):
        """What the application saw: its arguments, its folder and the files present."""
        seen = {"args": [], "present": [], "csv": []}
        with open(self.record_path, encoding="utf-8", errors="replace") as f:
            for line in f.read().splitlines():
                key, _, value = line.partition("=")
                if key.startswith("arg") and key != "argc":
                    seen["args"].append(value)
                elif key in ("present", "csv"):
                    seen[key].append(value)
                else:
                    seen[key] = value
        return seen

    def user_file(self, name):
        return os.path.join(self.launcher_dir, name)

    def as_named(self, path):
        """A file of the launcher's folder as the launcher names it: its folder, a delimiter
        and the name."""
        return program_path(self.launcher_dir) + DELIMITER + os.path.basename(path)

    def install_existing(self):
        """An installation left in place: only the application itself."""
        os.makedirs(self.install_dir)
        shutil.copy(DEMO_APP, os.path.join(self.install_dir, "korvantel.exe"))

    def assert_succeeded(self, result):
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        self.assertFalse(os.path.exists(self.install_dir), "the installation folder stays")

    def assert_failed(self, result, report_line, installation_left=False):
        """Exit code 217 and a report whose second line begins with `report_line`, after a
        non-zero address and followed by at least three call-trace lines, none of them zero;
        under wine, the address lies in the launcher's own code."""
        self.assertEqual(result.returncode, 217)
        report = self.report(result)
        lines = report.partition("An unhandled exception occurred at $")[2].split("\r\n")
        self.assertGreater(len(lines), 1, report)
        self.assertTrue(lines[1].startswith(report_line), report)
        address = int(lines[0].removesuffix(" :"), 16)
        trace = [int(line[3:], 16) for line in lines[2:] if line.startswith("  $")]
        self.assertNotEqual(address, 0, report)
        self.assertGreaterEqual(len(trace), 3, report)
        self.assertEqual(trace[0], address, report)
        self.assertNotIn(0, trace, report)
        if UNDER_WINE:
            start, end = PeImage(read_file(self.launcher)).code_range()
            self.assertTrue(start <= address < end,
                            "%X outside the code at %X-%X\n%s" % (address, start, end, report))
        self.assertEqual(os.path.exists(self.install_dir), installation_left,
                         "the installation folder stays" if not installation_left else
                         "the installation folder is gone")
