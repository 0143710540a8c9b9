#!/usr/bin/python3
"""The front door as a newcomer meets it: ./kelvaron-dev names a command it
does not know and exits 2; every command the README lists is one of its
commands and a target of the Makefile; scripts/run-ctest, which runs the
suite for ./kelvaron-dev test, says something at least every 10 s while a
long test runs, shows a failed test's output, fits 100 columns and exits
with ctest's status.

usage: test_front_door.py SOURCE_DIR
"""

import pathlib
import re
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = pathlib.Path()

# A project of three tests: one that runs 12 s, one that fails, and one whose
# name is longer than the terminal is wide.
LONG_NAME = "Cases/" + "AVeryLongTestNameThatGoesOnAndOn" * 3 + "/with_a_parameter"
PROJECT = f"""cmake_minimum_required(VERSION 3.16)
project(progress NONE)
enable_testing()
add_test(NAME slow COMMAND sleep 12)
add_test(NAME fails COMMAND sh -c "echo what went wrong; exit 3")
add_test(NAME "{LONG_NAME}" COMMAND true)
"""


class FrontDoorTest(unittest.TestCase):
    def test_an_unknown_command_is_named(self):
        for command in ["bogus", "tset"]:
            with self.subTest(command):
                done = subprocess.run([SOURCE / "kelvaron-dev", command], capture_output=True, text=True)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr.splitlines()[0], f"kelvaron-dev: unknown command '{command}'")
                self.assertIn("usage: ./kelvaron-dev COMMAND", done.stderr)

    def test_every_command_the_readme_lists_is_a_command_and_a_make_target(self):
        readme = (SOURCE / "README.md").read_text()
        listed = set(re.findall(r"\./kelvaron-dev (\w[\w-]*)", readme))
        other = readme.split("The other commands of `./kelvaron-dev`")[1].split("\n\n")[1]
        for item in re.findall(r"^- ([^:]+):", other, re.MULTILINE):
            listed |= set(re.findall(r"`([a-z][a-z-]*)`", item))
        self.assertGreaterEqual(len(listed), 14, listed)
        usage = subprocess.run([SOURCE / "kelvaron-dev", "help"], capture_output=True, text=True).stdout
        commands = set(re.findall(r"^  ([a-z][a-z-]*)\b", usage, re.MULTILINE))
        makefile = (SOURCE / "Makefile").read_text()
        targets = set(re.search(r"^COMMANDS := ((?:.*\\\n)*.*)$", makefile, re.MULTILINE).group(1)
                      .replace("\\\n", " ").split())
        self.assertEqual(listed - commands, set(), "listed in the README, not a command of ./kelvaron-dev")
        self.assertEqual(listed - targets, set(), "listed in the README, not a target of the Makefile")

    def test_the_suite_runner_keeps_talking_and_fits_the_terminal(self):
        with tempfile.TemporaryDirectory(prefix="kelvaron-front-door-") as scratch:
            scratch = pathlib.Path(scratch)
            (scratch / "CMakeLists.txt").write_text(PROJECT)
            subprocess.run(["cmake", "-S", scratch, "-B", scratch / "build"], check=True, capture_output=True)
            runner = subprocess.Popen([SOURCE / "scripts" / "run-ctest", "-j", "3"], cwd=scratch / "build",
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            started = time.monotonic()
            said = []
            for line in runner.stdout:
                said.append((time.monotonic() - started, line.rstrip("\n")))
            status = runner.wait()
        text = "\n".join(line for _, line in said)
        self.assertEqual(status, 8, text)  # ctest's status for a failed test
        times = [0] + [at for at, _ in said]
        self.assertLess(max(b - a for a, b in zip(times, times[1:])), 10, text)
        self.assertTrue(any("running: slow (" in line for _, line in said), text)
        self.assertIn("what went wrong", text)
        self.assertRegex(text, r"\*\*\* ?Failed .* fails")
        self.assertIn(LONG_NAME, text.replace("\n      ", ""))
        self.assertLessEqual(max(len(line) for _, line in said), 100, text)


if __name__ == "__main__":
    SOURCE = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
