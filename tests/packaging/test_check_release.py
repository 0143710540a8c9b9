#!/usr/bin/python3
"""The comparison of scripts/check-release (its --compare): two release
folders, the hand-made release of test_check_versions.py in each, pass when
they are the same and fail when one file differs, by one byte or one file
more, with a DIFFERS line naming that file and only that one.

usage: test_check_release.py CHECK_RELEASE
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from test_check_versions import release  # noqa: E402

CHECK_RELEASE = ""


def compare(first, second):
    done = subprocess.run([CHECK_RELEASE, "--compare", first, second], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


class CheckReleaseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not shutil.which("dpkg-deb"):
            raise unittest.SkipTest("dpkg-deb is not installed (Debian package dpkg)")
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="kelvaron-check-release-"))
        cls.files = release(cls.scratch)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def folders(self, changes):
        """Two release folders, the second with `changes` {name: bytes or None}
        (None: the file is not there)."""
        folders = []
        for files in (self.files, {**self.files, **changes}):
            folder = pathlib.Path(tempfile.mkdtemp(dir=self.scratch))
            for name, data in files.items():
                if data is not None:
                    (folder / name).write_bytes(data)
            folders.append(folder)
        return folders

    def test_the_same_release_twice_passes(self):
        status, output = compare(*self.folders({}))
        self.assertEqual(status, 0, output)
        self.assertIn(f"check-release: {len(self.files)} of {len(self.files)} files the same", output)
        self.assertNotIn("DIFFERS", output)

    def test_each_single_difference_is_found_and_named(self):
        def flipped(data, at):
            return data[:at] + bytes([data[at] ^ 1]) + data[at + 1:]

        cases = []
        for name, data in self.files.items():
            cases += [
                (f"{name}: its last byte", name, flipped(data, len(data) - 1)),
                (f"{name}: a byte in the middle", name, flipped(data, len(data) // 2)),
                (f"{name}: one byte more", name, data + b"\0"),
                (f"{name}: not there", name, None),
            ]
        cases.append(("a file more", "kelvaron.pdb", b"x"))
        for what, name, data in cases:
            with self.subTest(what):
                status, output = compare(*self.folders({name: data}))
                self.assertEqual(status, 1, output)
                differing = [line for line in output.splitlines() if line.startswith("DIFFERS")]
                self.assertEqual(len(differing), 1, output)
                self.assertTrue(differing[0].startswith(f"DIFFERS  {name}"), differing[0])
                total = len(self.files | {name: data})
                self.assertIn(f"check-release: {total - 1} of {total} files the same", output)

    def test_a_wrong_call_is_named(self):
        folder = self.scratch / "a-folder"
        folder.mkdir(exist_ok=True)
        missing = self.scratch / "no-such-folder"
        cases = [
            ("one folder", [folder], "usage: scripts/check-release --compare FIRST SECOND"),
            ("a folder that is not there", [folder, missing], f"check-release: no folder {missing}"),
        ]
        for what, arguments, message in cases:
            with self.subTest(what):
                done = subprocess.run([CHECK_RELEASE, "--compare", *arguments], capture_output=True, text=True)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr)


if __name__ == "__main__":
    CHECK_RELEASE = sys.argv.pop(1)
    unittest.main(verbosity=2)
