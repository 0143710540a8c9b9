#!/usr/bin/env python3
"""kelvaron-replay.exe under Wine answers byte for byte as the Linux
kelvaron-replay: the same standard output, the same messages on standard
error and the same exit status, for every input file in a folder and for a
few thousand generated lines.

usage: same_as_linux.py WINE_RUN WINDOWS_REPLAY LINUX_REPLAY INPUT_FOLDER
An empty LINUX_REPLAY skips the test (exit status 77).
"""
import concurrent.futures
import os
import pathlib
import random
import subprocess
import sys

SKIP = 77


def generated_input(seed: int, count: int) -> bytes:
    """Readings over the whole calendar, near the birth and near birthdays,
    with and without milliseconds, fresh starts, comments, bad lines and
    both kinds of line end."""
    rng = random.Random(seed)
    lines = []
    for _ in range(count):
        kind = rng.random()
        if kind < 0.02:
            lines.append(b"fresh")
            continue
        if kind < 0.04:
            lines.append(rng.choice([b"# a comment", b"", b"Fresh", b"2024-02-30 12:00:00",
                                     b"2024-05-17 25:00:00", b"2024-05-17T09:41:07",
                                     "2024-05-17 09:41:07 \u00fc".encode(), b"\xff\xfe",
                                     b"x" * 1100]))
            continue
        if kind < 0.5:
            year = rng.choice([2006, 2006, 2007, 2010, 2024, 2025, 2026, 2030])
            month = rng.choice([7, 8, 8, 9, rng.randint(1, 12)])
        else:
            # Far years cost the reckoning a walk over every month since
            # the birth: a few of them suffice.
            year = rng.randint(1, 9999) if rng.random() < 0.05 else rng.randint(1900, 2100)
            month = rng.randint(1, 12)
        day = rng.randint(1, 28) if rng.random() < 0.7 else rng.choice([1, 2, 3, 29, 30, 31])
        if month == 2 and day > 28:
            day = 28 if year % 4 else 29
        if day == 31 and month in (4, 6, 9, 11):
            day = 30
        hour, minute, second = rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59)
        if rng.random() < 0.3:
            hour, minute = rng.choice([(14, 2), (14, 1), (13, 59), (0, 0), (23, 59)])
        text = f"{year:04d}-{month:02d}-{day:02d} {hour:02d}:{minute:02d}:{second:02d}"
        if rng.random() < 0.6:
            text += f".{rng.randint(0, 999):03d}"
        lines.append(text.encode())
    return b"".join(line + (b"\r\n" if rng.random() < 0.2 else b"\n") for line in lines)


def run(command, data: bytes):
    result = subprocess.run(command, input=data, capture_output=True, timeout=300)
    return result.returncode, result.stdout, result.stderr


def first_difference(a: bytes, b: bytes) -> str:
    for number, (line_a, line_b) in enumerate(zip(a.split(b"\n"), b.split(b"\n")), start=1):
        if line_a != line_b:
            return f"line {number}:\n  Linux:   {line_a[:200]!r}\n  Windows: {line_b[:200]!r}"
    return f"lengths {len(a)} and {len(b)}"


def main() -> int:
    wine_run, windows, linux, folder = sys.argv[1:5]
    if not linux:
        print("skipped: no Linux kelvaron-replay to compare with "
              "(configure with -DKELVARON_LINUX_REPLAY=PATH)")
        return SKIP
    if not os.access(linux, os.X_OK):
        print(f"no Linux kelvaron-replay at {linux}: build it (cmake --build build-test "
              "--target kelvaron-replay) or configure with -DKELVARON_LINUX_REPLAY=PATH")
        return 1
    cases = [(path.name, path.read_bytes(), []) for path in sorted(pathlib.Path(folder).iterdir())]
    cases.append(("3000 generated lines", generated_input(20060802, 3000), []))
    cases.append(("--help", b"", ["--help"]))
    cases.append(("an unknown argument", b"", ["--help", "-x"]))
    # Wine starts a program slowly: three at a time.
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        windows_runs = [pool.submit(run, [wine_run, windows, *arguments], data) for _, data, arguments in cases]
    failures = 0
    for (name, data, arguments), windows_run in zip(cases, windows_runs):
        linux_result = run([linux, *arguments], data)
        windows_result = windows_run.result()
        for what, index in (("exit status", 0), ("standard output", 1), ("standard error", 2)):
            if linux_result[index] != windows_result[index]:
                failures += 1
                detail = (f"{linux_result[0]} and {windows_result[0]}" if index == 0
                          else first_difference(linux_result[index], windows_result[index]))
                print(f"FAIL {name}: {what} differs: {detail}")
        answers = linux_result[1].count(b"\n")
        print(f"{name}: {len(data)} bytes in, {answers} answers, exit {linux_result[0]}: "
              f"{'same' if linux_result == windows_result else 'DIFFERENT'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
