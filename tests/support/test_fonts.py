#!/usr/bin/python3
"""The tests' font set-up (fonts.conf): a font the user has, or a package
beside the suite's has put under /usr/share/fonts, is not seen; the faces
the tests draw with resolve to the suite's own packages' files.

usage: test_fonts.py FONTS_CONF
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

FONTS_CONF = ""
SUITES = ("/usr/share/fonts/truetype/liberation/", "/usr/share/fonts/opentype/urw-base35/",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")


class SuiteFontsTest(unittest.TestCase):
    def setUp(self):
        self.home = pathlib.Path(tempfile.mkdtemp(prefix="kelvaron-fonts-"))
        (self.home / "data" / "fonts").mkdir(parents=True)
        # A foreign font: the suite's Arial twin under another name, where
        # fontconfig looks for the user's fonts.
        shutil.copy("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                    self.home / "data" / "fonts" / "Foreign.ttf")
        self.env = dict(os.environ, XDG_DATA_HOME=str(self.home / "data"), XDG_CACHE_HOME=str(self.home / "cache"),
                        HOME=str(self.home))

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def files(self, *arguments, conf=True):
        env = dict(self.env, FONTCONFIG_FILE=FONTS_CONF) if conf else self.env
        done = subprocess.run(["fc-list", "-f", "%{file}\n", *arguments], env=env, capture_output=True, text=True,
                              check=True)
        return done.stdout.split()

    def test_the_foreign_font_is_seen_without_the_set_up_and_not_with_it(self):
        self.assertTrue(any(file.endswith("/Foreign.ttf") for file in self.files(conf=False)))
        foreign = [file for file in self.files() if not file.startswith(SUITES)]
        self.assertEqual(foreign, [])

    def test_the_faces_the_tests_draw_with_are_the_suites(self):
        cases = [("Arial", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"),
                 ("Z003", "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf")]
        for family, file in cases:
            with self.subTest(family):
                done = subprocess.run(["fc-match", "-f", "%{file}", family],
                                      env=dict(self.env, FONTCONFIG_FILE=FONTS_CONF), capture_output=True, text=True)
                self.assertEqual(done.stdout, file)


if __name__ == "__main__":
    FONTS_CONF = sys.argv.pop(1)
    unittest.main(verbosity=2)
