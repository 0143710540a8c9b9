"""The Windows build's part of the behaviours both builds share (tests/e2e/common): kelvaron.exe
under Wine, its texts read through the driver (WM_GETTEXT), its title as the application window's
text and its X11 window's name (what a task bar shows), minimized from the main window's title bar
and restored from the task-bar entry (system commands), closed with WM_CLOSE."""

from common.window_layout import CONTROLS
from wine_desktop import SC_MINIMIZE, SC_RESTORE, WineTestCase, x11_name


class ClockLine:
    """The main window's clock line, read over and over through the driver, and the seconds it
    stands for."""

    def __init__(self, program, timeline):
        self.program, self.timeline = program, timeline
        self.label = program.controls(program.main())["Label2"].hwnd
        self._seconds = {}  # clock line -> its seconds, looked up once

    def second(self):
        """The second of the last tick shown (the first of the seconds its line stands for)."""
        text = self.program.text(self.label)
        seconds = self.seconds_of(text)
        if not seconds:
            raise AssertionError(f"the clock line {text!r} is no second of the run")
        return min(seconds)

    def wait_for_second(self, second):
        """Waits until the clock line shows `second` or a later one."""
        self.program.within_ticks(lambda: self.second() >= second, f"the clock line to reach {second}",
                                  ticks=second - self.second() + self.program.NEXT_TICK)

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

    def wait_for_titles(self, program, clock, allowed, what):
        """Waits until the application window's text, and the name of its X11 window, is one that
        `allowed(second)` gives, the second being that of the clock line read right after them."""
        application = program.application()
        seen = {}

        def shown():
            seen.update(title=program.text(application.hwnd), x11=x11_name(application.x11))
            seen["allowed"] = sorted(allowed(clock.second()))
            return seen["title"] in seen["allowed"] and seen["x11"] in seen["allowed"]

        program.within_ticks(shown, lambda _: f"{what}; last {seen}")

    def minimize(self, program):
        """Minimizes from the main window's title bar (SC_MINIMIZE): the application window is
        minimized, the main window hidden."""
        main = program.main()
        program.syscommand(main.hwnd, SC_MINIMIZE)
        program.within_ticks(lambda: program.window(program.application().hwnd).iconic,
                             "the application window to be minimized")
        self.assertFalse(program.window(main.hwnd).visible)
        self.restored_at = main.rect

    def restore(self, program):
        """Restores from the task-bar entry (SC_RESTORE to the application window): the main window
        is back where it stood."""
        program.syscommand(program.application().hwnd, SC_RESTORE)

        def shown():
            window = program.window(program.main().hwnd)
            return window.visible and not window.iconic and window.rect == self.restored_at

        program.within_ticks(shown, f"the main window to be shown at {self.restored_at}")

    def close(self, program):
        """Closes the main window with WM_CLOSE and returns the program's exit code."""
        program.close(program.main().hwnd)
        return program.wait_exit()
