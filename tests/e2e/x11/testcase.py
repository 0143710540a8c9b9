"""The base of the Linux test cases."""

import contextlib
import itertools
import os
import subprocess
import unittest

import desktop
from common.processes import end, spawn, wait_for
from common.readings import Replay, Timeline
from common.x_windows import frame_extents
from program import Program

class DesktopTestCase(unittest.TestCase):
    """Runs the program on the process's desktop; each run ends with its test."""

    @classmethod
    def setUpClass(cls):
        for name in ("KELVARON_BIN", "KELVARON_REPLAY_BIN"):
            if name not in os.environ:
                raise RuntimeError(f"{name} is not set: start the tests through run_e2e.py")
        cls.desktop = desktop.shared()
        cls.binary = os.environ["KELVARON_BIN"]
        cls.replay = Replay(os.environ["KELVARON_REPLAY_BIN"])

    @contextlib.contextmanager
    def running(self, start_at, environment=None, program_class=Program):
        """Runs the program with its clock at the local reading `start_at`, once its window is up;
        `environment` adds to or overrides the program's environment (None removes a variable)."""
        runs = self.__dict__.setdefault("_runs", itertools.count(1))
        program = program_class(self.desktop, self.binary, start_at, environment)
        program.start(log_name=f"kelvaron-{self._testMethodName}-{next(runs)}.log")
        try:
            program.wait_for_window()
            yield program
        except BaseException as error:
            try:
                program.stop()
            except AssertionError as fault:
                if program.output() not in str(error):
                    error.add_note(str(fault))
            raise
        program.stop()

    def launch(self, start_at):
        """Like running(), for the rest of the test."""
        return self.enterContext(self.running(start_at))

    def timeline(self, program, seconds=300):
        """What `program` shows over its first `seconds`, from kelvaron-replay."""
        return Timeline(self.replay, program.start_epoch, seconds)

    def clock(self, program, seconds=300):
        """The clock line of `program`, with the texts of its first `seconds` to tell its seconds by."""
        return program.clock(self.timeline(program, seconds))

    def open_other_window(self, x, y):
        """Opens an ordinary, resizable window of another program at (x, y); returns its id."""
        process = spawn(["xmessage", "-geometry", f"300x100+{x}+{y}", "another window"],
                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(end, process)

        def find():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "^xmessage$"],
                                   capture_output=True, text=True, timeout=20).stdout.split()
            return int(found[0]) if found and frame_extents(int(found[0])) else None

        return wait_for(find, 20, "xmessage's window")
