"""The window under Orca, as a blind user meets it: entering it, flat review
starts on the heading; "read the title" says the title; and a ticking clock
is quiet until asked."""

import time
import unittest

from common.window_layout import CAPTION, HEADING
from screen_reader import ScreenReader
from testcase import DesktopTestCase

# Orca's desktop layout, NumLock off: KP_8 (KP_Up) reads flat review's
# current line, entering flat review where the user is; Insert is Orca's
# modifier, and Insert+KP_Enter reads the window's title.
FLAT_REVIEW_CURRENT_LINE = "KP_Up"
READ_TITLE = "Insert+KP_Enter"
IDLE_SECONDS = 10


class ScreenReaderTest(DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.reader = ScreenReader(cls.desktop).start()
        cls.addClassCleanup(cls.reader.stop)

    def test_the_window_read_by_orca(self):
        mark = len(self.reader.spoken())
        self.launch("2024-08-02 16:30:00")
        self.reader.quiet()
        with self.subTest("the window announced as a frame by its title"):
            said = self.reader.spoken()[mark:]
            self.assertIn(f"{CAPTION} frame.", said, f"what Orca said as the window came up: {said}")
        with self.subTest("entering, flat review starts on the heading"):
            said = self.reader.says_after(FLAT_REVIEW_CURRENT_LINE, len(self.reader.spoken()))
            self.assertEqual(said[:1], [HEADING], f"flat review's first line: {said}")
        with self.subTest("read the title"):
            said = self.reader.says_after(READ_TITLE, len(self.reader.spoken()))
            self.assertEqual(said, [CAPTION], "what Insert+KP_Enter said")
        with self.subTest("ticking is quiet"):
            mark = self.reader.quiet()
            time.sleep(IDLE_SECONDS)
            self.assertEqual(self.reader.spoken()[mark:], [], f"spoken in {IDLE_SECONDS} s of ticking")

if __name__ == "__main__":
    unittest.main()
