#!/usr/bin/python3
"""The real program on a Wayland desktop with no X server at all: weston's
headless backend, without XWayland. Started as a menu starts it (no
platform named), with DISPLAY unset and with a DISPLAY nobody answers, it
shows its window, and the window ticks: read from weston's own screenshots.

usage: test_weston.py KELVARON
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common.processes import end, spawn, wait_for  # noqa: E402

KELVARON = ""
WIDTH, HEIGHT = 1024, 768
PURPLE = bytes((128, 0, 128))  # the age's lines


def unused_x_display():
    number = 4242
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


class WestonTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for tool, package in [("weston", "weston"), ("weston-screenshooter", "weston"), ("convert", "imagemagick")]:
            if not shutil.which(tool):
                raise AssertionError(f"{tool} is missing: install the Debian package {package}")
        cls.runtime = tempfile.mkdtemp(prefix="kelvaron-weston-")
        os.chmod(cls.runtime, 0o700)
        cls.socket = "kelvaron-e2e"
        cls.env = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_PRELOAD")
                   and not key.startswith("FAKETIME")}
        cls.env.update(XDG_RUNTIME_DIR=cls.runtime, LANG="C.UTF-8", TZ="UTC")
        cls.weston_log = open(os.path.join(cls.runtime, "weston.log"), "w")
        # --debug: the screenshooter's protocol is offered only then.
        cls.weston = spawn(["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--idle-time=0",
                            f"--socket={cls.socket}", f"--width={WIDTH}", f"--height={HEIGHT}"],
                           env=cls.env, stdout=cls.weston_log, stderr=subprocess.STDOUT)
        wait_for(lambda: os.path.exists(os.path.join(cls.runtime, cls.socket)) or cls.weston.poll() is not None, 30,
                 "weston's socket")
        if cls.weston.poll() is not None:
            with open(cls.weston_log.name) as said:
                raise AssertionError(f"weston ended with {cls.weston.returncode}:\n{said.read()}")
        cls.env["WAYLAND_DISPLAY"] = cls.socket

    @classmethod
    def tearDownClass(cls):
        end(cls.weston)
        cls.weston_log.close()
        shutil.rmtree(cls.runtime, ignore_errors=True)

    def screen(self):
        """The screen's pixels, RGB bytes row by row, from weston's screenshooter."""
        folder = tempfile.mkdtemp(dir=self.runtime)
        subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, check=True, capture_output=True,
                       timeout=20)
        shot = glob.glob(os.path.join(folder, "*.png"))[0]
        data = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], check=True, capture_output=True,
                              timeout=20).stdout
        shutil.rmtree(folder)
        self.assertEqual(len(data), WIDTH * HEIGHT * 3)
        return data

    @staticmethod
    def purple_box(data):
        """(left, top, right, bottom) of the purple pixels, or None."""
        at = [index // 3 for index in range(0, len(data), 3) if data[index:index + 3] == PURPLE]
        if not at:
            return None
        xs, ys = [a % WIDTH for a in at], [a // WIDTH for a in at]
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    def test_the_window_shows_and_ticks(self):
        cases = [("no X server named", {}), ("a DISPLAY nobody answers", {"DISPLAY": unused_x_display()})]
        # Qt's Wayland plugin leaves what libwayland-client and its D-Bus
        # thread allocated unfreed at the end, part of it in a plugin already
        # unloaded when the sanitizer build reports; that build looks for
        # leaks where the program runs on X11.
        no_leak_check = {"ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))}
        for what, extra in cases:
            with self.subTest(what):
                log = open(os.path.join(self.runtime, "kelvaron.log"), "w+")
                program = spawn([KELVARON], env={**self.env, **extra, **no_leak_check}, stdout=log,
                                stderr=subprocess.STDOUT)
                try:
                    # The window with its age lines: the years' line and the clock line, wider than 300 pixels.
                    def shown():
                        if program.poll() is not None:
                            log.seek(0)
                            raise AssertionError(f"kelvaron ended with {program.returncode}:\n{log.read()}")
                        data = self.screen()
                        box = self.purple_box(data)
                        return (data, box) if box and box[2] - box[0] > 300 and box[3] - box[1] > 60 else None

                    first, box = wait_for(shown, 30, "the window with its age")
                    left, top, right, bottom = box

                    def ticked():
                        data = self.screen()
                        return any(data[(y * WIDTH + left) * 3:(y * WIDTH + right) * 3]
                                   != first[(y * WIDTH + left) * 3:(y * WIDTH + right) * 3]
                                   for y in range(top, bottom))

                    wait_for(ticked, 5, "the age's lines to change with the next second", interval=0.3)
                    self.assertIsNone(program.poll())
                finally:
                    end(program)
                    log.seek(0)
                    output = log.read()
                    log.close()
                self.assertEqual(program.returncode, 0, f"ended by SIGTERM, the program ends with 0:\n{output}")


if __name__ == "__main__":
    KELVARON = sys.argv.pop(1)
    unittest.main(verbosity=2)
