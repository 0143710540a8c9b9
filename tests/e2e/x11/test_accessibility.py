"""The window as a screen reader's tree walker meets it on AT-SPI: the
application and its frame by name, the lines in the order they stand on
screen with their roles, the language of the texts, no blank item for an
empty line, and one name change per tick from the clock line alone."""

import unittest

from accessibility import accessible_application, accessible_children, application_locale, atspi, name_changes
from common.window_layout import CAPTION, CONTROLS, HEADING
from testcase import DesktopTestCase

# The lines top to bottom, as tree order must give them: (text key, role name).
READING_ORDER = tuple((key, "heading" if key == "heading" else "label") for _, _, _, key in CONTROLS)


class AccessibilityTest(DesktopTestCase):
    def test_tree_reads_the_lines_in_screen_order(self):
        cases = (
            # name, clock at start, the lines that show a text
            ("first months: weeks, no greeting", "2006-10-15 12:00:00", {"heading", "yearstext", "weekstext",
                                                                          "clocktext"}),
            ("birthday: greeting, no weeks", "2024-08-02 16:30:00", {"heading", "yearstext", "greetingtext",
                                                                      "clocktext"}),
        )
        Atspi = atspi()
        for name, start_at, shown in cases:
            with self.subTest(name), self.running(start_at) as program:
                _, texts, _ = program.read_texts()
                application = accessible_application(program.process.pid)
                self.assertEqual(application.get_name(), CAPTION, "the application's name")
                self.assertEqual(application_locale(program.process.pid), "de_DE", "the application's language")
                windows = list(accessible_children(application))
                self.assertEqual([(window.get_role_name(), window.get_name()) for window in windows],
                                 [("frame", CAPTION)], "one frame named by the title")

                def showing(accessible):
                    return accessible.get_state_set().contains(Atspi.StateType.SHOWING)

                lines = [(child.get_role_name(), child.get_name(), showing(child))
                         for child in accessible_children(windows[0])]
                expected = [(role, HEADING if key == "heading" else texts[key], key in shown)
                            for key, role in READING_ORDER]
                self.assertEqual(lines, expected, "the lines in tree order: (role, name, showing)")
                self.assertEqual([line for line in lines if line[2] and not line[1]], [], "a blank item showing")

    def test_one_name_change_per_tick_from_the_clock_line(self):
        # Qt sends a label's name change before it answers any later reading
        # of the name, on the same connection: once a tick's line has been
        # read, its change is queued here, and a pump delivers it.
        program = self.launch("2024-08-02 16:30:00")
        clock = self.clock(program)
        with name_changes() as changes:
            clock.wait_for_second(clock.second() + 1)  # the listener is known to the program by now
            changes.pump()
            first = clock.second()
            changes.events.clear()
            clock.wait_for_second(first + 5)
            before = clock.second()
            changes.pump()
            after = clock.second()
        sources = {source.get_name() if source != clock.label.accessible else "the clock line"
                   for source in changes.events}
        self.assertEqual(sources, {"the clock line"}, "the lines that sent name changes")
        self.assertIn(len(changes.events), range(before - first, after - first + 1),
                      f"name changes for the ticks from {first + 1} to {before} (or {after})")


if __name__ == "__main__":
    unittest.main()
