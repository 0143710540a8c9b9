"""The captions of the minimized window as the desktop sees them come and go: the window name back
before the next tick after a restore, by every way of restoring, and kept through other changes of
state. (That the minimized title is the short text, minute by minute, is tests/e2e/common's.)

Deadlines are counted in the program's ticks, read off its clock line, and
the order of the window's property changes is taken from one xprop that
follows them, so a loaded machine slows the tests down but does not fail them.

Set KELVARON_E2E_SKIP_MINIMIZED=1 to skip these for a build of the window
that does not change its captions when minimized.
"""

import os
import unittest

from common.processes import wait_for
from common.window_layout import CAPTION
from common.x_windows import PropertySpy, Rect, active_window, client_rect, window_text_property, xdotool
from taskbar import screen_pixels, taskbar_icon_name, taskbar_window
from testcase import DesktopTestCase

CAPTION_PROPERTIES = ("_NET_WM_NAME", "_NET_WM_ICON_NAME")
TEXT_COLOUR = bytes((128, 0, 128))  # the clock line's, as RGB

# A change of state the window system reports between two ticks shows from
# the next tick on; one reported just as a tick lands, from the tick after.
AFTER_A_CHANGE_OF_STATE = 2

# Restores tried until one shows the window name back before the next tick.
RESTORE_ATTEMPTS = 3


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


@unittest.skipIf(os.environ.get("KELVARON_E2E_SKIP_MINIMIZED") == "1",
                 "KELVARON_E2E_SKIP_MINIMIZED=1: this build keeps its captions when minimized")
class MinimizedTest(DesktopTestCase):
    def captions(self, window):
        """Both window captions and the icon name a task bar shows."""
        shown = {name: window_text_property(window, name) for name in CAPTION_PROPERTIES}
        shown["task bar"] = taskbar_icon_name(window)
        return shown

    def wait_for_captions(self, window, clock, texts_of, ticks, what):
        """Waits until both captions and the task bar show a text that `texts_of(second)` allows, the second
        being that of the clock line read right after them."""
        seen = {}

        def shown():
            seen.update(self.captions(window))
            seen["allowed"] = sorted(texts_of(clock.second()))
            return all(seen[key] in seen["allowed"] for key in (*CAPTION_PROPERTIES, "task bar"))

        clock.within_ticks(shown, ticks, lambda _: f"{what}; last {seen}")

    def minimize(self, window, clock, spy):
        since = spy.mark()
        xdotool("windowminimize", window)
        spy.wait_for_first("WM_STATE", lambda value: "Iconic" in value, since, "the window to be minimized")
        # The tick that set the captions, or the one before while the X server has not heard of it yet.
        self.wait_for_captions(
            window, clock,
            lambda second: clock.timeline.texts("shorttext", second) | clock.timeline.texts("shorttext", second - 1),
            AFTER_A_CHANGE_OF_STATE, "the short text after minimizing")
        self.assertTrue(taskbar_window(window).is_minimized())

    def clock_picture(self, window, clock):
        """The clock line as the screen shows it, read off the X server without asking the program anything."""
        client = client_rect(window)
        rect = Rect(client.x + clock.label.x, client.y + clock.label.y, client.width - clock.label.x,
                    clock.label.height)
        return screen_pixels(rect)

    def standing_clock_picture(self, window, clock):
        """The clock line's picture once it shows the text and is the same twice in a row: all of a repaint has
        landed."""
        pictures = [self.clock_picture(window, clock)]

        def standing():
            pictures.append(self.clock_picture(window, clock))
            painted = TEXT_COLOUR in pictures[-1]
            return pictures[-1] if painted and pictures[-1] == pictures[-2] else None

        return wait_for(standing, 10, "the clock line's picture to stand still")

    def assert_icon_name_back_with_the_next_tick(self, window, clock, reference, name):
        """Checks that the icon name is back, for the X server and the task bar, between the repaints of the
        clock line by the first tick after the restore and by the tick after that.

        The ticks are told by the screen alone: any request to the program
        (reading its clock line over AT-SPI) wakes it, and it then sends the
        X server whatever it had left queued.
        """
        def repainted():
            shown = self.clock_picture(window, clock)
            return shown if shown != reference else None

        wait_for(repainted, 10, "the first tick after the restore to repaint the clock line")
        first = self.standing_clock_picture(window, clock)
        while True:
            shown = (window_text_property(window, "_NET_WM_ICON_NAME"), taskbar_icon_name(window))
            if self.clock_picture(window, clock) != first:
                self.fail(f"the tick after the first tick after {name} came before the icon name {CAPTION!r}; "
                          f"last read (X server, task bar): {shown}")
            if shown == (CAPTION, CAPTION):
                return

    def restore(self, window, clock, spy, name, restore):
        """Restores the window just after a tick by `restore` and checks the captions come back.

        Returns whether the window name was seen back before the next tick:
        a loaded machine may be too slow to tell.
        """
        clock.wait_for_second(clock.second() + 1)
        ticked = clock.second()
        since = spy.mark()
        restore()
        mapped = spy.wait_for_first("WM_STATE", lambda value: "Normal" in value, since,
                                    f"the window to be restored by {name}")
        named = spy.wait_for_first("_NET_WM_NAME", lambda value: value == quoted(CAPTION), since,
                                   f"the caption back in the title after {name}")
        reference = self.standing_clock_picture(window, clock)  # once repainted after the mapping
        before_the_next_tick = clock.second() == ticked
        if before_the_next_tick:
            self.assert_icon_name_back_with_the_next_tick(window, clock, reference, name)
        # The name may come back just before the window is shown; from then on it is only the caption.
        self.assertLessEqual(set(spy.reports("_NET_WM_NAME", mapped)), {quoted(CAPTION)},
                             f"window names reported since {name}: {spy.reported_since(since)}")
        icon_named = spy.wait_for_first("_NET_WM_ICON_NAME", lambda value: value == quoted(CAPTION), since,
                                        f"the caption back as the icon name after {name}")
        self.assertLess(named, icon_named,
                        f"the window name came back only with the tick after {name}: {spy.reported_since(since)}")
        return before_the_next_tick

    def test_restoring_brings_the_window_name_back_before_the_next_tick(self):
        program = self.launch("2024-08-02 16:29:54")
        window = program.window
        clock = self.clock(program)
        spy = PropertySpy(window, "WM_STATE", *CAPTION_PROPERTIES)
        self.addCleanup(spy.stop)
        self.minimize(window, clock, spy)

        # The title bar shows the caption as the window reappears: the window
        # name is back before the next tick, which brings back the icon name.
        # Restored just after a tick, the window name is seen back before the
        # clock line moves on; a loaded machine may hide that, and is given
        # another try.
        restores = (
            ("activating", lambda: xdotool("windowactivate", window)),
            ("mapping", lambda: xdotool("windowmap", window)),
        )
        for name, restore in restores:
            for attempt in range(1, RESTORE_ATTEMPTS + 1):
                if attempt > 1 or name != restores[0][0]:
                    self.minimize(window, clock, spy)
                if self.restore(window, clock, spy, name, restore):
                    break
            else:
                self.fail(f"restored by {name} just after a tick, {RESTORE_ATTEMPTS} times, the window name "
                          f"came back only after the next tick")

    def test_other_changes_of_state_keep_the_caption(self):
        program = self.launch("2024-08-02 16:29:50")
        window = program.window
        clock = self.clock(program)
        other = self.open_other_window(40, 40)
        xdotool("windowactivate", window)
        wait_for(lambda: active_window() == window, 20, "the window to have the focus again")
        spy = PropertySpy(window, *CAPTION_PROPERTIES)
        self.addCleanup(spy.stop)
        taskbar_window(window).maximize()
        xdotool("windowactivate", other)
        # openbox handles requests in turn: with the focus moved it has dealt
        # with the maximize request too (a window of fixed size stays as it is).
        wait_for(lambda: active_window() == other, 20, "the other window to have the focus")
        # Two ticks later nothing has changed.
        clock.wait_for_second(clock.second() + 2)
        for prop in CAPTION_PROPERTIES:
            self.assertEqual(set(spy.reports(prop)), {quoted(CAPTION)}, prop)
        self.assertEqual(taskbar_icon_name(window), CAPTION)


if __name__ == "__main__":
    unittest.main()
