#!/usr/bin/env python3
"""Authenticode signing of the Windows packages with a throw-away
certificate (made here with openssl, its key locked with a password read
from a file): with KELVARON_SIGN_CERT and KELVARON_SIGN_KEY set, packaging
signs kelvaron.exe, kelvaron-replay.exe, the uninstaller and the installer,
and `osslsigncode verify` accepts each; a program with its signature removed
is, byte for byte, the one packaging writes without a certificate, and that
one has no signature.

usage: test_signing.py --wine-run WINE_RUN --scratch FOLDER --with-window ON|OFF
                       --package-script package.cmake -- CMAKE -D ... (the build's arguments)
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from pe_file import PeFile  # noqa: E402
from test_installer import INSTALL_DIR, Checks, Wine, wait_until  # noqa: E402

SIGNING_VARIABLES = ("KELVARON_SIGN_CERT", "KELVARON_SIGN_KEY", "KELVARON_SIGN_PASSWORD_FILE",
                     "KELVARON_SIGN_TIMESTAMP_URL")


def run(command, env=None):
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def make_certificate(folder: pathlib.Path):
    """A self-signed code-signing certificate and its key, locked with a password in a file."""
    password = folder / "password"
    password.write_text("a throw-away password\n")
    password.chmod(0o600)
    status, output = run(["openssl", "req", "-x509", "-newkey", "rsa:3072", "-sha256", "-days", "2",
                          "-subj", "/CN=Kelvaron test signing", "-addext", "extendedKeyUsage=codeSigning",
                          "-addext", "keyUsage=digitalSignature",
                          "-keyout", str(folder / "key.pem"), "-out", str(folder / "cert.pem"),
                          "-passout", f"file:{password}"])
    if status != 0:
        raise AssertionError(f"openssl req failed:\n{output}")
    return folder / "cert.pem", folder / "key.pem", password


def package(command, script, folder: pathlib.Path, env):
    """Runs the build's packaging into folder; returns the staged folder, the setup and the zip."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    setup, zip_path = folder / "setup.exe", folder / "portable.zip"
    status, output = run([*command, "-D", f"STAGE={folder / 'stage'}", "-D", f"SETUP={setup}",
                          "-D", f"ZIP={zip_path}", "-P", script], env=env)
    if status != 0:
        raise AssertionError(f"packaging failed:\n{output}")
    staged, = (folder / "stage").iterdir()
    return staged, setup, zip_path


def verify(checks: Checks, path: pathlib.Path, certificate: pathlib.Path, what: str):
    status, output = run(["osslsigncode", "verify", "-CAfile", str(certificate), "-in", str(path)])
    checks.expect(status == 0 and "Signature verification: ok" in output,
                  f"osslsigncode verify accepts {what}" + ("" if status == 0 else f":\n{output}"))


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--with-window", default="OFF")
    parser.add_argument("--package-script", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    for tool in ("osslsigncode", "openssl"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed (scripts/install-deps windows)")
            return 77
    with_window = args.with_window.upper() in ("ON", "1", "TRUE", "YES")
    programs = ["kelvaron-replay.exe"] + (["kelvaron.exe"] if with_window else [])

    scratch = pathlib.Path(args.scratch)
    shutil.rmtree(scratch, ignore_errors=True)
    (scratch / "keys").mkdir(parents=True)
    certificate, key, password = make_certificate(scratch / "keys")
    plain_env = {name: value for name, value in os.environ.items() if name not in SIGNING_VARIABLES}
    signing_env = dict(plain_env, KELVARON_SIGN_CERT=str(certificate), KELVARON_SIGN_KEY=str(key),
                       KELVARON_SIGN_PASSWORD_FILE=str(password))

    checks = Checks()
    unsigned, unsigned_setup, _ = package(command, args.package_script, scratch / "unsigned", plain_env)
    signed, signed_setup, _ = package(command, args.package_script, scratch / "signed", signing_env)
    for name in programs:
        plain = PeFile((unsigned / name).read_bytes())
        checks.expect(plain.security_size == 0, f"{name} packaged without a certificate has no signature")
        checks.expect(plain.checksum == plain.computed_checksum(),
                      f"{name}: the PE checksum {plain.checksum:#x} is right ({plain.computed_checksum():#x})")
        verify(checks, signed / name, certificate, f"the signed {name}")
        removed = scratch / f"removed-{name}"
        status, output = run(["osslsigncode", "remove-signature", "-in", str(signed / name), "-out", str(removed)])
        checks.expect(status == 0 and removed.read_bytes() == (unsigned / name).read_bytes(),
                      f"{name} with its signature removed is the unsigned {name}, byte for byte"
                      + ("" if status == 0 else f":\n{output}"))
    checks.expect(PeFile(unsigned_setup.read_bytes()).security_size == 0, "the unsigned installer has no signature")
    verify(checks, signed_setup, certificate, "the signed installer")

    # The uninstaller is written by the installer: install, then read it.
    wine = Wine(args.wine_run, scratch / "wine-prefix")
    wine.set_windows_version("win10")
    result = wine.run(str(signed_setup), "/S")
    checks.expect(result.returncode == 0, f"the signed setup /S ends with 0 (got {result.returncode})")
    uninstaller = wine.unix_path(INSTALL_DIR) / "uninstall.exe"
    if uninstaller.is_file():
        verify(checks, uninstaller, certificate, "the installed uninstall.exe")
    else:
        checks.expect(False, f"{uninstaller} installed")
    for name in programs:
        installed = wine.unix_path(INSTALL_DIR) / name
        checks.expect(installed.is_file() and installed.read_bytes() == (signed / name).read_bytes(),
                      f"the installed {name} is the signed one")
    wine.run(str(uninstaller), "/S")
    try:
        wait_until(lambda: not wine.unix_path(INSTALL_DIR).exists(), 60, "the signed installation removed")
    except AssertionError as error:
        checks.expect(False, str(error))
    subprocess.run(["wineserver", "-k"], env=wine.env)
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
