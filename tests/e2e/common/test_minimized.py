"""The title of the minimized window is the short age text, the current minute's, and restoring
brings the caption back; the same in both builds, on the platform_case the build's runner puts on
the path. Deadlines are counted in the program's ticks, read off its clock line."""

import unittest

from common.readings import local_reading
from common.window_layout import CAPTION
from platform_case import PlatformTestCase


class MinimizedTitleTest(PlatformTestCase):
    def test_the_minimized_title_is_the_short_text_of_the_minute_and_restoring_brings_the_caption_back(self):
        # Shortly before a minute's turn, so that the minimized title follows it.
        program = self.launch("2024-08-02 16:29:55")
        clock = self.clock(program)

        def short_texts_around(second):
            # The tick that set the title, or the one before while the window system has not shown it yet.
            return clock.timeline.texts("shorttext", second) | clock.timeline.texts("shorttext", second - 1)

        self.minimize(program)
        self.wait_for_titles(program, clock, short_texts_around, "the short text as the title after minimizing")

        turn = 60 * (clock.second() // 60 + 1)
        clock.wait_for_second(turn)
        self.wait_for_titles(program, clock, lambda _: clock.timeline.texts("shorttext", turn),
                             f"the short text of the new minute {local_reading(turn)} as the title")

        self.restore(program)
        self.wait_for_titles(program, clock, lambda _: {CAPTION}, "the caption as the title after restoring")


if __name__ == "__main__":
    unittest.main()
