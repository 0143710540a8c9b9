"""The clock line across a minute's turn: every second shown, each in its own second; the same in
both builds, on the platform_case the build's runner puts on the path."""

import math
import time
import unittest

from common.readings import local_reading
from platform_case import PlatformTestCase

# Ten seconds before a minute's turn: the window is up a second or two later,
# and the readings go on until a few seconds past the turn.
START = "2024-08-02 16:29:50"
SECONDS_PAST_THE_TURN = 3

# A reading takes a millisecond or two; the pause between them leaves the
# machine to the program.
READING_PAUSE = 0.02

# A second is judged by the last reading that lies within it, if that reading
# began in the second's later half: by then the tick that lands just after the
# turn is long on screen, and only a second that is missing or late shows
# anything else.
JUDGED_FROM = 0.5

# Two readings closer than this see every second between them: each is shown
# for about a second.
CLOSE_READINGS = 0.5


class TickingTest(PlatformTestCase):
    def test_every_second_is_shown_in_its_own_second(self):
        program = self.launch(START)
        clock = self.clock(program)
        samples = [clock.read()]  # (faked time before, clock line, faked time after)
        turn = 60 * (math.floor(samples[0][0] / 60) + 1)
        while samples[-1][0] < turn + SECONDS_PAST_THE_TURN:
            time.sleep(READING_PAUSE)
            samples.append(clock.read())
        order = clock.timeline.order("clocktext")

        # Each reading shows the tick of its own second, or of the second
        # before while that tick has not landed yet; never an older or a later
        # one, and never one it showed before.
        previous = None
        for before, text, after in samples:
            allowed = set(range(math.floor(before) - 1, math.floor(after) + 1))
            if not clock.seconds_of(text) & allowed:
                self.fail(f"{text!r} read between {local_reading(before)} and {local_reading(after)}: "
                          f"the clock line of no tick from {local_reading(min(allowed))} on")
            if previous is not None:
                self.assertGreaterEqual(order[text], order[previous], f"{text!r} after {previous!r}")
            previous = text

        # Consecutive seconds: the line moves on by one second at a time.
        for (before, text, _), (_, next_text, next_after) in zip(samples, samples[1:]):
            if next_after - before < CLOSE_READINGS:
                self.assertIn(order[next_text] - order[text], (0, 1),
                              f"{text!r} then {next_text!r}, read between {local_reading(before)} "
                              f"and {local_reading(next_after)}: a second was skipped")

        # Each in its own second: a skipped second is never shown, and a
        # repeated one leaves the one before on screen all through it.
        last_within = {}
        for sample in samples:
            if math.floor(sample[0]) == math.floor(sample[2]):
                last_within[math.floor(sample[0])] = sample
        seconds = range(math.floor(samples[0][2]) + 1, math.floor(samples[-1][0]))
        judged = []
        for second in seconds:
            sample = last_within.get(second)
            if sample is None or sample[0] - second < JUDGED_FROM:
                continue
            judged.append(second)
            self.assertIn(second, clock.seconds_of(sample[1]),
                          f"{sample[1]!r} read at {local_reading(sample[0])}: not this second's clock line")
        self.assertGreaterEqual(len(judged), 0.8 * len(seconds),
                                f"too few seconds read late enough to judge them: {len(judged)} of {len(seconds)}")
        self.assertEqual(len({second // 60 for second in judged}), 2, "the judged seconds do not cross the minute")


if __name__ == "__main__":
    unittest.main()
