"""The clock line over a whole minute: one tick a second, each just after the second turns."""

import math
import time
import unittest

from desktop import DesktopTestCase, local_reading

SAMPLING_SECONDS = 62
SAMPLE_INTERVAL = 0.1

# A fifth of a second after the second turns, the tick of that second has landed.
SETTLED_FRACTION = 0.2


class TickingTest(DesktopTestCase):
    def test_every_second_is_shown_once_in_turn(self):
        # Starts late in a minute, so the sampling crosses a minute's turn.
        program = self.launch("2024-08-02 16:29:48")

        samples = []  # (faked time before reading, clock line, faked time after reading)
        end = time.monotonic() + SAMPLING_SECONDS
        while time.monotonic() < end:
            before = program.faked()
            text = program.lines()["clocktext"].text
            samples.append((before, text, program.faked()))
            time.sleep(SAMPLE_INTERVAL)

        first, last = math.floor(samples[0][0]) - 1, math.floor(samples[-1][2])
        answers = self.replay.answers_by_second(program.start_epoch, range(first, last + 1))
        seconds_of_text = {}
        for second, second_answers in answers.items():
            for answer in second_answers:
                seconds_of_text.setdefault(answer["clocktext"], set()).add(second)

        settled = {}  # second -> texts read when its tick must have landed
        previous = -math.inf
        for before, text, after in samples:
            # The tick of the second the reading began in may not have landed yet.
            allowed = set(range(math.floor(before) - 1, math.floor(after) + 1))
            shown = seconds_of_text.get(text, set()) & allowed
            self.assertTrue(shown, f"{text!r} read between {local_reading(before)} and {local_reading(after)}: "
                                   f"no reading from {local_reading(min(allowed))} on gives it")
            self.assertGreaterEqual(max(shown), previous, f"{text!r} goes back in time")
            previous = min(shown)
            if math.floor(before) == math.floor(after) and before - math.floor(before) >= SETTLED_FRACTION:
                settled.setdefault(math.floor(before), set()).add(text)

        # A skipped second never shows; a repeated one shows in the next
        # second still. Both show up as a wrong text late in a second.
        for second, texts in sorted(settled.items()):
            expected = {answer["clocktext"] for answer in answers[second]}
            self.assertLessEqual(texts, expected, f"{SETTLED_FRACTION} s and more after {local_reading(second)}")
        covered = len(settled) / (math.floor(samples[-1][0]) - math.ceil(samples[0][0]))
        self.assertGreaterEqual(covered, 0.9, "too few seconds were read late enough to judge them")
        crossed_minute = {math.floor(second / 60) for second in settled}
        self.assertGreater(len(crossed_minute), 1, "the sampling did not cross a minute's turn")


if __name__ == "__main__":
    unittest.main()
