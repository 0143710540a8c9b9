"""kelvaron.exe under Wine at 144 dpi (the prefix's LogPixels): the window grows by the window font.

The rule: the window font, MS Sans Serif of -11 pixels at 96 dpi, is brought
to the screen's resolution; if the height of its digit "0" then differs from
the stored 13, every place and size, the client size among them, is
multiplied by the new height / 13. The driver measures that height with the
window system's own font for the face.
"""

import math
from xml.etree import ElementTree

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

    def test_every_window_is_per_monitor_v2_aware(self):
        # The manifest's dpiAwareness: the system then tells each window of
        # its monitor's scale and never stretches the program's pixels.
        # Wine 8 reports every window of another process as per-monitor
        # (first version), whatever its manifest says: there this guards
        # nothing, and the manifest itself is read below.
        program = self.launch("2024-08-02 16:30:00")
        wanted = "per-monitor" if self.driver("screen")["wine"] else "per-monitor v2"
        windows = program.windows_list()
        awareness = {(window.__dict__["class"], window.dpi_awareness) for window in windows}
        awareness |= {(child.__dict__["class"], child.dpi_awareness) for window in windows for child in window.children}
        self.assertEqual({aware for _, aware in awareness}, {wanted}, sorted(awareness))
        program.close(program.main().hwnd)
        self.assertEqual(program.wait_exit(), 0)

    def test_the_program_declares_per_monitor_v2_awareness(self):
        # The manifest kelvaron.exe carries (its RT_MANIFEST resource, stored
        # as it is written): per-monitor v2 where Windows 10 1703 on reads
        # dpiAwareness, per-monitor where an older one reads only dpiAware.
        with open(self.executable, "rb") as program:
            data = program.read()
        start = data.find(b"<?xml")
        end = data.find(b"</assembly>", start)
        self.assertTrue(start >= 0 and end > start, "no manifest in the program")
        manifest = ElementTree.fromstring(data[start:end + len(b"</assembly>")])
        settings = {element.tag.rsplit("}", 1)[-1]: element.text.strip()
                    for element in manifest.iter() if element.tag.endswith(("}dpiAware", "}dpiAwareness"))}
        self.assertEqual(settings, {"dpiAware": "true/pm", "dpiAwareness": "PerMonitorV2"})
