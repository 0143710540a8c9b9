#!/usr/bin/python3
"""The release's checksum list (packaging/write-checksums): SHA256SUMS covers
every file of the folder and `sha256sum -c` finds a changed one; with a GnuPG
key named it is signed, and `gpg --verify` accepts the signature and refuses
it for a changed list; with no key nothing is signed and nothing fails. The
key is a throw-away one, made in a temporary GnuPG home; its passphrase is
read from a file.

usage: test_checksums.py WRITE_CHECKSUMS
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest


def run(*command, cwd=None, env=None):
    done = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


class ChecksumTest(unittest.TestCase):
    write_checksums = ""

    @classmethod
    def setUpClass(cls):
        if not shutil.which("gpg"):
            raise unittest.SkipTest("gpg is not installed (Debian package gnupg)")
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="kelvaron-checksums-"))
        cls.home = cls.scratch / "gnupg"
        cls.home.mkdir(mode=0o700)
        cls.passphrase = cls.scratch / "passphrase"
        cls.passphrase.write_text("a throw-away passphrase\n")
        cls.gpg_env = dict(os.environ, GNUPGHOME=str(cls.home))
        status, output = run("gpg", "--batch", "--pinentry-mode", "loopback", "--passphrase-file", cls.passphrase,
                             "--quick-gen-key", "Kelvaron test key <test@kelvaron.example.org>", "ed25519", "sign",
                             "1d", env=cls.gpg_env)
        if status != 0:
            raise AssertionError(f"gpg --quick-gen-key failed:\n{output}")

    @classmethod
    def tearDownClass(cls):
        run("gpgconf", "--kill", "gpg-agent", env=cls.gpg_env)
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def release_folder(self, name):
        folder = self.scratch / name
        folder.mkdir()
        for file, text in [("kelvaron_1.0.0_amd64.deb", "deb"), ("kelvaron.exe", "exe"), ("Z.zip", "zip")]:
            (folder / file).write_text(text)
        return folder

    def test_without_a_key_the_list_is_written_and_not_signed(self):
        folder = self.release_folder("unsigned")
        env = {k: v for k, v in self.gpg_env.items() if not k.startswith("KELVARON_GPG")}
        status, output = run(self.write_checksums, folder, env=env)
        self.assertEqual(status, 0, output)
        self.assertEqual(sorted(p.name for p in folder.iterdir()),
                         ["SHA256SUMS", "Z.zip", "kelvaron.exe", "kelvaron_1.0.0_amd64.deb"])
        listed = [line.split()[1] for line in (folder / "SHA256SUMS").read_text().splitlines()]
        self.assertEqual(listed, ["Z.zip", "kelvaron.exe", "kelvaron_1.0.0_amd64.deb"], "every file, in byte order")
        status, output = run("sha256sum", "-c", "SHA256SUMS", cwd=folder)
        self.assertEqual(status, 0, output)
        (folder / "kelvaron.exe").write_text("changed")
        status, output = run("sha256sum", "-c", "SHA256SUMS", cwd=folder)
        self.assertNotEqual(status, 0, "sha256sum -c accepts a changed file")
        self.assertIn("kelvaron.exe: FAILED", output)

    def test_with_a_key_the_list_has_a_detached_signature_that_gpg_verifies(self):
        folder = self.release_folder("signed")
        env = dict(self.gpg_env, KELVARON_GPG_KEY="test@kelvaron.example.org",
                   KELVARON_GPG_PASSPHRASE_FILE=str(self.passphrase))
        status, output = run(self.write_checksums, folder, env=env)
        self.assertEqual(status, 0, output)
        self.assertTrue((folder / "SHA256SUMS.asc").is_file(), "no SHA256SUMS.asc")
        self.assertTrue((folder / "SHA256SUMS.asc").read_text().startswith("-----BEGIN PGP SIGNATURE-----"))
        status, output = run("gpg", "--verify", "SHA256SUMS.asc", "SHA256SUMS", cwd=folder, env=self.gpg_env)
        self.assertEqual(status, 0, f"gpg --verify:\n{output}")
        self.assertIn('Good signature from "Kelvaron test key', output)
        with open(folder / "SHA256SUMS", "a") as sums:
            sums.write("0" * 64 + "  another.exe\n")
        status, output = run("gpg", "--verify", "SHA256SUMS.asc", "SHA256SUMS", cwd=folder, env=self.gpg_env)
        self.assertNotEqual(status, 0, "gpg --verify accepts a changed list")

    def test_a_key_that_cannot_sign_fails_the_release(self):
        folder = self.release_folder("wrong-key")
        env = dict(self.gpg_env, KELVARON_GPG_KEY="nobody@kelvaron.example.org")
        status, output = run(self.write_checksums, folder, env=env)
        self.assertNotEqual(status, 0, f"signing with a key that is not there succeeded:\n{output}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    ChecksumTest.write_checksums = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
