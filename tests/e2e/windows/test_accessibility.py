"""What assistive tools read of kelvaron.exe under Wine, and what the task bar's previews are handed.

A screen reader reads a window's controls in their order among the window's
children (the Z-order, which the MSAA children follow), each control's text
as the system keeps it (GetWindowText from another process sends no
message) and as its MSAA object names it, and hears of each change by an
event. The previews of the task-bar entry are asked for by the desktop
window manager; Wine has none, its dwmapi calls are stubs that report
themselves on the fixme channel, read here from the driver's log.
"""

import re

from common.window_layout import CONTROLS, HEADING
from wine_desktop import SC_MINIMIZE, SC_RESTORE, WineTestCase

OBJID_WINDOW = 0
CHILDID_SELF = 0
ROLE_SYSTEM_STATICTEXT = 0x29
STATE_SYSTEM_READONLY = 0x40
STATE_SYSTEM_INVISIBLE = 0x8000
STATE_SYSTEM_FOCUSABLE = 0x100000
# DWMWINDOWATTRIBUTE
DWMWA_FORCE_ICONIC_REPRESENTATION = 7


class AccessibilityTest(WineTestCase):
    def test_controls_read_in_screen_order_with_their_texts(self):
        # A birthday afternoon: the greeting is shown, the weeks line is empty.
        program = self.launch("2024-08-02 16:30:00")
        main = program.main()
        controls = program.controls(main)
        by_hwnd = {control.hwnd: name for name, control in controls.items()}
        screen_order = [name for name, *_ in CONTROLS]
        self.assertEqual([by_hwnd.get(child.hwnd) for child in main.children], screen_order, "the Z-order")
        children = program.driver(f"accessible-children {main.hwnd}")["children"]
        self.assertEqual([by_hwnd.get(child) for child in children], screen_order, "the MSAA children")

        self.assertEqual(controls["StaticText1"].text, HEADING)
        self.assertNotEqual(controls["Label4"].text, "", "the greeting")
        clock = controls["Label2"].hwnd
        for name, control in controls.items():
            with self.subTest(name):
                # Read as the texts stand at one moment: the clock line is read again until it stands.
                def readings():
                    shown = program.text(control.hwnd)
                    system = program.driver(f"system-text {control.hwnd}")["text"]
                    found = program.driver(f"accessible {control.hwnd}")
                    return (shown, system, found) if program.text(control.hwnd) == shown else None

                shown, system, found = program.within_ticks(readings, f"{name} to stand for one reading")
                if control.hwnd != clock:
                    self.assertEqual(shown, control.text)
                self.assertEqual(system, shown, "GetWindowTextW from another process")
                self.assertTrue(found["answered"], "the label answers WM_GETOBJECT for its client object")
                self.assertEqual(found["window"], control.hwnd, "WindowFromAccessibleObject")
                self.assertEqual(found["role"], ROLE_SYSTEM_STATICTEXT)
                self.assertEqual(found["state"] & (STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE),
                                 STATE_SYSTEM_READONLY, f"state {found['state']:#x}: read-only, not focusable")
                self.assertEqual(found["name"], shown, "the MSAA name")
                self.assertEqual(found["served_name"], shown, "the name of the object the label answers with")
                self.assertEqual(bool(found["state"] & STATE_SYSTEM_INVISIBLE), not shown,
                                 "left out of what is read while empty, and only then")
        program.close(main.hwnd)
        self.assertEqual(program.wait_exit(), 0)

    def test_one_name_change_a_tick_from_the_clock_line_only(self):
        program = self.launch("2024-08-02 16:30:00")
        main = program.main()
        clock = program.controls(main)["Label2"].hwnd
        events = program.driver("name-changes 5000")["events"]
        self.assertGreaterEqual(len(events), 3, f"ticks heard in 5 s: {events}")
        self.assertEqual({(window, objid, child) for window, objid, child, _ in events},
                         {(clock, OBJID_WINDOW, CHILDID_SELF)}, "only the clock line changes")
        # 5 s hold at most 6 whole seconds; a second event for one change comes at once, a late tick
        # (a loaded machine) some hundred milliseconds before the next.
        gaps = [round(later[3] - earlier[3]) for earlier, later in zip(events, events[1:])]
        self.assertLessEqual(len(events), 6, f"one event a tick; ms between them: {gaps}")
        self.assertTrue(all(gap > 100 for gap in gaps), f"one event a tick; ms between them: {gaps}")
        program.close(main.hwnd)
        self.assertEqual(program.wait_exit(), 0)


def dwm_calls(log, name, hwnd):
    """The reports of Wine's dwmapi stubs in `log` of calls of `name` for the window `hwnd`: the
    arguments after the window, as written. Some stubs report only their first call."""
    return re.findall(rf"fixme:dwmapi:{name} \(0*{hwnd:x}(?:, | )?([^)]*)\)", log, re.IGNORECASE)


class PreviewTest(WineTestCase):
    wine_debug = "-all,fixme+dwmapi"

    def test_the_entry_is_handed_the_main_windows_pictures_when_asked(self):
        program = self.launch("2024-08-02 16:30:00")
        windows = program.windows()
        application, main = windows["TApplication"], windows["TForm1"]
        entry = application.hwnd
        # Wine's stub reports the first attribute set only: the iconic representation.
        self.assertEqual([call.split(", ")[0] for call in dwm_calls(self.driver.log(), "DwmSetWindowAttribute", entry)],
                         [str(DWMWA_FORCE_ICONIC_REPRESENTATION)])

        def calls(name):
            return dwm_calls(self.driver.log(), name, entry)

        def ticks_go_by(count):
            for _ in range(count):
                shown = program.text(program.clock_line())
                program.within_ticks(lambda: program.text(program.clock_line()) != shown, "a tick")

        ticks_go_by(3)
        self.assertEqual(calls("DwmInvalidateIconicBitmaps"), [], "renewed while no preview was asked for")

        self.assertEqual(program.driver(f"dwm-thumbnail {entry} 200 100")["answer"], 0)
        self.assertEqual(len(calls("DwmSetIconicThumbnail")), 1, "the thumbnail handed over")
        self.assertTrue(calls("DwmSetIconicThumbnail")[0].endswith(" 0"), calls("DwmSetIconicThumbnail"))
        program.within_ticks(lambda: calls("DwmInvalidateIconicBitmaps"), "the pictures renewed as the clock ticks")

        self.assertEqual(program.driver(f"dwm-live-preview {entry}")["answer"], 0)
        self.assertEqual(len(calls("DwmSetIconicLivePreviewBitmap")), 1, "the live preview handed over")
        self.assertTrue(calls("DwmSetIconicLivePreviewBitmap")[0].endswith(" 1"), "with the frame drawn around it")

        # Minimized, the main window is hidden and still pictured.
        program.syscommand(main.hwnd, SC_MINIMIZE)
        program.settled(main.hwnd, lambda window: window.visible, "the main window to hide")
        self.assertFalse(program.window(main.hwnd).visible)
        self.assertEqual(program.driver(f"dwm-thumbnail {entry} 200 100")["answer"], 0)
        self.assertEqual(program.driver(f"dwm-live-preview {entry}")["answer"], 0)
        self.assertEqual((len(calls("DwmSetIconicThumbnail")), len(calls("DwmSetIconicLivePreviewBitmap"))), (2, 2))
        program.syscommand(application.hwnd, SC_RESTORE)
        program.close(main.hwnd)
        self.assertEqual(program.wait_exit(), 0)
