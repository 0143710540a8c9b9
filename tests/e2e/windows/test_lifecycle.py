"""Starting kelvaron.exe under Wine in the show modes 7 and 3, and every way of ending it.

Each way of ending is tried on a fresh start of the program; the exit code
comes from the driver, which started the process.
"""

import math

from common.processes import run, wait_for
from common.readings import local_reading
from common.window_layout import CAPTION
from wine_desktop import SC_CLOSE, SC_MINIMIZE, SC_RESTORE, WineTestCase

SW_SHOWMAXIMIZED = 3
SW_SHOWMINNOACTIVE = 7

# A change the program shows at its next tick is on screen within this many seconds, on a loaded machine too.
NEXT_TICK = 5


def alt_f4(program, windows):
    """Alt+F4 typed on the focused main window, through the X server as a person would."""
    window = windows["TForm1"].x11
    run(["xdotool", "windowactivate", "--sync", str(window)])
    run(["xdotool", "key", "--window", str(window), "alt+F4"])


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

        wait_for(title_is_shorttext, NEXT_TICK,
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

        shown = wait_for(centred, NEXT_TICK, lambda _: f"the main window shown centred at the first restore; {seen}")
        self.assertEqual(program.main().client[2:], [520, 204])
        wait_for(lambda: program.text(application.hwnd) == CAPTION, NEXT_TICK, "the caption as the title")

        # A minimize and restore later, the window keeps its place.
        program.syscommand(main.hwnd, SC_MINIMIZE)
        wait_for(lambda: program.window(application.hwnd).iconic, NEXT_TICK, "the program to be minimized")
        program.syscommand(application.hwnd, SC_RESTORE)
        wait_for(lambda: program.window(main.hwnd).rect == shown.rect, NEXT_TICK, f"the main window at {shown.rect}")

    def test_show_mode_3_opens_maximized(self):
        program = self.launch("2024-08-02 16:30:00", SW_SHOWMAXIMIZED)
        main = wait_for(lambda: (lambda window: window if window.zoomed else None)(program.main()), NEXT_TICK,
                        "the main window to be maximized")
        self.assertGreater(main.client[2], 520)
        self.assertGreater(main.client[3], 204)
        self.assertEqual(program.application().text, CAPTION)
