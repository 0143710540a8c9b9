"""Requests to end that come more than once: the program ends with status 0 however many come.

A person presses Ctrl+C twice, `kill` is run twice, a session manager
repeats itself: the later requests land while the program is already ending,
at a moment that differs from run to run, so each case is tried a few times.
"""

import os
import signal
import time
import unittest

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


class EndingTest(DesktopTestCase):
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
