"""The window as the desktop shows it: caption, size, place, and the ways to close it."""

import importlib
import os
import sys
import unittest

from common.processes import run, wait_for
from common.window_layout import CAPTION
from common.x_windows import (SCREEN_HEIGHT, SCREEN_WIDTH, active_window, centred_frame, client_rect,
                              close_button_centre, drag, frame_rect, settled_frame, window_property,
                              window_text_property, xdotool)
from program import Program
from testcase import DesktopTestCase

CLIENT_SIZE = (520, 204)
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
ICON_XPM = os.path.join(SOURCE, "shell", "resources", "kelvaron.xpm")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icon_generator():
    """The Windows build's icon generator, whose pictures the Linux build shows too."""
    sys.path.insert(0, os.path.join(SOURCE, "shell", "win32"))
    try:
        return importlib.import_module("icon_from_xpm")
    finally:
        sys.path.pop(0)


def as_argb(rows):
    return [a << 24 | r << 16 | g << 8 | b for row in rows for (r, g, b, a) in row]


def window_icon(window):
    """The numbers of the window's _NET_WM_ICON, read whole: xprop stops at some 500 kB unless told."""
    text = run(["xprop", "-len", str(1 << 24), "-id", str(window), "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"])
    return [int(value) for value in text.split("=", 1)[1].split(",")]


def icon_images(values):
    """The images of a _NET_WM_ICON (width, height, pixels, ...), by their size."""
    images = {}
    while values:
        width, height = values[:2]
        images[(width, height)] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return images


class WindowTest(DesktopTestCase):
    def test_one_fixed_size_window_centred_with_its_caption(self):
        program = self.launch("2024-08-02 16:30:00")
        window = program.window
        self.assertEqual(program.visible_windows(), [window], "the program shows exactly one window")
        self.assertEqual(window_text_property(window, "_NET_WM_NAME"), CAPTION)
        self.assertEqual(window_property(window, "WM_CLASS"), '"kelvaron", "kelvaron"')
        # The task bar's and the switcher's icon: the program's own at every
        # size of the icon theme, the pictures of the Windows icon.
        icon = icon_images(window_icon(window))
        self.assertEqual(sorted(icon), [(size, size) for size in ICON_SIZES], "the icon's sizes")
        generator = icon_generator()
        _, _, art = generator.read_xpm(ICON_XPM)
        for size in ICON_SIZES:
            self.assertEqual(icon[(size, size)], as_argb(generator.picture(art, size)), f"the icon's pixels at {size}")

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
