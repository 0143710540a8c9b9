"""The texts of kelvaron.exe under Wine at fixed instants, against the Linux kelvaron-replay.

The labels come through WM_GETTEXT as UTF-16: the Windows-1252 display texts,
trailing blanks included, must arrive as the same characters the Linux tool
writes.
"""

from common.window_layout import CAPTION, HEADING
from wine_desktop import WineTestCase

# name, local clock reading at the start, what is special there
INSTANTS = (
    ("a birthday afternoon", "2024-08-02 16:30:00", "greetingtext"),
    ("the first months", "2006-09-15 10:00:00", "weekstext"),
    ("before the birth", "2006-08-01 09:00:00", None),
)


class TextsTest(WineTestCase):
    def test_the_labels_show_the_age_at_the_start(self):
        for name, start_at, special in INSTANTS:
            with self.subTest(name), self.started(start_at) as program:
                timeline = self.timeline(program)
                before, shown, after = program.read_texts()
                self.assertEqual(shown["StaticText1"], HEADING)
                self.assertEqual(shown["title"], CAPTION)
                answer = self.assert_texts_of_one_tick(program, timeline, before, shown, after)
                if special:
                    self.assertNotEqual(answer[special], "", f"{special} of {start_at}")
                program.close(program.main().hwnd)
                self.assertEqual(program.wait_exit(), 0)
