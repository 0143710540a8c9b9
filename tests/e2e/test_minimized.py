"""The captions of the minimized window: the short age text, followed minute by minute.

Set KELVARON_E2E_SKIP_MINIMIZED=1 to skip these for a build of the window
that does not change its captions when minimized.
"""

import math
import os
import time
import unittest

from desktop import (DesktopTestCase, PropertySpy, active_window, local_reading, taskbar_icon_name, taskbar_window,
                     wait_for, window_text_property, xdotool)

CAPTION = "Kelvaron"
CAPTION_PROPERTIES = ("_NET_WM_NAME", "_NET_WM_ICON_NAME")

# From minimizing, or from a minute's turn, until both captions show the short text.
SHORT_TEXT_DEADLINE = 2.0
# From the window's mapping on restoring until the window name is the caption again.
NAME_DEADLINE = 0.1
# From the same mapping until the icon name is the caption again.
ICON_NAME_DEADLINE = 2.0


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


@unittest.skipIf(os.environ.get("KELVARON_E2E_SKIP_MINIMIZED") == "1",
                 "KELVARON_E2E_SKIP_MINIMIZED=1: this build keeps its captions when minimized")
class MinimizedTest(DesktopTestCase):
    def short_texts(self, program, seconds=90):
        """The short text of each second (faked epoch) from the program's start on."""
        start = math.floor(program.start_epoch)
        answers = self.replay.answers_by_second(program.start_epoch, range(start - 1, start + seconds))
        return {second: {answer["shorttext"] for answer in found} for second, found in answers.items()}

    def wait_for_short_text(self, program, short_texts, timeout, since):
        """Waits until both captions and the task bar show the short text of the moment."""
        seen = {}

        def shown():
            now = math.floor(program.faked())
            # The tick of this second may not have landed yet.
            allowed = short_texts[now] | short_texts[now - 1]
            seen.update({name: window_text_property(program.window, name) for name in CAPTION_PROPERTIES})
            seen["task bar"] = taskbar_icon_name(program.window)
            seen["allowed"] = sorted(allowed)
            return all(seen[key] in allowed for key in (*CAPTION_PROPERTIES, "task bar"))

        wait_for(shown, timeout, lambda _: f"the short text {since}; last {seen}")

    def test_minimized_captions_follow_the_age_and_restoring_brings_the_caption_back(self):
        restores = (
            ("activating", lambda window: xdotool("windowactivate", window)),
            ("mapping", lambda window: xdotool("windowmap", window)),
        )
        for name, restore in restores:
            with self.subTest(name), self.running("2024-08-02 16:29:52") as program:
                window = program.window
                short_texts = self.short_texts(program)

                xdotool("windowminimize", window)
                self.wait_for_short_text(program, short_texts, SHORT_TEXT_DEADLINE, "after minimizing")
                self.assertTrue(taskbar_window(window).is_minimized())

                # The next minute's turn, and the captions a moment after it.
                turn = 60 * math.ceil(program.faked() / 60)
                wait_for(lambda: program.faked() >= turn, 65, "the minute to turn")
                self.wait_for_short_text(program, short_texts, turn + SHORT_TEXT_DEADLINE - program.faked(),
                                         f"of the new minute {local_reading(turn)}")

                spy = PropertySpy(window, "WM_STATE", *CAPTION_PROPERTIES)
                self.addCleanup(spy.stop)
                restored_at = time.monotonic()
                restore(window)
                mapped = wait_for(lambda: next((when for when, value in spy.values("WM_STATE", restored_at)
                                                if "Normal" in value), None), 5, "the window to be mapped")
                wait_for(lambda: all(spy.current(prop) == quoted(CAPTION) for prop in CAPTION_PROPERTIES),
                         ICON_NAME_DEADLINE + 1, lambda _: f"the caption back; reports {spy.snapshot()}")
                delays = {prop: spy.holding_since(prop, lambda value: value == quoted(CAPTION)) - mapped
                          for prop in CAPTION_PROPERTIES}
                self.assertLessEqual(delays["_NET_WM_NAME"], NAME_DEADLINE, delays)
                self.assertLessEqual(delays["_NET_WM_ICON_NAME"], ICON_NAME_DEADLINE, delays)
                wait_for(lambda: taskbar_icon_name(window) == CAPTION, ICON_NAME_DEADLINE,
                         lambda _: f"the task bar to show {CAPTION!r}, not {taskbar_icon_name(window)!r}")

    def test_other_changes_of_state_keep_the_caption(self):
        program = self.launch("2024-08-02 16:29:50")
        window = program.window
        other = self.open_other_window(40, 40)
        xdotool("windowactivate", window)
        wait_for(lambda: active_window() == window, 5, "the window to have the focus again")
        changes = (
            ("maximize request", lambda: taskbar_window(window).maximize()),
            ("focus to another window", lambda: xdotool("windowactivate", other)),
        )
        for name, change in changes:
            with self.subTest(name):
                spy = PropertySpy(window, *CAPTION_PROPERTIES)
                self.addCleanup(spy.stop)
                change()
                # Two ticks later nothing has changed.
                until = math.floor(program.faked()) + 2.5
                wait_for(lambda: program.faked() >= until, 5, "two more ticks")
                for prop in CAPTION_PROPERTIES:
                    self.assertEqual({value for _, value in spy.values(prop)}, {quoted(CAPTION)}, prop)
                self.assertEqual(taskbar_icon_name(window), CAPTION)


if __name__ == "__main__":
    unittest.main()
