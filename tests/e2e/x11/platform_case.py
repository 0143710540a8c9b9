"""The Linux desktop's part of the behaviours both builds share (tests/e2e/common): the program on
Xvfb with openbox, its labels read as a screen reader reads them (DesktopTestCase.clock: the clock
line), its title with xprop and as a task bar shows it, minimized and restored through the window
manager, and closed with Alt+F4 as a person would."""

import math

from common.processes import wait_for
from common.x_windows import active_window, centred_frame, window_property, window_text_property, xdotool
from taskbar import taskbar_icon_name
from testcase import DesktopTestCase

# The window's titles: its name in the title bar, its icon name, and the name a task bar shows.
TITLES = ("_NET_WM_NAME", "_NET_WM_ICON_NAME", "task bar")

# A title the program sets at a tick shows by the tick after the next.
TITLE_TICKS = 2

# The labels that show a text of kelvaron-replay's answer, by their text key.
SHOWN_TEXTS = ("yearstext", "weekstext", "greetingtext", "clocktext")


class PlatformTestCase(DesktopTestCase):
    def started(self, start_at):
        """Runs the program with its clock at the local reading `start_at`, once its window is up."""
        return self.running(start_at)

    def read_shown(self, program):
        """The heading, the four lines by their text key and the title at one moment, with the real
        times before and after reading them."""
        before, texts, after = program.read_texts()
        shown = dict(texts, title=window_text_property(program.window, "_NET_WM_NAME"))
        return before, shown, after

    def assert_a_tick_shown(self, program, before, shown, after):
        """Checks that the lines `shown` are those of a tick from the second before `before` to
        `after`, and returns kelvaron-replay's answer for it."""
        seconds = range(math.floor(program.faked(before)) - 1, math.floor(program.faked(after)) + 1)
        answers = self.replay.answers_by_second(program.start_epoch, seconds)
        candidates = [answer for second in seconds for answer in answers[second]]
        for answer in candidates:
            if all(shown[key] == answer[key] for key in SHOWN_TEXTS):
                return answer
        self.fail(f"the window shows {shown}, no reading of the seconds around: "
                  f"{[{key: answer[key] for key in SHOWN_TEXTS} for answer in candidates[:2]]}")

    def titles(self, program):
        shown = {name: window_text_property(program.window, name) for name in TITLES[:2]}
        shown["task bar"] = taskbar_icon_name(program.window)
        return shown

    def wait_for_titles(self, program, clock, allowed, what):
        """Waits until every title of the window is one that `allowed(second)` gives, the second being
        that of the clock line read right after them."""
        seen = {}

        def shown():
            seen.update(self.titles(program))
            seen["allowed"] = sorted(allowed(clock.second()))
            return all(seen[name] in seen["allowed"] for name in TITLES)

        clock.within_ticks(shown, TITLE_TICKS, lambda _: f"{what}; last {seen}")

    def minimize(self, program):
        xdotool("windowminimize", program.window)
        wait_for(lambda: "Iconic" in (window_property(program.window, "WM_STATE") or ""), 20,
                 "the window to be minimized")

    def restore(self, program):
        """Restores the window as a task bar does: it activates it."""
        xdotool("windowactivate", program.window)
        wait_for(lambda: "Normal" in (window_property(program.window, "WM_STATE") or ""), 20,
                 "the window to be restored")

    def close(self, program):
        """Closes the window with Alt+F4 and returns the program's exit code."""
        # Typed once openbox has framed and placed the window, as a person
        # sees it: keys that come while it still handles the mapping may go
        # to no window.
        centred_frame(program.window)
        wait_for(lambda: active_window() == program.window, 10, "the window to have the focus")
        # To the focused window, as typed: with --window xdotool can leave keys held down.
        xdotool("key", "alt+F4")
        return program.wait_for_exit()
