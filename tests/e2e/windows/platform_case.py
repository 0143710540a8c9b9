"""The Windows build's part of the behaviours both builds share (tests/e2e/common): kelvaron.exe
under Wine, its texts read through the driver (WM_GETTEXT), closed with WM_CLOSE."""

from common.window_layout import CONTROLS
from wine_desktop import WineTestCase


class ClockLine:
    """The main window's clock line, read over and over through the driver, and the seconds it
    stands for."""

    def __init__(self, program, timeline):
        self.program, self.timeline = program, timeline
        self.label = program.controls(program.main())["Label2"].hwnd
        self._seconds = {}  # clock line -> its seconds, looked up once

    def read(self):
        """One reading: (faked time before it, the clock line, faked time after it)."""
        before = self.program.faked()
        text = self.program.text(self.label)
        return before, text, self.program.faked()

    def seconds_of(self, text):
        if text not in self._seconds:
            self._seconds[text] = self.timeline.seconds_of("clocktext", text)
        return self._seconds[text]


class PlatformTestCase(WineTestCase):
    def clock(self, program):
        """The clock line of `program`, with the texts of its first two minutes to tell its seconds by;
        skips without kelvaron-replay."""
        return ClockLine(program, self.timeline(program))

    def read_shown(self, program):
        """The heading, the four lines by their text key and the title at one moment, with the real
        times before and after reading them."""
        before, texts, after = program.read_texts()
        shown = {key: texts[name] for name, _, _, key in CONTROLS}
        shown["title"] = texts["title"]
        return before, shown, after

    def assert_a_tick_shown(self, program, before, shown, after):
        """Checks that the lines `shown` are those of a tick from the second before `before` to
        `after`, and returns kelvaron-replay's answer for it; skips without kelvaron-replay."""
        timeline = self.timeline(program)
        by_name = {name: shown[key] for name, _, _, key in CONTROLS if key != "heading"}
        return self.assert_texts_of_one_tick(program, timeline, before, by_name, after)

    def close(self, program):
        """Closes the main window with WM_CLOSE and returns the program's exit code."""
        program.close(program.main().hwnd)
        return program.wait_exit()
