"""What the window says at a given moment, read as a screen reader reads it."""

import math
import os
import unittest

from common.pictures import pixels, screenshot
from common.window_layout import HEADING
from common.x_windows import Rect, centred_frame, client_rect
from testcase import DesktopTestCase

# Shown in the window; the fifth text is the minimized caption.
SHOWN_TEXTS = ("yearstext", "weekstext", "greetingtext", "clocktext")


def is_red(pixel):
    red, green, blue = pixel
    return red >= 160 and green <= 96 and blue <= 96


class TextsTest(DesktopTestCase):
    def test_lines_are_those_of_the_reading_shown(self):
        cases = (
            # name, clock at start, what a person sees at once
            ("birthday", "2024-08-02 16:30:00", lambda texts: texts["greetingtext"] != ""),
            ("before birth", "2006-08-01 09:00:00", lambda texts: texts["yearstext"] == "Uhr stellen!"),
            ("first months", "2006-10-15 12:00:00", lambda texts: texts["weekstext"].startswith("oder: ")),
        )
        for name, start_at, looks_right in cases:
            with self.subTest(name), self.running(start_at) as program:
                before, texts, after = program.read_texts()
                self.assertEqual(texts["heading"], HEADING)
                self.assertTrue(looks_right(texts), texts)

                # The reading shown lies between a second before the labels were
                # read (the tick may not have landed yet) and the end of reading them.
                seconds = range(math.floor(program.faked(before)) - 1, math.floor(program.faked(after)) + 1)
                answers = self.replay.answers_by_second(program.start_epoch, seconds)
                candidates = [{key: answer[key] for key in SHOWN_TEXTS}
                              for second in seconds for answer in answers[second]]
                shown = {key: texts[key] for key in SHOWN_TEXTS}
                self.assertIn(shown, candidates, "the window shows no reading of the seconds around")

                if name == "birthday":
                    self.check_picture(program)

    def check_picture(self, program):
        """Keeps a picture of the window and finds the greeting in red in it."""
        window = program.window
        frame = centred_frame(window)
        client = client_rect(window)
        path = os.environ.get("KELVARON_SCREENSHOT") or os.path.join(self.desktop.directory, "birthday.png")
        screenshot(frame, path)

        label = program.lines()["greetingtext"]
        area = Rect(client.x - frame.x + label.x, client.y - frame.y + label.y, label.width, label.height)
        red = sum(1 for pixel in pixels(path, area) if is_red(pixel))
        self.assertGreaterEqual(red, 20, f"only {red} red pixels where the greeting is ({area} of {path})")


if __name__ == "__main__":
    unittest.main()
