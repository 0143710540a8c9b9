"""Requests to end that come more than once or early: the program ends with status 0 however many come, and whenever.

A person presses Ctrl+C twice, `kill` is run twice, a session manager
repeats itself: the later requests land while the program is already ending,
at a moment that differs from run to run, so each case is tried a few times.
A logout may also come while the program is still starting.
KELVARON_E2E_START_ROUNDS (default 3) sets how often each point of the start
is tried.
"""

import os
import signal
import time
import unittest

from common.processes import wait_for
from program import Program
from testcase import DesktopTestCase

TRIALS = 4

# What is sent, and the pause between two signals in seconds.
CASES = (
    ("SIGTERM twice, 10 ms apart", (signal.SIGTERM, signal.SIGTERM), 0.01),
    ("Ctrl+C twice, 10 ms apart", (signal.SIGINT, signal.SIGINT), 0.01),
    ("SIGTERM, then SIGHUP 10 ms later", (signal.SIGTERM, signal.SIGHUP), 0.01),
    ("a burst of 100 SIGTERMs", (signal.SIGTERM,) * 100, 0),
)


def has_ended(process):
    """Whether `process` has ended, leaving it to be waited for: until then its id cannot be reused."""
    return os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None


# Milliseconds after the program's own code began to run at which a request
# to end is sent: before the GUI library starts, while it starts, while the
# window is made, and about when it shows.
START_POINTS_MS = (0, 10, 30, 50, 100, 200, 400)


def own_code_runs(pid):
    """Whether the process runs the program's own code: it catches SIGTERM or has a second thread.

    Before that the dynamic loader runs, and no program can catch a signal
    then. Read in /proc/PID/status; False once the process is gone.
    """
    try:
        with open(f"/proc/{pid}/status") as status:
            fields = dict(line.split(":", 1) for line in status if ":" in line)
    except OSError:
        return False
    caught = int(fields.get("SigCgt", "0").strip(), 16)
    return bool(caught >> (signal.SIGTERM - 1) & 1) or int(fields.get("Threads", "1")) > 1


class EndingTest(DesktopTestCase):
    def test_a_request_to_end_while_starting_ends_with_status_0(self):
        rounds = int(os.environ.get("KELVARON_E2E_START_ROUNDS", "3"))
        # Ended while it starts, the GUI library leaves what its start had
        # allocated so far (fontconfig's, its D-Bus thread's) unfreed; the
        # sanitizer build looks for leaks where the program ends from its window.
        no_leak_check = {"ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))}
        failures = []
        for trial in range(rounds):
            for point in START_POINTS_MS:
                program = Program(self.desktop, self.binary, "2024-08-02 16:30:00", no_leak_check).start()
                try:
                    # Polled at the finest grain: a request must land before the GUI library starts.
                    wait_for(lambda: own_code_runs(program.process.pid) or has_ended(program.process), 30,
                             "the program's own code to run", interval=0.0002)
                    time.sleep(point / 1000)
                    os.kill(program.process.pid, signal.SIGTERM)
                    status = program.wait_for_exit()
                finally:
                    program.stop()
                if status != 0:
                    failures.append(f"{point} ms, round {trial + 1}: status {status}\n{program.output()}")
        self.assertEqual(failures, [], f"{len(failures)} of {rounds * len(START_POINTS_MS)} runs")

    def test_every_request_to_end_however_many_ends_with_status_0(self):
        for name, signals, pause in CASES:
            for trial in range(1, TRIALS + 1):
                with self.subTest(name, trial=trial), self.running("2024-08-02 16:30:00") as program:
                    for number, sent in enumerate(signals):
                        if number and pause:
                            time.sleep(pause)
                        os.kill(program.process.pid, sent)
                    self.assertEqual(program.wait_for_exit(), 0, program.output())

    def test_requests_to_end_all_through_the_ending_end_it_with_status_0(self):
        # One after the other, as fast as they go, until the process is gone:
        # some of them land in every part of the ending.
        for trial in range(1, TRIALS + 1):
            with self.subTest(trial=trial), self.running("2024-08-02 16:30:00") as program:
                deadline = time.monotonic() + 15
                while not has_ended(program.process) and time.monotonic() < deadline:
                    os.kill(program.process.pid, signal.SIGTERM)
                self.assertEqual(program.wait_for_exit(), 0, program.output())


if __name__ == "__main__":
    unittest.main()
