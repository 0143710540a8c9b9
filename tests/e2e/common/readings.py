"""Clock readings in the tests' time zone, and kelvaron-replay's account of
what the window shows at each of them."""

import datetime
import json
import math
import subprocess
import zoneinfo

# A zone with a non-zero offset, so that reading UTC instead of local time shows.
TIMEZONE = "Europe/Berlin"


def local_reading(epoch_seconds):
    """The local clock reading of an instant, as kelvaron-replay takes it."""
    moment = datetime.datetime.fromtimestamp(epoch_seconds, zoneinfo.ZoneInfo(TIMEZONE))
    return moment.strftime("%Y-%m-%d %H:%M:%S.") + f"{moment.microsecond // 1000:03d}"


def epoch_of(reading):
    """The instant of a local reading 'YYYY-MM-DD HH:MM:SS'."""
    moment = datetime.datetime.strptime(reading, "%Y-%m-%d %H:%M:%S")
    return moment.replace(tzinfo=zoneinfo.ZoneInfo(TIMEZONE)).timestamp()


class Replay:
    """kelvaron-replay: what the window shows at each reading of one run of the program."""

    def __init__(self, binary):
        self.binary = binary

    def answers(self, readings):
        """The answers for `readings` (ascending), ticked as one run of the program from its start."""
        lines = "fresh\n" + "".join(reading + "\n" for reading in readings)
        result = subprocess.run([self.binary], input=lines, capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise AssertionError(f"kelvaron-replay failed ({result.returncode}): {result.stderr}")
        answers = [json.loads(line) for line in result.stdout.splitlines()]
        if len(answers) != len(readings):
            raise AssertionError(f"kelvaron-replay answered {len(answers)} of {len(readings)} readings")
        for answer in answers:
            if "error" in answer:
                raise AssertionError(f"kelvaron-replay could not reckon {answer}")
        return answers

    def answers_by_second(self, start, seconds):
        """For each whole second (epoch) in `seconds`: the answers for readings within it.

        A tick lands somewhere within its second, so each second is read at
        its start, just after it, in its middle and at its end; all are
        ticked as one run of the program whose first tick is at `start`.
        """
        readings = {start}
        for second in seconds:
            readings.update(second + offset for offset in (0.0, 0.001, 0.5, 0.999))
        ordered = sorted(reading for reading in readings if reading >= start)
        answers = self.answers([local_reading(reading) for reading in ordered])
        result = {second: [] for second in seconds}
        for reading, answer in zip(ordered, answers):
            second = math.floor(reading)
            if second in result:
                result[second].append(answer)
        return result


class Timeline:
    """What one run of the program shows, second by second (faked epoch), from its start on."""

    def __init__(self, replay, start_epoch, seconds):
        first = math.floor(start_epoch)
        self.first, self.last = first - 1, first + seconds
        self.answers = replay.answers_by_second(start_epoch, range(self.first, self.last + 1))

    def texts(self, key, second):
        """The texts `key` of kelvaron-replay's answers that a tick within `second` may show."""
        return {answer[key] for answer in self.answers.get(second, ())}

    def seconds_of(self, key, text):
        """The seconds within which a tick shows `text` as `key`."""
        return {second for second, answers in self.answers.items() if any(answer[key] == text for answer in answers)}

    def order(self, key):
        """Each text `key` takes, by its place in the order they follow one another."""
        order = {}
        for second in sorted(self.answers):
            for answer in self.answers[second]:
                order.setdefault(answer[key], len(order))
        return order
