#!/usr/bin/env python3
"""The release a community publishes, or the kit an admin on Windows downloads: a folder and a
zip in the output folder (dist/ by default), and beside them the checksums of both, with the
programs optionally signed.

    python3 scripts/release.py --exe build/win32/Vnt.exe [--dist dist] [--ini Vnt.ini]
        [--name nordwind] [--allow-warnings] [--install-dir C:\\Games\\OFP] [--code-page 1252]
        [--build build/win32] [--kit [--try-exe build/win32/VntTry.exe]]
        [--sign-cert chain.pem --sign-key key.pem | --sign-pkcs12 bundle.p12]
        [--password-file FILE] [--timestamp-url URL]

The release is Vantrel-VERSION[-NAME].zip with Vnt.exe and the named Vnt.ini; the kit (--kit) is
Vantrel-VERSION-kit.zip with Vnt.exe, VntTry.exe, the default Vnt.ini (written by Vnt.exe's
first run under Wine) and a short text for the admin. The checksums are the file of the same
name ending in .SHA256SUMS, which `sha256sum -c` reads in the output folder. The version is the
FILEVERSION of resources/Vnt.rc. The named Vnt.ini is tried first by the real Vnt.exe under Wine
(scripts/try_settings.py, in the build tree's lab): a file whose run shows the error box, saves
no shortcut or fails, or that draws a refused finding, is refused; advice refuses it too unless
--allow-warnings lets it through. A password (of the PKCS#12 file or of an encrypted key) comes
from the file named by --password-file or from the environment variable SIGN_PASSWORD, never
from the command line; it reaches openssl and osslsigncode through a file too. Everything is
checked and made in a folder beside the output folder, then renamed into it: on any error the
renames are undone and the output folder is left as it was. The zip holds the same bytes for
the same inputs: fixed order, time and modes, members stored uncompressed. The environment
variable OSSLSIGNCODE names another osslsigncode program to sign with.
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import try_settings  # noqa: E402

ROOT = Path(__file__).resolve().parents[1]
ZIP_TIME = (1980, 1, 1, 0, 0, 0)  # the earliest time a zip can hold
KIT_TEXT = "LISEZMOI-README.txt"  # the kit's text for the admin, in French and English
FILE_MODES = {"Vnt.exe": 0o755, "VntTry.exe": 0o755, "Vnt.ini": 0o644, KIT_TEXT: 0o644}
NAME_RULE = re.compile(r"[A-Za-z0-9_-]+")  # a community's name for its release
RELEASE_AGAIN = ("Give NAME= to publish a community's new file under the same program version "
                 "(make release INI=Vnt.ini NAME=nordwind writes Vantrel-VERSION-nordwind.zip), "
                 "raise FILEVERSION in resources/Vnt.rc for a new program version, or move the "
                 "old files away first")
KIT_AGAIN = ("Raise FILEVERSION in resources/Vnt.rc for a new version, or move the old files "
             "away first")


class ReleaseError(Exception):
    """A refusal, with the message the user reads. It never holds a key or a password.
    `left` says what the output folder holds when it could not be put back as it was."""

    def __init__(self, message, left=None):
        super().__init__(message)
        self.left = left


# --- the version ----------------------------------------------------------------------------


def read_version(rc_path):
    """The FILEVERSION of the version block, as a.b.c.d; its "FileVersion" string must agree."""
    try:
        text = Path(rc_path).read_text(encoding="utf-8", errors="replace")
    except OSError as error:
        raise ReleaseError(f"cannot read the version block in {rc_path}: {error.strerror}")
    numbers = re.search(r"^\s*FILEVERSION\s+(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*$",
                        text, re.MULTILINE)
    if not numbers:
        raise ReleaseError(f"{rc_path}: no FILEVERSION a, b, c, d in the version block")
    version = ".".join(str(int(n)) for n in numbers.groups())
    string = re.search(r'VALUE\s+"FileVersion"\s*,\s*"([^"]*)"', text)
    if string and string.group(1) != version:
        raise ReleaseError(f'{rc_path}: FILEVERSION is {version} but the "FileVersion" string '
                           f'says "{string.group(1)}"')
    return version


# --- the settings file ----------------------------------------------------------------------


def check_settings(path):
    """The file's bytes; refuses what is no file Vnt.exe could read at all."""
    try:
        return try_settings.read_settings(path)
    except try_settings.TryError as error:
        raise ReleaseError(str(error))


def tried(args, data):
    """Runs the real Vnt.exe on the settings under Wine (make try) and prints what players
    get; refuses a file whose players do not get the shortcut as meant (a box, no shortcut,
    the program failing, a refused finding), and one that draws advice unless it is allowed."""
    try:
        try_settings.check_tools(args.exe)
        outcome = try_settings.try_settings(data, args.build, args.exe, args.install_dir,
                                            args.code_page)
    except try_settings.TryError as error:
        raise ReleaseError(f"the try of INI {args.ini} could not run: {error}")
    print("\n".join(try_settings.report(outcome, args.ini)))
    if not outcome.players_get_it:
        box = f": {outcome.run.box}" if outcome.run.box is not None else ""
        refused = [f["text"] for f in outcome.findings.refused()]
        raise ReleaseError(f"INI {args.ini}: {try_settings.verdict(outcome)}{box}" + (
            " (ALLOW_WARNINGS=1 lets no refused finding through): " + " / ".join(refused)
            if refused else ""))
    advice = [f["text"] for f in outcome.findings.advice()]
    if advice and not args.allow_warnings:
        raise ReleaseError(f"INI {args.ini} draws {try_settings.counted(len(advice), 'piece')} "
                           "of advice (ALLOW_WARNINGS=1 lets advice through): "
                           + " / ".join(advice))
    for text in advice:
        print(f"release: advice let through (ALLOW_WARNINGS=1): {text}")


# --- signing --------------------------------------------------------------------------------


def run_tool(argv):
    """Runs openssl or osslsigncode without a terminal; returns (exit code, output)."""
    try:
        result = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, errors="replace")
    except FileNotFoundError:
        raise ReleaseError(f"{argv[0]} is not installed (bash scripts/install-deps.sh release)")
    return result.returncode, result.stdout


def readable_file(path, what):
    if not path.is_file():
        raise ReleaseError(f"{what} {path} does not exist" if not path.exists()
                           else f"{what} {path} is not a file")
    try:
        with path.open("rb") as file:
            file.read(1)
    except OSError as error:
        raise ReleaseError(f"{what} {path} cannot be read: {error.strerror}")


class Signer:
    """The community's certificate and key, checked before anything is signed."""

    def __init__(self, args, private_dir):
        self.args = args
        self.password_file = self._password_file(private_dir)
        if args.sign_pkcs12:
            if args.sign_cert or args.sign_key:
                raise ReleaseError("give either SIGN_PKCS12 or SIGN_CERT and SIGN_KEY, not both")
            self._check_pkcs12(args.sign_pkcs12)
        elif args.sign_cert and args.sign_key:
            self._check_pem(args.sign_cert, args.sign_key)
        else:
            raise ReleaseError("SIGN_CERT and SIGN_KEY go together: give both, or SIGN_PKCS12")

    def _password_file(self, private_dir):
        """The password as a file for the tools: the one named, or one written from
        SIGN_PASSWORD into a folder only this user reads; None when there is no password."""
        if self.args.password_file:
            readable_file(self.args.password_file, "SIGN_PASSWORD_FILE")
            return self.args.password_file
        password = os.environ.get("SIGN_PASSWORD")
        if password is None:
            return None
        path = Path(private_dir) / "password"
        with os.fdopen(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "w") as file:
            file.write(password)
        return path

    def _passin(self):
        return ["-passin", f"file:{self.password_file}" if self.password_file else "pass:"]

    def _check_pkcs12(self, bundle):
        readable_file(bundle, "SIGN_PKCS12")
        code, output = run_tool(["openssl", "pkcs12", "-in", str(bundle), "-noout",
                                 *self._passin()])
        if code != 0 and "invalid password" not in output:
            # Bundles made by older tools use ciphers OpenSSL 3 keeps in its legacy provider.
            code, output = run_tool(["openssl", "pkcs12", "-legacy", "-in", str(bundle),
                                     "-noout", *self._passin()])
        if code == 0:
            return
        if "invalid password" in output:
            raise ReleaseError(f"SIGN_PKCS12 {bundle}: wrong password "
                               "(SIGN_PASSWORD or SIGN_PASSWORD_FILE)")
        raise ReleaseError(f"SIGN_PKCS12 {bundle} is not a PKCS#12 file that openssl reads")

    def _check_pem(self, chain, key):
        readable_file(chain, "SIGN_CERT")
        readable_file(key, "SIGN_KEY")
        code, cert_public = run_tool(["openssl", "x509", "-in", str(chain), "-noout", "-pubkey"])
        if code != 0:
            raise ReleaseError(f"SIGN_CERT {chain} does not start with a PEM certificate")
        code, key_public = run_tool(["openssl", "pkey", "-in", str(key), "-pubout",
                                     *self._passin()])
        if code != 0:
            reason = ("or its password is wrong" if "-----BEGIN ENCRYPTED" in read_head(key)
                      else "that openssl reads")
            raise ReleaseError(f"SIGN_KEY {key} is not a PEM private key {reason}")
        if cert_public.strip() != key_public.strip():
            raise ReleaseError(f"SIGN_KEY {key} does not match the first certificate of "
                               f"SIGN_CERT {chain} (the signer's own certificate comes first)")

    def sign(self, unsigned, signed):
        """Authenticode, SHA-256, through osslsigncode; a time stamp when a URL is given."""
        osslsigncode = os.environ.get("OSSLSIGNCODE", "osslsigncode")
        if self.args.sign_pkcs12:
            argv = [osslsigncode, "sign", "-pkcs12", str(self.args.sign_pkcs12)]
        else:
            argv = [osslsigncode, "sign", "-certs", str(self.args.sign_cert),
                    "-key", str(self.args.sign_key)]
        if self.password_file:
            argv += ["-readpass", str(self.password_file)]
        argv += ["-h", "sha256", "-n", "Vantrel"]
        if self.args.timestamp_url:
            argv += ["-ts", self.args.timestamp_url]
        code, output = run_tool([*argv, "-in", str(unsigned), "-out", str(signed)])
        if code != 0 or not signed.is_file():
            raise ReleaseError(f"osslsigncode could not sign {signed.name}:\n"
                               + self._hide(output))

    def _hide(self, text):
        """A tool's output as it may be shown: without the password, should a tool echo it."""
        if self.password_file:
            password = Path(self.password_file).read_text(errors="replace").splitlines()
            if password and password[0]:
                text = text.replace(password[0], "***")
        return text.strip()


def read_head(path):
    with path.open("rb") as file:
        return file.read(200).decode("ascii", "replace")


# --- the release and the kit ----------------------------------------------------------------


def write_sums(folder, names, sums_path):
    """The SHA-256 of each named file of `folder`, in the form `sha256sum -c` reads there."""
    lines = [f"{hashlib.sha256((folder / name).read_bytes()).hexdigest()}  {name}\n"
             for name in names]
    sums_path.write_text("".join(lines), encoding="ascii", newline="\n")
    sums_path.chmod(0o644)


def write_zip(folder, names, zip_path):
    """The files in the given order, each with the same time and mode whatever the disk says.
    They are stored as they are: compressed, the bytes would depend on the zlib at hand."""
    with zipfile.ZipFile(zip_path, "w", compression=zipfile.ZIP_STORED) as archive:
        for name in names:
            entry = zipfile.ZipInfo(name, date_time=ZIP_TIME)
            entry.create_system = 3  # Unix, so that the mode below is read back
            entry.external_attr = (0o100000 | FILE_MODES[name]) << 16
            entry.compress_type = zipfile.ZIP_STORED
            archive.writestr(entry, (folder / name).read_bytes())


def fill(folder, members, signer):
    """Writes each member into `folder`: (name, bytes), or (name, path of a program), which is
    signed when there is a signer."""
    folder.mkdir()
    for name, content in members:
        path = folder / name
        if isinstance(content, bytes):
            path.write_bytes(content)
        elif signer:
            signer.sign(content, path)
        else:
            shutil.copyfile(content, path)
        path.chmod(FILE_MODES[name])


def staging_folder(dist):
    """A fresh folder beside `dist`, on the same file system so that a rename moves it in."""
    if dist.exists() and not dist.is_dir():
        raise ReleaseError(f"DIST {dist} is not a folder")
    for above in dist.parents:
        if above.exists():
            if not above.is_dir():
                raise ReleaseError(f"cannot write beside DIST {dist}: {above} is not a folder")
            break
    try:
        dist.parent.mkdir(parents=True, exist_ok=True)
        return Path(tempfile.mkdtemp(prefix=f".{dist.name}-", dir=dist.parent))
    except OSError as error:
        raise ReleaseError(f"cannot write beside DIST {dist}: {error.strerror}")


def check_unpublished(dist, names, again=RELEASE_AGAIN):
    """Refuses what the output folder already holds: a published zip is never replaced
    (players and mirrors may hold its checksums)."""
    held = [name for name in names if (dist / name).exists() or (dist / name).is_symlink()]
    if held:
        listed = " and ".join([", ".join(held[:-1]), held[-1]] if len(held) > 1 else held)
        raise ReleaseError(f"DIST {dist} already holds {listed}: a published "
                           f"release is never replaced. {again}")


def move_into(staging, dist, names, again=RELEASE_AGAIN):
    """Puts each of `names` from `staging` into `dist` by a rename, none of them there before
    (a file that appeared meanwhile is refused). On a failure every rename done is undone, so
    the output folder is as it was."""
    created, done = False, []  # the renames made, (from, to), in order
    try:
        if not dist.exists():
            dist.mkdir()
            created = True
        if not os.access(dist, os.W_OK | os.X_OK):
            raise PermissionError(13, "Permission denied")
        for name in names:
            check_unpublished(dist, [name], again)
            (staging / name).rename(dist / name)
            done.append((staging / name, dist / name))
    except (OSError, ReleaseError) as error:
        reason = (str(error) if isinstance(error, ReleaseError)
                  else f"cannot write into DIST {dist}: {error.strerror}")
        try:
            for source, target in reversed(done):
                target.rename(source)
            if created:
                dist.rmdir()
        except OSError:
            raise ReleaseError(reason, left=f"{dist} holds part of this release")
        raise ReleaseError(reason)


def outputs(base):
    """What a release or a kit puts into the output folder: its folder, its zip, and beside
    them its checksums."""
    return [base, f"{base}.zip", f"{base}.SHA256SUMS"]


def publish(dist, base, members, signer, again):
    """dist/BASE/ holding the members, dist/BASE.zip holding them in the same order, and
    dist/BASE.SHA256SUMS with the hashes of the zip and of the folder's files."""
    _, zip_name, sums_name = outputs(base)
    staging = staging_folder(dist)
    try:
        names = [name for name, _ in members]
        fill(staging / base, members, signer)
        write_zip(staging / base, names, staging / zip_name)
        write_sums(staging, [zip_name, *(f"{base}/{name}" for name in names)],
                   staging / sums_name)
        move_into(staging, dist, outputs(base), again)
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    print(f"release: {dist / base}/ and {dist / zip_name}" + (" (programs signed)" if signer
                                                               else ""))
    print(f"release: checksums in {dist / sums_name} (cd {dist} && sha256sum -c {sums_name}):")
    print((dist / sums_name).read_text(), end="")


def first_run_file(args):
    """The default Vnt.ini: the file Vnt.exe writes on its first run, in an empty folder of the
    try's Wine lab."""
    folder = "Vantrel-default"
    try:
        with try_settings.lab_session(args.build, args.exe, "1252") as lab:
            run = lab.run(None, folder)
            written = lab.drive_c / folder / "Vnt.ini"
            if run.box is not None or run.exit_code != 0 or not written.is_file():
                raise ReleaseError(f"the first run of {args.exe} under Wine wrote no Vnt.ini "
                                   f"(exit code {run.exit_code}, box: {run.box})")
            return written.read_bytes()
    except (try_settings.TryError, OSError) as error:  # OSError: no Wine to run
        raise ReleaseError(f"the first run of {args.exe} under Wine could not run: {error}")


def kit_text(version):
    """The admin's text as Notepad opens it on any Windows: UTF-8 with a byte-order mark, CR
    LF line ends, whatever the checkout's line ends."""
    text = (ROOT / "resources" / KIT_TEXT).read_text(encoding="utf-8")
    text = text.replace("\r\n", "\n").replace("@VERSION@", version).replace("\n", "\r\n")
    return b"\xef\xbb\xbf" + text.encode("utf-8")


def release(args):
    version = read_version(args.rc)
    readable_file(args.exe, "Vnt.exe")
    if args.kit:
        if args.ini or args.name is not None:
            raise ReleaseError("make kit takes no INI or NAME: it holds the default Vnt.ini")
        try_exe = args.try_exe or try_settings.trial_exe(args.exe)
        readable_file(try_exe, "VntTry.exe")
        base, again = f"Vantrel-{version}-kit", KIT_AGAIN
    else:
        if args.name is not None and not NAME_RULE.fullmatch(args.name):
            raise ReleaseError(f"NAME {args.name!r}: give a name of letters, digits, - and _ "
                               "only, such as NAME=nordwind")
        if args.name is not None and args.name.lower() == "kit":
            raise ReleaseError("NAME kit names the admin's kit (make kit): give another name")
        base = f"Vantrel-{version}" + (f"-{args.name}" if args.name is not None else "")
        again = RELEASE_AGAIN
    settings = check_settings(args.ini) if args.ini else None
    signing = args.sign_cert or args.sign_key or args.sign_pkcs12
    dist = args.dist.absolute()
    check_unpublished(dist, outputs(base), again)
    with tempfile.TemporaryDirectory(prefix="vnt-release-") as private:
        signer = Signer(args, private) if signing else None
        members = [("Vnt.exe", args.exe)]
        if args.kit:
            members += [("Vnt.ini", first_run_file(args)), ("VntTry.exe", try_exe),
                        (KIT_TEXT, kit_text(version))]
        elif settings is not None:
            tried(args, settings)
            members.append(("Vnt.ini", settings))
        publish(dist, base, members, signer, again)


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", type=Path, default=ROOT / "build" / "win32" / "Vnt.exe")
    parser.add_argument("--rc", type=Path, default=ROOT / "resources" / "Vnt.rc")
    parser.add_argument("--dist", type=Path, default=ROOT / "dist")
    parser.add_argument("--ini", type=Path)
    parser.add_argument("--name", help="the community's name for this release (make release NAME)")
    parser.add_argument("--kit", action="store_true", help="make the admin's kit instead")
    parser.add_argument("--try-exe", type=Path, help="the kit's VntTry.exe (beside --exe)")
    parser.add_argument("--sign-cert", type=Path)
    parser.add_argument("--sign-key", type=Path)
    parser.add_argument("--sign-pkcs12", type=Path)
    parser.add_argument("--password-file", type=Path)
    parser.add_argument("--timestamp-url")
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "win32",
                        help="the build tree whose Wine lab tries the settings file")
    parser.add_argument("--install-dir", help="the try's install folder (make try INSTALL_DIR)")
    parser.add_argument("--code-page", default="1252", help="the try's ANSI code page")
    parser.add_argument("--allow-warnings", action="store_true",
                        help="release a settings file whose try draws advice")
    return parser.parse_args(argv)


def main(argv):
    sys.stdout.reconfigure(encoding="utf-8", errors="backslashreplace")
    try:
        release(parse_args(argv))
    except ReleaseError as error:
        left = error.left or "nothing was written to the output folder"
        sys.exit(f"release: {error}; {left}")


if __name__ == "__main__":
    main(sys.argv[1:])
