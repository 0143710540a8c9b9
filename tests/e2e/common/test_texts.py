"""What the window says at given moments, the same in both builds: the heading, the title, and the
lines of the reading shown, against kelvaron-replay; and closing it ends the program with 0.

The build's runner puts its own platform_case on the path: the X11 desktop's, or Wine's.
"""

import unittest

from common.window_layout import CAPTION, HEADING
from platform_case import PlatformTestCase

# name, local clock reading at the start, what a person sees at once in kelvaron-replay's answer
INSTANTS = (
    ("a birthday afternoon", "2024-08-02 16:30:00", lambda answer: answer["greetingtext"] != ""),
    ("before the birth", "2006-08-01 09:00:00", lambda answer: answer["yearstext"] == "Uhr stellen!"),
    ("the first months", "2006-10-15 12:00:00", lambda answer: answer["weekstext"].startswith("oder: ")),
)


class TextsTest(PlatformTestCase):
    def test_the_lines_are_those_of_the_reading_shown_and_closing_ends_with_0(self):
        for name, start_at, looks_right in INSTANTS:
            with self.subTest(name), self.started(start_at) as program:
                before, shown, after = self.read_shown(program)
                self.assertEqual(shown["heading"], HEADING)
                self.assertEqual(shown["title"], CAPTION)
                answer = self.assert_a_tick_shown(program, before, shown, after)
                self.assertTrue(looks_right(answer), answer)
                self.assertEqual(self.close(program), 0)


if __name__ == "__main__":
    unittest.main()
