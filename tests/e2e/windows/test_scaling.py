"""kelvaron.exe under Wine at 144 dpi (the prefix's LogPixels): the window grows by the window font.

The rule: the window font, MS Sans Serif of -11 pixels at 96 dpi, is brought
to the screen's resolution; if the height of its digit "0" then differs from
the stored 13, every place and size, the client size among them, is
multiplied by the new height / 13. The driver measures that height with the
window system's own font for the face.
"""

import math

from common.window_layout import CONTROLS
from wine_desktop import WineTestCase


def mul_div(number, numerator, denominator):
    """number * numerator / denominator rounded half away from zero, as MulDiv does."""
    exact = number * numerator / denominator
    return int(math.copysign(math.floor(abs(exact) + 0.5), exact))


class ScalingTest(WineTestCase):
    dpi = 144

    def test_the_window_scales_by_the_window_font(self):
        program = self.launch("2024-08-02 16:30:00")
        self.assertEqual(self.driver("screen")["dpi"], self.dpi)
        height = self.driver(f"digit-height {mul_div(-11, self.dpi, 96)} MS Sans Serif")["height"]
        self.assertGreater(height, 13, "the window font does not grow")
        ratio = height / 13
        main = program.main()
        self.assertEqual(main.client[2:], [mul_div(520, height, 13), mul_div(204, height, 13)])
        # The controls at their scaled places (controls() looks them up there).
        self.assertEqual(set(program.controls(main, ratio)), {name for name, *_ in CONTROLS})
        program.close(main.hwnd)
        self.assertEqual(program.wait_exit(), 0)
