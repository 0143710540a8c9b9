"""The window follows the system's clock and time zone through what a desktop does to them.

The program's clock comes from libfaketime reading an offset from a file
that the test rewrites during the run, as a clock set by hand or by NTP looks
to the program. The time zone is changed the way timedatectl changes it: TZ
unset, /etc/localtime rewritten. That file is a private copy, bind-mounted
over /etc/localtime in a mount namespace of the program's own; the
machine's own file is never touched.
"""

import datetime
import math
import os
import shutil
import signal
import subprocess
import time
import unittest
import zoneinfo

from common.processes import wait_for
from common.readings import TIMEZONE
from program import Program
from testcase import DesktopTestCase

SHOWN_TEXTS = ("yearstext", "clocktext", "weekstext", "greetingtext")
ZONEINFO = "/usr/share/zoneinfo"

# The program's timer ticks this long after each whole second.
TICK_MARGIN = 0.02


def wait_until(moment, what):
    """Waits until the real clock reads `moment` (epoch seconds)."""
    wait_for(lambda: time.time() >= moment, max(0.0, moment - time.time()) + 5, what, interval=0.01)


def wait_for_mid_second():
    """Waits until the real clock is half way into a second, well away from any tick."""
    wait_until(math.floor(time.time() - 0.5) + 1.5, "the middle of a second")


class SteppedClockProgram(Program):
    """The program with a clock that the test can set, and a time zone it can change.

    Keeps the history of both, so that the readings of every tick (one just
    after each whole second of the real clock) can be told afterwards.
    """

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.clock_file = None
        self.offsets = []  # (real time set, offset in whole seconds)
        self.zones = [(-math.inf, TIMEZONE)]  # (real time set, zone name)
        self.started = None

    def environment(self):
        env = super().environment()
        del env["FAKETIME"]
        self.clock_file = os.path.join(self.desktop.directory, f"clock-{time.monotonic_ns()}")
        self._write_offset(self.offset)
        env.update({"FAKETIME_TIMESTAMP_FILE": self.clock_file, "FAKETIME_NO_CACHE": "1"})
        return env

    def start(self, log_name=None):
        self.started = time.time()
        return super().start(log_name)

    def _write_offset(self, offset):
        with open(self.clock_file, "w", encoding="ascii") as file:
            file.write(f"{offset:+d}\n")
        self.offset = offset
        self.offsets.append((time.time() if self.offsets else -math.inf, offset))

    def set_clock(self, reading):
        """Sets the program's clock to the local reading `reading`, half way into a second.

        Returns the first whole second (real epoch) whose tick must show the new time.
        """
        wait_for_mid_second()
        self._write_offset(round(self.epoch_in_zone(reading) - time.time()))
        return math.floor(time.time()) + 1

    def epoch_in_zone(self, reading):
        moment = datetime.datetime.strptime(reading, "%Y-%m-%d %H:%M:%S")
        return moment.replace(tzinfo=zoneinfo.ZoneInfo(self.zone_at(time.time()))).timestamp()

    def zone_at(self, real):
        return [zone for since, zone in self.zones if since <= real][-1]

    def offset_at(self, real):
        return [offset for since, offset in self.offsets if since <= real][-1]

    def reading_at(self, real):
        """The local reading the program's clock gives at the real instant `real`."""
        faked = real + self.offset_at(real)
        moment = datetime.datetime.fromtimestamp(faked, zoneinfo.ZoneInfo(self.zone_at(real)))
        return moment.strftime("%Y-%m-%d %H:%M:%S.") + f"{moment.microsecond // 1000:03d}"

    def tick_readings(self, last_second):
        """The readings of every tick from the start until the tick of `last_second` (real epoch)."""
        ticks = [self.started] + [second + TICK_MARGIN
                                  for second in range(math.floor(self.started) + 1, last_second + 1)]
        return [(math.floor(tick), self.reading_at(tick)) for tick in ticks]


class ZoneFileProgram(SteppedClockProgram):
    """The program with TZ unset, in a mount namespace where /etc/localtime is a file of the test's."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.zone_file = os.path.join(self.desktop.directory, f"localtime-{time.monotonic_ns()}")
        shutil.copyfile(os.path.join(ZONEINFO, TIMEZONE), self.zone_file)
        self.extra_environment["TZ"] = None
        self.preload = None

    def environment(self):
        # Preloaded into the program only, not into the tools that set up its namespace.
        env = super().environment()
        self.preload = env.pop("LD_PRELOAD")
        return env

    def command(self):
        script = 'mount --bind "$0" /etc/localtime && export LD_PRELOAD="$2" && exec "$1"'
        return [*private_mount_namespace(), "sh", "-c", script, self.zone_file, self.binary, self.preload]

    def change_zone(self, zone, keep_modification_time=False):
        """Rewrites the zone file in place, as timedatectl's new zone reaches /etc/localtime; with
        `keep_modification_time`, as `touch -r` would leave it afterwards."""
        wait_for_mid_second()
        with open(os.path.join(ZONEINFO, zone), "rb") as source:
            content = source.read()
        before = os.stat(self.zone_file)
        with open(self.zone_file, "r+b") as target:  # in place: the bind mount follows the file's inode
            target.write(content)
            target.truncate()
        if keep_modification_time:
            os.utime(self.zone_file, ns=(before.st_atime_ns, before.st_mtime_ns))
        self.zones.append((time.time(), zone))
        return math.floor(time.time()) + 1


_namespace_command = None


def private_mount_namespace():
    """The command prefix that runs a command in a mount namespace whose mounts reach nowhere else.

    As root, with the mounts made private; otherwise in a user namespace of
    its own. Where the root is no mount point (a chroot) the mounts cannot be
    made private, and are used only if they are private already.
    """
    global _namespace_command
    if _namespace_command is None:
        as_user = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
        candidates = [["unshare", *as_user, "--mount", "--propagation", "private"]]
        if not _shared_mounts():
            candidates.append(["unshare", *as_user, "--mount", "--propagation", "unchanged"])
        for candidate in candidates:
            if subprocess.run([*candidate, "true"], capture_output=True).returncode == 0:
                _namespace_command = candidate
                break
        else:
            raise unittest.SkipTest("no private mount namespace to be had here")
    return _namespace_command


def _shared_mounts():
    """Whether any mount of this process propagates to other namespaces."""
    with open("/proc/self/mountinfo", encoding="utf-8") as mountinfo:
        return any(" shared:" in line for line in mountinfo)


class ClockTest(DesktopTestCase):
    def answers_until(self, program, last_second):
        """kelvaron-replay's texts for each tick of the run until `last_second`, by the second of the tick."""
        ticks = program.tick_readings(last_second)
        answers = self.replay.answers([reading for _, reading in ticks])
        return {second: {key: answer[key] for key in SHOWN_TEXTS} for (second, _), answer in zip(ticks, answers)}

    def check_follows(self, program, first_second, what):
        """From the tick of `first_second` on, the window shows what kelvaron-replay gives for the readings.

        Waits until the first of those ticks is due and the window shows it
        (or a later one), then reads three more seconds. Returns the texts
        first seen right.
        """
        wait_until(first_second + TICK_MARGIN, f"the first tick after {what}")
        seen = {}

        def shown_right():
            before, texts, after = program.read_texts()
            answers = self.answers_until(program, math.floor(after))
            # The tick of the second the reading began in may not have landed yet.
            allowed = [answers[second] for second in range(math.floor(before) - 1, math.floor(after) + 1)
                       if second >= first_second and second in answers]
            shown = {key: texts[key] for key in SHOWN_TEXTS}
            seen.update(shown=shown, allowed=allowed)
            return shown in allowed

        wait_for(shown_right, 15, lambda _: f"the texts of the clock after {what}; last {seen}")
        first_seen = seen["shown"]
        for _ in range(3):
            wait_until(math.floor(time.time()) + 1.3, "the next second")
            self.assertTrue(shown_right(), f"after {what}: {seen}")
        return first_seen

    def test_a_clock_set_forward_or_back_shows_from_the_next_tick(self):
        with self.running("2024-08-02 10:00:00", program_class=SteppedClockProgram) as program:
            self.check_follows(program, math.floor(program.started) + 1, "the start")
            steps = (
                ("forward three hours", "2024-08-02 13:00:00", lambda texts: texts["greetingtext"] != ""),
                ("back one day", "2024-08-01 13:00:00", lambda texts: texts["greetingtext"] == ""),
                ("back before the birth", "2006-08-01 09:00:00",
                 lambda texts: texts["yearstext"] == "Uhr stellen!"),
                ("to just before the birth instant on a birthday", "2025-08-02 14:01:58",
                 lambda texts: texts["yearstext"].startswith("18 Jahre")),
            )
            for name, reading, looks_right in steps:
                with self.subTest(name):
                    shown = self.check_follows(program, program.set_clock(reading), f"setting the clock {name}")
                    self.assertTrue(looks_right(shown), shown)
            # The birth instant passes: the nineteenth year begins.
            wait_for(lambda: program.reading_at(time.time()) >= "2025-08-02 14:02:01", 15, "14:02 to pass")
            shown = self.check_follows(program, math.floor(time.time()), "14:02:00")
            self.assertTrue(shown["yearstext"].startswith("19 Jahre"), shown)

    def test_a_new_time_zone_shows_from_the_next_tick(self):
        with self.running("2024-08-02 16:30:00", program_class=ZoneFileProgram) as program:
            self.check_follows(program, math.floor(program.started) + 1, "the start")
            for zone in ("Asia/Tokyo", "America/New_York"):
                with self.subTest(zone):
                    first = program.change_zone(zone)
                    self.check_follows(program, first, f"the zone changing to {zone}")

    def test_a_zone_rewritten_with_its_old_modification_time_shows_from_the_next_tick(self):
        # As two rewrites within one second look: the file's inode, device
        # and whole-second time are those of the zone shown.
        with self.running("2024-08-02 16:30:00", program_class=ZoneFileProgram) as program:
            self.check_follows(program, math.floor(program.started) + 1, "the start")
            for zone in ("Asia/Tokyo", "America/New_York"):
                with self.subTest(zone):
                    first = program.change_zone(zone, keep_modification_time=True)
                    self.check_follows(program, first, f"the zone changing to {zone}, its time kept")

    def test_after_being_held_up_the_next_tick_shows_the_time(self):
        # As when the machine was suspended: nothing runs for a while.
        with self.running("2024-08-02 16:29:50", program_class=SteppedClockProgram) as program:
            program.process.send_signal(signal.SIGSTOP)
            held_until = time.monotonic() + 10
            wait_for(lambda: time.monotonic() >= held_until, 15, "ten seconds of being held up", interval=0.5)
            program.process.send_signal(signal.SIGCONT)
            self.check_follows(program, math.floor(time.time()) + 1, "being held up")

    def test_a_request_to_end_closes_the_window_with_status_0(self):
        for name in ("SIGTERM", "SIGHUP", "SIGINT"):
            with self.subTest(name), self.running("2024-08-02 16:30:00") as program:
                program.process.send_signal(getattr(signal, name))
                self.assertEqual(program.wait_for_exit(), 0, program.output())

    def test_a_request_to_end_closes_an_open_error_box_too(self):
        # The calendar ends with 9999-08-01: the first recalculation after it
        # fails and opens an error box, in the running program or while its
        # window is created.
        with self.subTest("a tick's error"):
            with self.running("9999-08-01 20:00:00", program_class=SteppedClockProgram) as program:
                program.set_clock("9999-08-02 15:00:00")
                wait_for(lambda: len(program.visible_windows()) == 2, 20, "the error box")
                program.process.send_signal(signal.SIGTERM)
                self.assertEqual(program.wait_for_exit(), 0, program.output())
        with self.subTest("the first tick's error, before the window is shown"):
            with self.running("9999-08-02 15:00:00") as program:
                program.process.send_signal(signal.SIGTERM)
                self.assertEqual(program.wait_for_exit(), 0, program.output())

    def test_past_the_calendar_one_error_box_stays(self):
        # From the last seconds of the calendar on every tick fails, the
        # first while the window is created; the ticks go on behind its box
        # and show none of their own.
        with self.running("9999-12-31 23:59:56") as program:
            wait_for(lambda: len(program.visible_windows()) >= 1, 20, "the error box")
            held_until = time.monotonic() + 10
            wait_for(lambda: time.monotonic() >= held_until, 15, "ten seconds of failing ticks", interval=0.5)
            self.assertEqual(len(program.visible_windows()), 1, "one box, however many ticks failed behind it")
            program.process.send_signal(signal.SIGTERM)
            self.assertEqual(program.wait_for_exit(), 0, program.output())


if __name__ == "__main__":
    unittest.main()
