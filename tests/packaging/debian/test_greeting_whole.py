#!/usr/bin/python3
"""packaging/greeting-whole, which reads the fresh root's screenshot of the
window on a birthday (packaging/try-in-fresh-root), fed pictures made here
with ImageMagick: the greeting in the script face fits and passes; in a
plain face it is cut at the window's edge and fails; no greeting, or a
picture that cannot be read, fails and says so.

usage: test_greeting_whole.py GREETING_WHOLE
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

GREETING_WHOLE = ""
GREETING = "Herzlichen Glückwunsch zum 18. Geburtstag!"


def window(path, font, text=GREETING):
    """A 520x204 client area with `text` in red where the greeting's label is."""
    subprocess.run(["convert", "-size", "520x204", "xc:#f0f0f0", "-density", "96", "-fill", "red", "-font", font,
                    "-pointsize", "20", "-annotate", "+48+146", text, path], check=True, capture_output=True)


class GreetingWholeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="kelvaron-greeting-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_each_picture_is_judged_as_it_shows(self):
        cases = [
            # (what, font, text, exit status, words said)
            ("the script face: whole", "Z003-MediumItalic", GREETING, 0, "whole"),
            ("a plain face: cut at the edge", "DejaVu-Sans", GREETING, 1, "runs into the window's edge"),
            ("no greeting", "Z003-MediumItalic", " ", 1, "no greeting"),
            ("a greeting of a few letters", "Z003-MediumItalic", "Herz", 1, "only"),
        ]
        for what, font, text, status, said in cases:
            with self.subTest(what):
                path = os.path.join(self.scratch, f"{font}-{len(text)}.png")
                window(path, font, text)
                done = subprocess.run([GREETING_WHOLE, path, "0", "0", "520", "204"], capture_output=True, text=True)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(said, done.stdout)

    def test_a_wrong_call_is_named(self):
        cases = [
            ("no area", ["shot.png"], "usage: greeting-whole SCREENSHOT X Y WIDTH HEIGHT"),
            ("an area not in numbers", ["shot.png", "0", "0", "wide", "204"], "must be whole numbers"),
            ("no such picture", [os.path.join(self.scratch, "none.png"), "0", "0", "520", "204"], "cannot read"),
        ]
        for what, arguments, said in cases:
            with self.subTest(what):
                done = subprocess.run([GREETING_WHOLE, *arguments], capture_output=True, text=True)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(said, done.stderr)


if __name__ == "__main__":
    GREETING_WHOLE = sys.argv.pop(1)
    unittest.main(verbosity=2)
