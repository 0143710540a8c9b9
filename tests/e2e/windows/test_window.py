"""The window of kelvaron.exe under Wine: its structure, place and size, and
the title while maximized, minimized in every way there is, and restored.

One run of the program serves all checks of a test; the checks read the
windows through the Win32 API (the driver) and the X11 windows Wine made for
them (xprop), as a task bar would.
"""

import json
import math
import subprocess
import time

from common.processes import wait_for
from common.readings import epoch_of, local_reading
from common.window_layout import CAPTION, HEADING
from wine_desktop import (SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE, WineTestCase, net_wm_state, root_property_windows,
                          x11_name)

WS_CHILD = 0x40000000
WS_DISABLED = 0x08000000
WS_CAPTION = 0x00C00000
WS_SYSMENU = 0x00080000
WS_THICKFRAME = 0x00040000
WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000

SW_SHOWMAXIMIZED = 3
SW_MINIMIZE = 6
SW_RESTORE = 9


def bits(style, *flags):
    return {flag: bool(style & flag) for flag in flags}


class WindowTest(WineTestCase):
    def test_structure_place_and_texts_at_the_start(self):
        program = self.launch("2024-08-02 16:30:00")
        screen = self.driver("screen")
        windows = program.windows()
        application, main = windows["TApplication"], windows["TForm1"]

        # The application window: top level, unowned, 0 x 0 at the centre of the primary screen.
        self.assertEqual(application.owner, 0)
        self.assertFalse(application.style & WS_CHILD)
        self.assertEqual(bits(application.style, WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_THICKFRAME),
                         {WS_CAPTION: True, WS_SYSMENU: True, WS_MINIMIZEBOX: True, WS_MAXIMIZEBOX: False,
                          WS_THICKFRAME: False})
        width, height = screen["screen"]
        self.assertEqual(application.rect, [width // 2, height // 2, 0, 0])
        self.assertEqual(application.text, CAPTION)

        # The main window: owned by it, a fixed frame with both boxes.
        self.assertEqual(main.owner, application.hwnd)
        self.assertEqual(main.text, CAPTION)
        self.assertEqual(bits(main.style, WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_THICKFRAME),
                         {WS_CAPTION: True, WS_SYSMENU: True, WS_MINIMIZEBOX: True, WS_MAXIMIZEBOX: True,
                          WS_THICKFRAME: False})
        self.assertTrue(main.visible)

        # 520 x 204 at 96 dpi, centred with its frame on the virtual screen.
        self.assertEqual(screen["dpi"], 96)
        self.assertEqual(main.client[2:], [520, 204])
        left, top, virtual_width, virtual_height = screen["virtual"]
        x, y, frame_width, frame_height = main.rect
        self.assertEqual((x, y), (left + max(0, int((virtual_width - frame_width) / 2)),
                                  top + max(0, int((virtual_height - frame_height) / 2))))

        # One task-bar entry, the application window's: Wine keeps owned windows off the task bar.
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", net_wm_state(main.x11))
        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", net_wm_state(application.x11))
        self.assertIn(application.x11, root_property_windows("_NET_CLIENT_LIST"),
                      "the application window is not managed: the program has no task-bar entry")
        self.assertEqual(x11_name(application.x11), CAPTION)

        # The labels at their places, sized to their texts, the first display already the age.
        timeline = self.timeline(program)
        before, shown, after = program.read_texts()
        self.assertEqual(shown["StaticText1"], HEADING)
        self.assertEqual(shown["title"], CAPTION)
        self.assert_texts_of_one_tick(program, timeline, before, shown, after)
        controls = program.controls(program.main())
        for name in ("Label1", "Label2", "Label4"):
            self.assertGreater(controls[name].rect[2], 81, f"{name} is not sized to its text")

    def wait_window(self, program, hwnd, condition, what):
        """Waits until `condition` holds for the window `hwnd`; returns the window."""
        seen = []

        def met():
            seen[:] = [program.window(hwnd)]
            return seen[0] if condition(seen[0]) else None

        return program.within_ticks(met, lambda _: f"{what}; last {seen[0]}")

    def wait_title(self, program, allowed, what):
        """Waits until the application title, and the name of its X11 window, is one of `allowed()`."""
        application = program.application()

        def shown():
            title = program.text(application.hwnd)
            return title if title in allowed() else None

        program.within_ticks(shown, lambda _: f"{what}; the title is {program.text(application.hwnd)!r}")
        program.within_ticks(lambda: x11_name(application.x11) in allowed(),
                             lambda _: f"{what} on the application window's X11 window; "
                                       f"it is {x11_name(application.x11)!r}")

    def test_maximizing_enlarges_the_window_and_keeps_the_title(self):
        program = self.launch("2024-08-02 16:30:00")
        main = program.main()
        controls = {name: control.client for name, control in program.controls(main).items()}
        program.syscommand(main.hwnd, SC_MAXIMIZE)
        # Wine marks the window maximized before the window manager has given
        # it the larger size: both are waited for.
        self.wait_window(program, main.hwnd,
                         lambda window: window.zoomed and window.client[2] > 520 and window.client[3] > 204,
                         "the main window to be maximized and enlarged")
        maximized = program.main()
        # The controls keep their places in the client area.
        self.assertEqual({name: control.client[:2] for name, control in program.controls(maximized).items()},
                         {name: [maximized.client[0] + client[0] - main.client[0],
                                 maximized.client[1] + client[1] - main.client[1]]
                          for name, client in controls.items()})
        program.syscommand(main.hwnd, SC_RESTORE)
        self.wait_window(program, main.hwnd, lambda window: not window.zoomed and window.rect == main.rect,
                         f"the main window back at {main.rect}")
        # Two ticks later the title is still the caption.
        clock_line = program.clock_line()
        shown = [program.text(clock_line)]

        def two_ticks():
            if program.text(clock_line) != shown[-1]:
                shown.append(program.text(clock_line))
            return len(shown) > 2

        program.within_ticks(two_ticks, "two ticks", ticks=4)
        self.assertEqual(program.application().text, CAPTION)

    def test_an_error_box_while_minimized_has_the_short_text_as_caption(self):
        program = self.launch("2024-08-02 16:30:00")
        timeline = self.timeline(program)
        application, main = program.application().hwnd, program.main().hwnd
        program.syscommand(main, SC_MINIMIZE)
        program.within_ticks(lambda: program.text(application) in timeline.order("shorttext"),
                             "the short text as the title")
        minimized_title = program.text(application)

        # The clock set to where the calendar fails: each tick that reckons the calendar anew raises an error.
        jump_to = "9999-08-02 14:02:00"
        answers = subprocess.run([self.replay.binary], input=f"fresh\n{local_reading(program.faked())}\n{jump_to}\n",
                                 capture_output=True, text=True, check=True).stdout.splitlines()
        error = json.loads(answers[-1])["error"]
        self.driver.set_clock_offset(math.ceil(epoch_of(jump_to) - time.time()))

        def boxes():
            return [window for window in program.windows_list() if window.__dict__["class"] == "#32770"]

        box = wait_for(lambda: (boxes() or [None])[0], 10, "an error box")
        self.assertEqual(box.text, minimized_title)
        self.assertIn(error + ".", [child.text for child in box.children])

    def test_an_error_box_from_a_tick_is_in_front_and_modal_and_the_ticks_go_on(self):
        program = self.launch("2024-08-02 16:30:00")
        main = program.main().hwnd
        # The clock set to where the calendar fails: the next tick that reckons the calendar anew raises an error.
        self.driver.set_clock_offset(math.ceil(epoch_of("9999-08-02 14:02:00") - time.time()))

        def boxes():
            return [window for window in program.windows_list() if window.__dict__["class"] == "#32770"]

        box = wait_for(lambda: (boxes() or [None])[0], 10, "an error box")
        self.assertTrue(program.window(main).style & WS_DISABLED, "the main window takes input behind the box")
        program.within_ticks(lambda: program.driver("foreground")["hwnd"] == box.hwnd,
                             lambda _: f"the box to be the foreground window; it is "
                                       f"{program.driver('foreground')['hwnd']}, the box {box.hwnd}")
        # The clock line goes on behind the box (later ticks of the same day reckon no calendar).
        clock_line = program.clock_line()
        shown = [program.text(clock_line)]
        program.within_ticks(lambda: program.text(clock_line) != shown[0], "a tick behind the box")
        self.assertEqual([window.hwnd for window in boxes()], [box.hwnd], "one box")

        program.close(box.hwnd)
        wait_for(lambda: not boxes(), 10, "the box to close")
        self.assertFalse(program.window(main).style & WS_DISABLED, "the main window is still disabled")
        program.within_ticks(lambda: program.driver(f"focus {main}")["active"] == main,
                             lambda _: f"the main window to be active again; {program.driver(f'focus {main}')}")

    def test_system_commands_with_the_systems_own_low_bits_minimize_and_restore(self):
        # The lowest four bits of WM_SYSCOMMAND are the system's own (a command
        # from the title bar's buttons or the keyboard may carry some): the
        # main window minimizes the program with them as without them.
        program = self.launch("2024-08-02 16:30:00")
        application, main = program.application().hwnd, program.main().hwnd
        for low_bits in (0x2, 0xF):
            with self.subTest(low_bits=low_bits):
                program.syscommand(main, SC_MINIMIZE | low_bits)
                self.wait_window(program, application, lambda window: window.iconic,
                                 "the application window (the task-bar entry) to be minimized")
                self.assertFalse(program.window(main).visible, "the main window is hidden with its owner")
                program.syscommand(application, SC_RESTORE | low_bits)
                self.wait_window(program, main, lambda window: window.visible and not window.iconic,
                                 "the main window to be shown again")
                self.assertFalse(program.window(application).iconic)

    def test_every_way_of_minimizing_and_restoring_gives_the_same_program(self):
        # The system commands, ShowWindow on the application window as some
        # shell paths call it, and ShowWindow on the main window itself as
        # window tools and other programs acting on the focused window do,
        # in every pairing that a person meets: minimized, the main
        # window is hidden and the title is the short text; restored, the
        # main window is back, active and the foreground window, and the title
        # is the caption again.
        program = self.launch("2024-08-02 16:30:00")
        timeline = self.timeline(program)
        application, main = program.application().hwnd, program.main().hwnd
        minimize = {"system command": lambda: program.syscommand(main, SC_MINIMIZE),
                    "ShowWindow": lambda: program.driver(f"showwindow {application} {SW_MINIMIZE}"),
                    "ShowWindow on the main window": lambda: program.driver(f"showwindow {main} {SW_MINIMIZE}")}
        restore = {"system command": lambda: program.syscommand(application, SC_RESTORE),
                   "ShowWindow": lambda: program.driver(f"showwindow {application} {SW_RESTORE}"),
                   "ShowWindow on the main window": lambda: program.driver(f"showwindow {main} {SW_RESTORE}")}
        for minimized_by, restored_by in (("system command", "ShowWindow"), ("ShowWindow", "system command"),
                                          ("ShowWindow", "ShowWindow"),
                                          ("ShowWindow on the main window", "ShowWindow on the main window"),
                                          ("system command", "system command"),
                                          ("ShowWindow on the main window", "system command")):
            with self.subTest(minimized_by=minimized_by, restored_by=restored_by):
                minimize[minimized_by]()
                self.wait_window(program, application, lambda window: window.iconic,
                                 "the application window (the task-bar entry) to be minimized")
                self.assertFalse(program.window(main).visible, "the main window is hidden with its owner")
                self.wait_title(program, lambda: set(timeline.order("shorttext")), "the short text as the title")
                restore[restored_by]()
                self.wait_window(program, main, lambda window: window.visible and not window.iconic,
                                 "the main window to be shown again")
                program.within_ticks(lambda: program.driver(f"focus {main}")["active"] == main,
                                     lambda _: f"the main window to be the active window; "
                                               f"it is {program.driver(f'focus {main}')}, the main window {main}")
                program.within_ticks(lambda: program.driver("foreground")["hwnd"] == main,
                                     lambda _: f"the main window to be the foreground window; it is "
                                               f"{program.driver('foreground')['hwnd']}, the main window {main}")
                self.wait_title(program, lambda: {CAPTION}, "the caption as the title after restoring")

    def test_a_scale_change_takes_the_rectangle_the_system_suggests(self):
        # WM_DPICHANGED as the system sends it when the window reaches a
        # monitor of another scale: its rectangle lies in the program's
        # memory. The window takes it, size and place, and only the controls
        # are scaled anew, by the window font's digit at the new scale.
        program = self.launch("2024-08-02 16:30:00")
        main = program.main()
        height = self.driver("digit-height -17 MS Sans Serif")["height"]  # -11 px brought to 144 dpi
        width_at_96, height_at_96 = main.rect[2:]
        for dpi, suggested, ratio in ((144, [100, 80, 786, 340], height / 13),
                                      (96, [120, 90, width_at_96, height_at_96], 1.0)):
            with self.subTest(dpi=dpi):
                self.driver(f"dpichanged {main.hwnd} {dpi} {' '.join(map(str, suggested))}")
                shown = program.settled(main.hwnd, lambda window: window.rect, "the main window's place")
                self.assertEqual(shown.rect, suggested)
                program.controls(program.main(), ratio)  # each control found at its scaled place

    def test_a_clock_set_shows_at_once_when_the_system_says_so(self):
        # Windows sends WM_TIMECHANGE to every top-level window whenever the
        # time is set (Wine never does; the driver does it here): the clock
        # line shows the new time once the message is handled, not at the next
        # tick. Stepped by hours and seconds, so no tick of the old time can
        # pass for one of the new.
        program = self.launch("2024-08-02 16:30:00")
        self.timeline(program, 1)  # skips without kelvaron-replay
        label = program.controls(program.main())["Label2"].hwnd
        for step in (5 * 3600 + 17, -(2 * 3600 + 41)):
            with self.subTest(step=step):
                program.offset += step
                self.driver.set_clock_offset(program.offset)
                before = time.time()
                text = self.driver(f"timechange {label}")["text"]
                after = time.time()
                seconds = range(math.floor(program.faked(before)) - 1, math.floor(program.faked(after)) + 1)
                readings = [local_reading(second + part) for second in seconds for part in (0.001, 0.999)]
                allowed = {answer["clocktext"] for answer in self.replay.answers(readings)}
                self.assertIn(text, allowed, f"the clock line right after WM_TIMECHANGE at {local_reading(program.faked(before))}")


class MaximizedWithoutWindowManagerTest(WineTestCase):
    """Maximized, minimized and restored on a desktop without a window manager.

    Under Wine a window without a sizing frame that is shown maximized again
    (at the restore) gets the maximized state, and openbox, which does not
    maximize a window of a fixed size, takes it back a moment later: Wine then
    restores the window. Without a window manager the state the program asked
    for stays, and is read once it has settled.
    """

    window_manager = False

    def test_a_maximized_window_comes_back_maximized(self):
        program = self.launch("2024-08-02 16:30:00")
        application, main = program.application().hwnd, program.main().hwnd

        def state(window):
            return window.visible, window.iconic, window.zoomed, window.show_command

        program.syscommand(main, SC_MAXIMIZE)
        maximized = program.settled(main, state, "the maximized main window")
        self.assertEqual(state(maximized)[2:], (True, SW_SHOWMAXIMIZED))
        program.syscommand(main, SC_MINIMIZE)
        program.within_ticks(lambda: program.window(application).iconic, "the application window to be minimized")
        program.syscommand(application, SC_RESTORE)
        program.within_ticks(lambda: program.window(main).visible, "the main window to be shown again")
        restored = program.settled(main, state, "the restored main window")
        self.assertEqual(state(restored), (True, False, True, SW_SHOWMAXIMIZED), "the main window is not maximized")
