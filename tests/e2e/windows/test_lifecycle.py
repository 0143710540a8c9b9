"""Starting kelvaron.exe under Wine in the show modes 7 and 3, and every way of ending it.

Each way of ending is tried on a fresh start of the program; the exit code
comes from the driver, which started the process.
"""

import math

from common.processes import run, wait_for
from common.readings import local_reading
from common.window_layout import CAPTION
from wine_desktop import SC_CLOSE, SC_MINIMIZE, SC_RESTORE, DriverError, WineTestCase

SW_SHOWMAXIMIZED = 3
SW_SHOWMINNOACTIVE = 7


def alt_f4(program, windows):
    """Alt+F4 typed on the focused main window, through the X server as a person would.

    Typed once Wine, too, has made the main window the foreground window:
    until then Wine gives the keys to the window it takes for the focused one.
    """
    main = windows["TForm1"]
    run(["xdotool", "windowactivate", "--sync", str(main.x11)])
    program.within_ticks(lambda: program.driver("foreground")["hwnd"] == main.hwnd,
                         lambda _: f"Wine to make the main window the foreground window; it is "
                                   f"{program.driver('foreground')['hwnd']}, the main window {main.hwnd}")
    run(["xdotool", "key", "alt+F4"])


def log_off(program, windows):
    answer = program.driver(f"endsession {windows['TForm1'].hwnd}")["answer"]
    if answer == 0:
        raise AssertionError("WM_QUERYENDSESSION was answered FALSE")


# how, what it does to the windows of a running program
ENDINGS = (
    ("WM_CLOSE to the main window", lambda program, windows: program.close(windows["TForm1"].hwnd)),
    ("close from the system menu", lambda program, windows: program.syscommand(windows["TForm1"].hwnd, SC_CLOSE)),
    ("WM_CLOSE to the application window (the task-bar entry)",
     lambda program, windows: program.close(windows["TApplication"].hwnd)),
    ("close from the task-bar entry's menu",
     lambda program, windows: program.syscommand(windows["TApplication"].hwnd, SC_CLOSE)),
    ("Alt+F4", alt_f4),
    ("log-off: WM_QUERYENDSESSION, WM_ENDSESSION", log_off),
)


class LifecycleTest(WineTestCase):
    def test_every_way_of_ending_exits_with_0(self):
        for name, end in ENDINGS:
            with self.subTest(name), self.started("2024-08-02 16:30:00") as program:
                end(program, program.windows())
                self.assertEqual(program.wait_exit(), 0)

    def test_past_the_calendar_one_error_box_stays_and_every_close_ends_the_program(self):
        """In the last seconds of the calendar the first tick, run while the window is created, fails, and so does
        every later one; while its box is open they show none of their own. Every way of closing still ends the
        program."""
        for name, end in ENDINGS[:4]:  # the closes; no keys reach a window behind a box
            with self.subTest(name), self.started("9999-12-31 23:59:56", window_class="#32770") as program:
                def boxes():
                    return [window for window in program.windows_list()
                            if window.__dict__["class"] == "#32770" and window.visible]

                first = program.faked()
                wait_for(lambda: program.faked() - first >= 10, 30, "ten seconds of failing ticks")
                self.assertEqual(len(boxes()), 1, "one box, however many ticks failed behind it")
                end(program, program.windows())
                try:
                    program.exit_code = program.driver("wait-exit 20000", 30)["exit"]
                except DriverError as error:
                    self.fail(f"the program did not end: {error}")
                self.assertEqual(program.exit_code, 0)

    def test_show_mode_7_starts_minimized(self):
        program = self.launch("2024-08-02 16:30:00", SW_SHOWMINNOACTIVE, window_class="TApplication")
        timeline = self.timeline(program)
        windows = program.windows()
        application, main = windows["TApplication"], windows["TForm1"]
        self.assertTrue(application.iconic)
        self.assertFalse(main.visible)

        def title_is_shorttext():
            now = math.floor(program.faked())
            allowed = {text for second in (now - 1, now) for text in timeline.texts("shorttext", second)}
            return program.text(application.hwnd) in allowed

        program.within_ticks(title_is_shorttext,
                             lambda _: f"the short text as the title at {local_reading(program.faked())}; "
                                       f"it is {program.text(application.hwnd)!r}")

        # The first restore shows the main window, centred.
        program.syscommand(application.hwnd, SC_RESTORE)
        left, top, width, height = self.driver("screen")["virtual"]
        seen = []

        def centred():
            seen[:] = [program.window(main.hwnd)]
            window = seen[0]
            return window if window.visible and not window.iconic and window.rect[:2] == [
                left + max(0, int((width - window.rect[2]) / 2)), top + max(0, int((height - window.rect[3]) / 2))
            ] else None

        shown = program.within_ticks(centred, lambda _: f"the main window shown centred at the first restore; {seen}")
        self.assertEqual(program.main().client[2:], [520, 204])
        program.within_ticks(lambda: program.text(application.hwnd) == CAPTION, "the caption as the title")

        # A minimize and restore later, the window keeps its place.
        program.syscommand(main.hwnd, SC_MINIMIZE)
        program.within_ticks(lambda: program.window(application.hwnd).iconic, "the program to be minimized")
        program.syscommand(application.hwnd, SC_RESTORE)
        program.within_ticks(lambda: program.window(main.hwnd).rect == shown.rect, f"the main window at {shown.rect}")



class StartedMaximizedTest(WineTestCase):
    """Show mode 3 on a desktop without a window manager.

    Under Wine a window without a sizing frame that is shown maximized gets
    the maximized state, and openbox, which does not maximize a window of a
    fixed size, takes it back a moment later: Wine then restores the window.
    Without a window manager the state the program asked for stays, and is
    read once it has settled.
    """

    window_manager = False

    def test_show_mode_3_opens_maximized(self):
        program = self.launch("2024-08-02 16:30:00", SW_SHOWMAXIMIZED)
        main = program.settled(program.main().hwnd, lambda window: (window.zoomed, window.show_command),
                               "the main window's state")
        self.assertTrue(main.zoomed, "the main window is not maximized")
        self.assertEqual(main.show_command, SW_SHOWMAXIMIZED)
        self.assertEqual(program.application().text, CAPTION)
