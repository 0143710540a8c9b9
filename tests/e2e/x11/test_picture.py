"""The window on a birthday as a picture: the greeting is drawn in red."""

import os
import unittest

from common.pictures import pixels, screenshot
from common.x_windows import Rect, centred_frame, client_rect
from testcase import DesktopTestCase


def is_red(pixel):
    red, green, blue = pixel
    return red >= 160 and green <= 96 and blue <= 96


class PictureTest(DesktopTestCase):
    def test_the_greeting_is_red_on_a_birthday(self):
        """Keeps a picture of the window and finds the greeting in red in it."""
        with self.running("2024-08-02 16:30:00") as program:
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
