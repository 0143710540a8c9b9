"""The window as the desktop shows it: caption, size, place, and the ways to close it."""

import os
import re
import unittest

from common.processes import wait_for
from common.window_layout import CAPTION
from common.x_windows import (SCREEN_HEIGHT, SCREEN_WIDTH, active_window, centred_frame, client_rect,
                              close_button_centre, drag, frame_rect, settled_frame, window_property,
                              window_text_property, xdotool)
from program import Program
from testcase import DesktopTestCase

CLIENT_SIZE = (520, 204)
ICON_XPM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shell", "resources",
                        "kelvaron.xpm")


def xpm_as_argb(path):
    """Width, height and the pixels (ARGB, row by row) of a one-character-per-pixel XPM with #RRGGBB or None colours."""
    with open(path, encoding="ascii") as xpm:
        lines = re.findall(r'"([^"]*)"', xpm.read())
    width, height, colours, per_pixel = (int(value) for value in lines[0].split()[:4])
    assert per_pixel == 1, "one character a pixel"
    argb = {}
    for line in lines[1:1 + colours]:
        value = line[1:].split()[-1]
        argb[line[0]] = 0 if value == "None" else 0xFF000000 | int(value.lstrip("#"), 16)
    rows = lines[1 + colours:1 + colours + height]
    return width, height, [argb[character] for row in rows for character in row[:width]]


class WindowTest(DesktopTestCase):
    def test_one_fixed_size_window_centred_with_its_caption(self):
        program = self.launch("2024-08-02 16:30:00")
        window = program.window
        self.assertEqual(program.visible_windows(), [window], "the program shows exactly one window")
        self.assertEqual(window_text_property(window, "_NET_WM_NAME"), CAPTION)
        self.assertEqual(window_property(window, "WM_CLASS"), '"kelvaron", "kelvaron"')
        # The task bar's and the switcher's icon: the program's own, pixel for pixel.
        icon = [int(value) for value in window_property(window, "_NET_WM_ICON", "32c").split(",")]
        width, height, pixels = xpm_as_argb(ICON_XPM)
        self.assertEqual(icon[:2], [width, height], "the icon's size")
        self.assertEqual(icon[2:2 + width * height], pixels, "the icon's pixels")

        # Centred with its frame, as the integer halves of the room left over.
        centred_frame(window)
        client = client_rect(window)
        self.assertEqual((client.width, client.height), CLIENT_SIZE)

    def test_a_move_right_after_showing_is_kept(self):
        # Moved the moment it sits framed at the centre: the centring, done
        # by then, leaves the window where it was put.
        program = Program(self.desktop, self.binary, "2024-08-02 16:30:00").start()
        self.addCleanup(program.stop)

        def at_the_centre(window):
            frame = frame_rect(window)
            return (frame.x, frame.y) == ((SCREEN_WIDTH - frame.width) // 2, (SCREEN_HEIGHT - frame.height) // 2)

        window = program.wait_for_window(until=at_the_centre, labels=False, interval=0.005)
        xdotool("windowmove", window, 100, 80)
        wait_for(lambda: settled_frame(window).x < 200, 10, "the window to move")
        frame = settled_frame(window)
        self.assertLess((frame.x, frame.y), (200, 200), f"moved back to {frame}")

    def test_a_move_the_moment_it_is_framed_is_kept(self):
        # Moved as soon as the window manager has framed it, before the
        # centring has seen it at the centre: the window stays where it was put.
        program = Program(self.desktop, self.binary, "2024-08-02 16:30:00").start()
        self.addCleanup(program.stop)

        window = program.wait_for_window(labels=False, interval=0.001)
        xdotool("windowmove", window, 100, 80)
        wait_for(lambda: frame_rect(window).x < 200, 10, "the window to move")
        frame = settled_frame(window)
        self.assertLess((frame.x, frame.y), (200, 200), f"moved back to {frame}")

    def test_scales_as_a_whole_on_a_high_resolution_screen(self):
        # 192 dpi, as a desktop announces it through Xft.dpi: twice the size in
        # every direction, and still centred with its frame. Qt places windows
        # in device-independent pixels, two device pixels each here, so the
        # exact halves may be off by one.
        with self.running("2024-08-02 16:30:00", {"QT_FONT_DPI": "192"}) as program:
            client = client_rect(program.window)
            self.assertEqual((client.width, client.height), (2 * CLIENT_SIZE[0], 2 * CLIENT_SIZE[1]))
            centred_frame(program.window, tolerance=1)

    def test_dragging_the_frame_corner_keeps_the_size(self):
        program = self.launch("2024-08-02 16:30:00")
        window = program.window
        allowed = window_property(window, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"):
            self.assertNotIn(action, allowed, "openbox offers to resize or maximize the window")

        frame = centred_frame(window)
        corner = (frame.x + frame.width - 1, frame.y + frame.height - 1)
        drag(*corner, corner[0] + 60, corner[1] + 50)

        # The same gesture on an ordinary window does resize it; otherwise the
        # check below proves nothing. openbox handles the pointer's events in
        # turn, so once this resize is done it is done with the first drag.
        other = self.open_other_window(40, 40)
        other_frame = settled_frame(other)
        corner = (other_frame.x + other_frame.width - 1, other_frame.y + other_frame.height - 1)
        drag(*corner, corner[0] + 60, corner[1] + 50)
        wanted = (other_frame.width + 60, other_frame.height + 50)

        def resized():
            frame = frame_rect(other)
            return (frame.width, frame.height) == wanted

        wait_for(resized, 10, lambda _: f"the drag to resize an ordinary window too, from {other_frame} to {wanted}")

        after = frame_rect(window)
        client = client_rect(window)
        self.assertEqual((client.width, client.height), CLIENT_SIZE, f"frame {frame} became {after}")
        self.assertEqual((after.width, after.height), (frame.width, frame.height))

    def test_closing_ends_the_program_with_exit_code_0(self):
        def alt_f4(window):
            # To the focused window, as typed: with --window xdotool can leave keys held down.
            xdotool("key", "alt+F4")

        def close_button(window):
            xdotool("mousemove", *close_button_centre(window))
            xdotool("click", 1)

        for name, close in (("Alt+F4", alt_f4), ("close button", close_button)):
            with self.subTest(name), self.running("2024-08-02 16:30:00") as program:
                centred_frame(program.window)
                wait_for(lambda: active_window() == program.window, 10, "the window to have the focus")
                close(program.window)
                self.assertEqual(program.wait_for_exit(), 0, program.output())


if __name__ == "__main__":
    unittest.main()
