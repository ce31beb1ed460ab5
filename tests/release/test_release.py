"""make release and make kit: the zip a community publishes and the admin's kit, read back with
unzip, sha256sum and osslsigncode, the signed Vnt.exe run under Wine, and the settings file
judged by its graded try (the real Vnt.exe under Wine, make try).

Every release is written into temporary folders; the certificates and keys are made with
openssl for this run only and deleted with it.
"""
import hashlib
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "release.py"
BUILD = Path(os.environ.get("VNT_BUILD_DIR") or ROOT / "build" / "win32").resolve()
EXE = BUILD / "Vnt.exe"
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from winelab import Wine, read_shortcut  # noqa: E402

PASSWORD = "tHe-Bundle-Pa55word"
MIB = 1 << 20
SETTINGS_TEXT = ("reg_root_key=HKEY_LOCAL_MACHINE\r\n"
                 "reg_open_key=Software\\Codemasters\\Operation Flashpoint\r\nreg_sub_key=MAIN\r\n"
                 "shortcut_exe=FLASHPOINTRESISTANCE.EXE\r\nshortcut_name=Release Test\r\n"
                 "shortcut_parameters=-connect=192.0.2.7 -port=2302\r\nend_del=0\r\n")
SETTINGS = SETTINGS_TEXT.encode("ascii")  # a file the try passes without a finding
# The admin's kit, in the zip's order: nothing of it but Vnt.exe goes to players.
KIT_MEMBERS = ["Vnt.exe", "Vnt.ini", "VntTry.exe", "LISEZMOI-README.txt"]
# Nobody, for the cases a root user does not see fail (root reads and writes whatever the modes).
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
SYSTEM_PYTHON = shutil.which("python3", path="/usr/bin:/bin") or "python3"


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def run(argv, **kwargs):
    """Runs a program to its end (a hung one fails the case), with its output as text."""
    return subprocess.run([str(a) for a in argv], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=600, **kwargs)


def make(target, dist, *variables, env=None):
    """make release or make kit, as a community or an admin runs it."""
    return run(["make", "--no-print-directory", "-C", ROOT, target, f"DIST={dist}", *variables],
               env=dict(os.environ, **(env or {})))


def openssl(*args):
    result = run(["openssl", *args])
    if result.returncode != 0:
        raise RuntimeError(f"openssl {args} failed: {result.stderr}")


def release(*args, env=None, as_nobody=False):
    """Runs the script that make release calls, trying a settings file in this build tree's
    lab; as_nobody: as a user without root's rights."""
    environment = dict(os.environ, **(env or {}))
    if not (as_nobody and os.geteuid() == 0):
        return run([sys.executable, SCRIPT, "--build", BUILD, *args], env=environment)
    # The source tree may lie where nobody cannot read it (under /root): a copy of what the
    # script reads, laid out as in the tree, in a folder nobody reads.
    with tempfile.TemporaryDirectory(prefix="vnt-release-script-") as copy:
        for name in ("scripts/release.py", "scripts/try_settings.py", "tests/e2e/winelab.py",
                     "resources/Vnt.rc"):
            (Path(copy) / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(ROOT / name, Path(copy) / name)
        for folder in (Path(copy), *Path(copy).rglob("*")):
            folder.chmod(0o755 if folder.is_dir() else 0o644)
        environment["PATH"] = "/usr/bin:/bin"
        return run([*NOBODY, SYSTEM_PYTHON, Path(copy) / "scripts" / "release.py", *args],
                   env=environment)


def exe_version(exe):
    """The file version Windows shows for the exe, read from its version resource."""
    resource = subprocess.run(["wrestool", "-x", "--raw", "-t", "16", str(exe)], check=True,
                              capture_output=True).stdout
    at = resource.index(struct.pack("<I", 0xFEEF04BD))
    high, low = struct.unpack_from("<II", resource, at + 8)
    return f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"


def zip_listing(zip_path):
    """unzip's listing: (mode, method, date and time, name) of each entry, in the zip's order."""
    lines = run(["zipinfo", "-T", zip_path]).stdout.splitlines()[2:-1]
    return [(fields[0], fields[5], fields[6], fields[7])
            for fields in (line.split() for line in lines)]


def unzip(zip_path, folder):
    result = run(["unzip", "-q", zip_path, "-d", folder])
    if result.returncode != 0:
        raise AssertionError(f"unzip failed: {result.stdout}{result.stderr}")
    return {p.name: p.read_bytes() for p in Path(folder).iterdir()}


def check_sums(test, dist, base, names):
    """The checksums beside the zip, read by sha256sum -c in the output folder: the zip's and
    those of the folder's files, each OK."""
    check = run(["sha256sum", "-c", f"{base}.SHA256SUMS"], cwd=dist)
    test.assertEqual(check.returncode, 0, check.stdout + check.stderr)
    test.assertEqual(check.stdout.splitlines(),
                     [f"{base}.zip: OK", *(f"{base}/{n}: OK" for n in names)])


def snapshot(folder):
    """Everything under `folder`: each path's kind, mode and content."""
    state = {}
    for path in sorted(Path(folder).rglob("*")):
        info = path.lstat()
        content = sha256(path.read_bytes()) if stat.S_ISREG(info.st_mode) else None
        state[str(path.relative_to(folder))] = (stat.S_IFMT(info.st_mode), info.st_mode & 0o777,
                                               content)
    return state


class ReleaseCase(unittest.TestCase):
    """A temporary folder per class, open to the unprivileged user of the nobody cases."""

    @classmethod
    def setUpClass(cls):
        if not EXE.is_file():
            raise unittest.SkipTest(f"no {EXE}: build the win32 preset first")
        cls.temp = Path(tempfile.mkdtemp(prefix="vnt-release-test-"))
        cls.temp.chmod(0o755)
        cls.exe = cls.temp / "Vnt.exe"
        for program in ("Vnt.exe", "VntTry.exe"):  # the try runs VntTry.exe beside Vnt.exe
            shutil.copy(BUILD / program, cls.temp / program)
            (cls.temp / program).chmod(0o644)
        cls.version = exe_version(EXE)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp, ignore_errors=True)

    def folder(self, name):
        path = self.temp / name
        shutil.rmtree(path, ignore_errors=True)
        path.mkdir(parents=True)
        path.chmod(0o777)
        return path

    def file(self, name, data):
        path = self.temp / name
        path.write_bytes(data)
        path.chmod(0o644)
        return path

    def assertReleased(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)

    def assertRefused(self, result, message, opening="release: "):
        """The release refused, saying why and that it wrote nothing to the output folder."""
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertTrue(result.stderr.startswith(opening), result.stderr)
        self.assertIn(message, result.stderr)
        self.assertTrue(result.stderr.strip().endswith(
            "nothing was written to the output folder"), result.stderr)


class TheZip(ReleaseCase):
    def test_the_zip_holds_the_named_files_with_fixed_times_and_modes(self):
        ini = self.file("Vnt.ini", SETTINGS)
        modes = {"Vnt.exe": "-rwxr-xr-x", "Vnt.ini": "-rw-r--r--"}
        for label, args, suffix, names in (
                ("with INI", ["--ini", ini], "", ["Vnt.exe", "Vnt.ini"]),
                ("without INI", [], "", ["Vnt.exe"]),
                ("with NAME", ["--ini", ini, "--name", "Nord_wind-2"], "-Nord_wind-2",
                 ["Vnt.exe", "Vnt.ini"])):
            with self.subTest(label):
                dist = self.folder("listing") / "dist"
                self.assertReleased(release("--exe", self.exe, "--dist", dist, *args))
                base = f"Vantrel-{self.version}{suffix}"
                self.assertEqual(sorted(p.name for p in dist.iterdir()),
                                 [base, base + ".SHA256SUMS", base + ".zip"])
                # Stored, not compressed: the zip's bytes depend on no zlib. No checksums in
                # it: players who unzip it would keep them beside the shortcut's files.
                self.assertEqual(zip_listing(dist / (base + ".zip")),
                                 [(modes[n], "stor", "19800101.000000", n) for n in names])
                files = unzip(dist / (base + ".zip"), self.folder("listing-unzipped"))
                zipped = (dist / (base + ".zip")).read_bytes()
                for n in names:
                    self.assertIn(files[n], zipped, f"{n} is not in the zip as it is")
                self.assertEqual(files["Vnt.exe"], EXE.read_bytes())
                if "Vnt.ini" in names:
                    self.assertEqual(files["Vnt.ini"], SETTINGS)
                # The folder beside the zip holds the same files.
                self.assertEqual({p.name: p.read_bytes() for p in (dist / base).iterdir()}, files)
                check_sums(self, dist, base, names)

    def test_the_zip_made_twice_is_byte_identical(self):
        """Inputs in other folders, with other times and modes, at another time of day."""
        zips, sums = [], []
        for round_, (mtime, mode) in enumerate(((1_000_000_000, 0o644), (1_700_000_000, 0o600))):
            inputs = self.folder(f"twice-inputs-{round_}" + "-longer" * round_)
            exe, ini = inputs / "Vnt.exe", inputs / "Vnt.ini"
            shutil.copy(EXE, exe)
            shutil.copy(BUILD / "VntTry.exe", inputs / "VntTry.exe")
            ini.write_bytes(SETTINGS)
            for path in (exe, ini):
                path.chmod(mode)
                os.utime(path, (mtime, mtime))
            dist = self.folder(f"twice-{round_}") / "dist"
            self.assertReleased(release("--exe", exe, "--dist", dist, "--ini", ini))
            zips.append((dist / f"Vantrel-{self.version}.zip").read_bytes())
            sums.append((dist / f"Vantrel-{self.version}.SHA256SUMS").read_bytes())
            if round_ == 0:
                time.sleep(2.1)  # a zip's times count two seconds: a clock read would show
        self.assertEqual(sha256(zips[0]), sha256(zips[1]))
        self.assertEqual(sums[0], sums[1])

    def test_a_version_already_in_dist_is_refused_and_the_published_one_kept(self):
        dist = self.folder("again") / "dist"
        dist.mkdir()
        (dist / "notes.txt").write_text("the community's own file\n")
        self.assertReleased(release("--exe", self.exe, "--dist", dist,
                                    "--ini", self.file("a.ini", SETTINGS)))
        name = f"Vantrel-{self.version}"
        outputs = [name, name + ".zip", name + ".SHA256SUMS"]
        for held in ([], [name + ".zip"], [name], [name + ".SHA256SUMS"]):
            with self.subTest(removed_before=held):
                for gone in held:
                    (dist / gone).rename(dist.parent / gone)
                before = snapshot(dist.parent)
                result = release("--exe", self.exe, "--dist", dist)
                kept = [n for n in outputs if n not in held]
                listed = ", ".join(kept[:-1]) + " and " + kept[-1]
                self.assertRefused(result, f"DIST {dist} already holds {listed}: a published "
                                   "release is never replaced. Give NAME= to publish a "
                                   "community's new file under the same program version")
                self.assertEqual(snapshot(dist.parent), before)
                for gone in held:
                    (dist.parent / gone).rename(dist / gone)
        self.assertEqual(sorted(p.name for p in (dist / name).iterdir()), ["Vnt.exe", "Vnt.ini"])

    def test_two_communities_publish_their_files_under_one_version_by_name(self):
        """make release NAME=...: each community's zip beside the other's, each with its own
        Vnt.ini and checksums; a name published already is refused as a version is."""
        dist = self.folder("communities") / "dist"
        nordwind = self.file("nordwind.ini", SETTINGS)
        # The second file draws advice (the placeholder server), let through as asked.
        sudwind = self.file("sudwind.ini", SETTINGS.replace(b"192.0.2.7", b"192.0.2.10"))
        for name, ini, allowed in (("nordwind", nordwind, []),
                                   ("sudwind", sudwind, ["ALLOW_WARNINGS=1"])):
            result = make("release", dist, f"INI={ini}", f"NAME={name}", *allowed,
                          env={"NAME": "from-the-environment"})
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        bases = [f"Vantrel-{self.version}-{name}" for name in ("nordwind", "sudwind")]
        self.assertEqual(sorted(p.name for p in dist.iterdir()),
                         sorted(b + end for b in bases for end in ("", ".SHA256SUMS", ".zip")))
        for base, ini in zip(bases, (nordwind, sudwind)):
            files = unzip(dist / f"{base}.zip", self.folder("communities-unzipped"))
            self.assertEqual(files, {"Vnt.exe": EXE.read_bytes(), "Vnt.ini": ini.read_bytes()})
            check_sums(self, dist, base, ["Vnt.exe", "Vnt.ini"])
        before = snapshot(dist.parent)
        again = make("release", dist, f"INI={sudwind}", "NAME=nordwind", "ALLOW_WARNINGS=1")
        self.assertNotEqual(again.returncode, 0)
        self.assertIn(f"already holds {bases[0]}, {bases[0]}.zip and {bases[0]}.SHA256SUMS: a "
                      "published release is never replaced. Give NAME= to publish a "
                      "community's new file under the same program version", again.stderr)
        self.assertEqual(snapshot(dist.parent), before)

    def test_the_version_is_the_one_of_the_version_block(self):
        rc = self.file("Other.rc", (ROOT / "resources" / "Vnt.rc").read_bytes()
                       .replace(b"FILEVERSION 1, 0, 0, 1", b"FILEVERSION 2, 10, 0, 37")
                       .replace(b'"FileVersion", "1.0.0.1"', b'"FileVersion", "2.10.0.37"'))
        self.assertIn(b"2, 10, 0, 37", rc.read_bytes(), "the fixture did not take")
        dist = self.folder("version") / "dist"
        self.assertReleased(release("--exe", self.exe, "--dist", dist, "--rc", rc))
        self.assertEqual(sorted(p.name for p in dist.iterdir()),
                         ["Vantrel-2.10.0.37", "Vantrel-2.10.0.37.SHA256SUMS",
                          "Vantrel-2.10.0.37.zip"])


class TheKit(ReleaseCase):
    def test_the_kit_holds_the_admins_files_and_is_made_again_byte_for_byte(self):
        dist = self.folder("kit") / "dist"
        result = make("kit", dist)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        base = f"Vantrel-{self.version}-kit"
        self.assertEqual(sorted(p.name for p in dist.iterdir()),
                         [base, base + ".SHA256SUMS", base + ".zip"])
        modes = {"Vnt.exe": "-rwxr-xr-x", "VntTry.exe": "-rwxr-xr-x"}
        self.assertEqual(zip_listing(dist / f"{base}.zip"),
                         [(modes.get(n, "-rw-r--r--"), "stor", "19800101.000000", n)
                          for n in KIT_MEMBERS])
        files = unzip(dist / f"{base}.zip", self.folder("kit-unzipped"))
        self.assertEqual(files["Vnt.exe"], EXE.read_bytes())
        self.assertEqual(files["VntTry.exe"], (BUILD / "VntTry.exe").read_bytes())
        # The default file, as Vnt.exe writes it on its first run: 32 lines, each ended by CR LF.
        lines = files["Vnt.ini"].split(b"\r\n")
        self.assertEqual((len(lines), lines[0], lines[-2], lines[-1]),
                         (33, b"=" * 57, b"end_del=0", b""))
        self.assertIn(b"shortcut_name=[QS] OFP Server", lines)
        # The text, as Notepad opens it: UTF-8 with its mark, CR LF only, French and English.
        text = files["LISEZMOI-README.txt"]
        self.assertTrue(text.startswith(b"\xef\xbb\xbf"))
        self.assertNotIn(b"\n", text.replace(b"\r\n", b""))
        words = text.decode("utf-8")
        for said in (f"Vantrel {self.version}", "Bloc-notes", "Notepad",
                     "Double-cliquez sur VntTry.exe", "Double-click VntTry.exe",
                     "seulement Vnt.exe et Vnt.ini", "only Vnt.exe and Vnt.ini"):
            self.assertIn(said, words)
        self.assertEqual({p.name: p.read_bytes() for p in (dist / base).iterdir()}, files)
        check_sums(self, dist, base, KIT_MEMBERS)

        # Made again from copies elsewhere, with other times and modes: the same bytes.
        inputs = self.folder("kit-inputs-elsewhere")
        for program in ("Vnt.exe", "VntTry.exe"):
            shutil.copy(BUILD / program, inputs / program)
            (inputs / program).chmod(0o600)
            os.utime(inputs / program, (1_000_000_000, 1_000_000_000))
        time.sleep(2.1)  # a zip's times count two seconds: a clock read would show
        other = self.folder("kit-again") / "dist"
        self.assertReleased(release("--kit", "--exe", inputs / "Vnt.exe", "--try-exe",
                                    inputs / "VntTry.exe", "--dist", other))
        self.assertEqual(sha256((other / f"{base}.zip").read_bytes()),
                         sha256((dist / f"{base}.zip").read_bytes()))
        self.assertEqual((other / f"{base}.SHA256SUMS").read_bytes(),
                         (dist / f"{base}.SHA256SUMS").read_bytes())

        # A kit published is never replaced either.
        before = snapshot(dist.parent)
        again = release("--kit", "--exe", self.exe, "--dist", dist)
        self.assertRefused(again, f"already holds {base}, {base}.zip and {base}.SHA256SUMS: a "
                           "published release is never replaced. Raise FILEVERSION")
        self.assertEqual(snapshot(dist.parent), before)

    def test_the_players_zip_holds_nothing_of_the_admins(self):
        dist = self.folder("kit-and-release") / "dist"
        self.assertEqual(make("kit", dist).returncode, 0)
        self.assertReleased(release("--exe", self.exe, "--dist", dist, "--ini",
                                    self.file("players.ini", SETTINGS), "--name", "nordwind"))
        base = f"Vantrel-{self.version}-nordwind"
        files = unzip(dist / f"{base}.zip", self.folder("players-unzipped"))
        self.assertEqual(files, {"Vnt.exe": EXE.read_bytes(), "Vnt.ini": SETTINGS})
        self.assertEqual(sorted(p.name for p in (dist / base).iterdir()), ["Vnt.exe", "Vnt.ini"])
        check_sums(self, dist, base, ["Vnt.exe", "Vnt.ini"])


def utf16(text, codec, mark):
    return mark + text.encode(codec)


class SettingsFilesTheProgramReads(ReleaseCase):
    def test_each_encoding_and_line_end_is_accepted_and_zipped_as_it_is(self):
        text = SETTINGS_TEXT.replace("Release Test", "Café")
        at_bound = self.temp / "at-bound.ini"
        with at_bound.open("wb") as file:
            file.write(SETTINGS)
            file.truncate(64 * MIB)  # NULs: the text ends at the first
        cases = {
            "ANSI, CR LF": text.encode("cp1252"),
            "ANSI, LF": text.replace("\r\n", "\n").encode("cp1252"),
            "ANSI, CR": text.replace("\r\n", "\r").encode("cp1252"),
            "UTF-8 with BOM": b"\xef\xbb\xbf" + text.encode("utf-8"),
            "UTF-8 without BOM": text.encode("utf-8"),
            "UTF-16 LE": utf16(text, "utf-16-le", b"\xff\xfe"),
            "UTF-16 BE": utf16(text, "utf-16-be", b"\xfe\xff"),
            "exactly 64 MiB": None,
        }
        for label, data in cases.items():
            with self.subTest(label):
                ini = at_bound if data is None else self.file("ok.ini", data)
                dist = self.folder("encodings") / "dist"
                # An ANSI file's é depends on the player's code page: advice, released only
                # when let through, and printed.
                ansi = label.startswith("ANSI")
                result = release("--exe", self.exe, "--dist", dist, "--ini", ini,
                                 *(["--allow-warnings"] if ansi else []))
                self.assertReleased(result)
                self.assertEqual("release: advice let through (ALLOW_WARNINGS=1): line 5 "
                                 "(shortcut_name=Café): the file is ANSI" in result.stdout, ansi)
                self.assertIn("shortcut on the desktop  " + ("Release Test" if data is None
                                                             else "Café") + ".lnk",
                              result.stdout)
                zipped = unzip(dist / f"Vantrel-{self.version}.zip", self.folder("enc-unzipped"))
                self.assertEqual(sha256(zipped["Vnt.ini"]), sha256(ini.read_bytes()))


class Certificates:
    """A throw-away code-signing certificate and key, and what a community might mistake for
    them, made with openssl in `folder`."""

    def __init__(self, folder):
        folder.mkdir()
        folder.chmod(0o755)
        self.cert, self.key = folder / "cert.pem", folder / "key.pem"
        openssl("req", "-x509", "-newkey", "rsa:2048", "-sha256", "-days", "2", "-nodes",
                "-subj", "/CN=Vantrel test community", "-addext",
                "keyUsage=critical,digitalSignature", "-addext", "extendedKeyUsage=codeSigning",
                "-addext", "basicConstraints=critical,CA:FALSE",
                "-keyout", self.key, "-out", self.cert)
        self.other_key = folder / "other-key.pem"
        openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048",
                "-out", self.other_key)
        self.other_cert = folder / "other-cert.pem"
        openssl("req", "-x509", "-key", self.other_key, "-sha256", "-days", "2",
                "-subj", "/CN=Someone else", "-out", self.other_cert)
        self.password_file = folder / "password"
        self.password_file.write_text(PASSWORD + "\n")
        self.wrong_password_file = folder / "wrong-password"
        self.wrong_password_file.write_text("not-" + PASSWORD + "\n")
        self.pkcs12 = folder / "bundle.p12"
        openssl("pkcs12", "-export", "-inkey", self.key, "-in", self.cert,
                "-passout", f"file:{self.password_file}", "-out", self.pkcs12)
        # Made as older tools make them: RC2 and 3DES, which OpenSSL 3 keeps as legacy.
        self.legacy_pkcs12 = folder / "legacy.p12"
        openssl("pkcs12", "-export", "-legacy", "-inkey", self.key, "-in", self.cert,
                "-passout", f"file:{self.password_file}", "-out", self.legacy_pkcs12)
        self.open_pkcs12 = folder / "no-password.p12"
        openssl("pkcs12", "-export", "-inkey", self.key, "-in", self.cert, "-passout", "pass:",
                "-out", self.open_pkcs12)
        self.encrypted_key = folder / "encrypted-key.pem"
        openssl("pkey", "-in", self.key, "-aes256", "-passout", f"file:{self.password_file}",
                "-out", self.encrypted_key)
        self.key_der = folder / "key.der"
        openssl("pkey", "-in", self.key, "-outform", "DER", "-out", self.key_der)
        for path in folder.iterdir():
            path.chmod(0o644)  # nobody reads them in the cases where only the mode bars it

    def secrets(self):
        """Texts that must never show: the password and each line of the keys' PEM bodies."""
        lines = {PASSWORD}
        for key in (self.key, self.encrypted_key, self.other_key):
            lines.update(line for line in key.read_text().splitlines() if "-----" not in line)
        return lines


# osslsigncode, recording the modes of the password file it is handed and of that file's folder
# (in octal, a line each) before it runs. Without -readpass it fails.
RECORDING_SIGNING_TOOL = """#!{python}
import os, stat, subprocess, sys
args = sys.argv[1:]
password = args[args.index("-readpass") + 1]
with open(sys.argv[0] + ".modes", "w") as record:
    for path in (password, os.path.dirname(password)):
        record.write(oct(stat.S_IMODE(os.stat(path).st_mode)) + "\\n")
sys.exit(subprocess.call(["osslsigncode", *args]))
"""


def verify(exe, trusted):
    return run(["osslsigncode", "verify", "-CAfile", trusted, "-in", exe])


class WithCertificates(ReleaseCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.certs = Certificates(cls.temp / "certs")

    def assertNoSecret(self, *texts):
        for secret in self.certs.secrets():
            for text in texts:
                self.assertNotIn(secret, text)

    def assertSignedBy(self, exe, trusted):
        """osslsigncode finds a valid signature that covers the file by its SHA-256 digest,
        trusting `trusted`."""
        result = verify(exe, trusted)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        fields = [line.split(":", 1) for line in result.stdout.splitlines() if ":" in line]
        digests = [value.strip() for name, value in fields
                   if name.startswith(("Current message digest", "Calculated message digest"))]
        self.assertEqual(len(digests), 2, result.stdout)
        self.assertEqual(digests[0], digests[1])
        # The image's digest, then the signer's: one made with SHA-1 verifies just as well.
        algorithms = [value.strip() for name, value in fields
                      if name.strip() == "Message digest algorithm"]
        self.assertEqual(algorithms, ["SHA256", "SHA256"], result.stdout)
        self.assertRegex(digests[0], "^[0-9A-F]{64}$")



class Signing(WithCertificates):
    def test_make_release_signs_vnt_exe_and_the_signature_comes_off_again(self):
        dist = self.folder("signed") / "dist"
        ini = self.file("signed.ini", SETTINGS)
        result = make("release", dist, f"SIGN_CERT={self.certs.cert}",
                      f"SIGN_KEY={self.certs.key}", f"INI={ini}")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNoSecret(result.stdout, result.stderr)
        files = unzip(dist / f"Vantrel-{self.version}.zip", self.folder("signed-unzipped"))
        signed = self.temp / "signed-unzipped" / "Vnt.exe"
        self.assertNotEqual(files["Vnt.exe"], EXE.read_bytes())
        self.assertSignedBy(signed, self.certs.cert)
        # Trusting another certificate, the same signature is not accepted.
        self.assertNotEqual(verify(signed, self.certs.other_cert).returncode, 0)
        # The checksums are those of the signed file.
        check_sums(self, dist, f"Vantrel-{self.version}", ["Vnt.exe", "Vnt.ini"])
        # The signature covers the program: one byte changed in its code and it fails.
        tampered = bytearray(files["Vnt.exe"])
        tampered[0x1000] ^= 0xFF
        tampered_exe = self.file("tampered.exe", bytes(tampered))
        self.assertNotEqual(verify(tampered_exe, self.certs.cert).returncode, 0)
        # No key in any file of the release.
        key_der = self.certs.key_der.read_bytes()
        for name, data in files.items():
            self.assertNotIn(key_der, data, name)
            self.assertNoSecret(data.decode("latin-1"))
        # Removing the signature gives back the unsigned build, byte for byte.
        unsigned = self.temp / "signature-removed.exe"
        unsigned.unlink(missing_ok=True)
        removed = run(["osslsigncode", "remove-signature", "-in", signed, "-out", unsigned])
        self.assertEqual(removed.returncode, 0, removed.stdout)
        self.assertEqual(sha256(unsigned.read_bytes()), sha256(EXE.read_bytes()))

    def test_make_release_signs_with_a_pkcs12_file_and_a_password_from_the_environment(self):
        dist = self.folder("pkcs12") / "dist"
        tool, modes = self.recording_signing_tool()
        result = make("release", dist, f"SIGN_PKCS12={self.certs.pkcs12}",
                      env={"SIGN_PASSWORD": PASSWORD, "OSSLSIGNCODE": str(tool)})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNoSecret(result.stdout, result.stderr)
        self.assertSignedBy(dist / f"Vantrel-{self.version}" / "Vnt.exe", self.certs.cert)
        # The password written for the tool: a file that only this user reads or writes, in a
        # folder that only this user opens.
        self.assertEqual(modes.read_text().split(), ["0o600", "0o700"])

    def test_make_kit_signs_both_programs(self):
        dist = self.folder("signed-kit") / "dist"
        result = make("kit", dist, f"SIGN_CERT={self.certs.cert}", f"SIGN_KEY={self.certs.key}")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNoSecret(result.stdout, result.stderr)
        base = f"Vantrel-{self.version}-kit"
        unzip(dist / f"{base}.zip", self.folder("signed-kit-unzipped"))
        for program in ("Vnt.exe", "VntTry.exe"):
            with self.subTest(program):
                signed = self.temp / "signed-kit-unzipped" / program
                self.assertSignedBy(signed, self.certs.cert)
                unsigned = self.temp / f"kit-{program}-unsigned"
                unsigned.unlink(missing_ok=True)
                removed = run(["osslsigncode", "remove-signature", "-in", signed,
                               "-out", unsigned])
                self.assertEqual(removed.returncode, 0, removed.stdout)
                self.assertEqual(sha256(unsigned.read_bytes()),
                                 sha256((BUILD / program).read_bytes()))
        check_sums(self, dist, base, KIT_MEMBERS)

    def recording_signing_tool(self):
        """A stand-in for osslsigncode that records the modes of the file handed to -readpass
        and of its folder, then signs with the real one: the tool, and the file of its record."""
        tool = self.temp / "recording-osslsigncode"
        tool.write_text(RECORDING_SIGNING_TOOL.format(python=sys.executable))
        tool.chmod(0o755)
        modes = tool.with_name(tool.name + ".modes")
        modes.unlink(missing_ok=True)
        return tool, modes

    def test_each_way_of_naming_the_certificate_signs(self):
        certs = self.certs
        cases = {
            "PKCS#12, password from a file": (
                ["--sign-pkcs12", certs.pkcs12, "--password-file", certs.password_file], None),
            "PKCS#12 of the legacy kind": (
                ["--sign-pkcs12", certs.legacy_pkcs12, "--password-file", certs.password_file],
                None),
            "PKCS#12 without a password": (["--sign-pkcs12", certs.open_pkcs12], None),
            "encrypted key, password from the environment": (
                ["--sign-cert", certs.cert, "--sign-key", certs.encrypted_key],
                {"SIGN_PASSWORD": PASSWORD}),
            "encrypted key, password from a file": (
                ["--sign-cert", certs.cert, "--sign-key", certs.encrypted_key,
                 "--password-file", certs.password_file], None),
        }
        for label, (args, env) in cases.items():
            with self.subTest(label):
                dist = self.folder("ways") / "dist"
                result = release("--exe", self.exe, "--dist", dist, *args, env=env)
                self.assertReleased(result)
                self.assertNoSecret(result.stdout, result.stderr)
                self.assertSignedBy(dist / f"Vantrel-{self.version}" / "Vnt.exe", certs.cert)


class BadInput(WithCertificates):
    """Each refusal names its reason and leaves the output folder as it was."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # An earlier release and a file of the community's own, both to be left alone.
        # The earlier release is of another version: this one's would be refused for it.
        cls.earlier = cls.temp / "earlier"
        rc = cls.temp / "earlier.rc"
        rc.write_bytes((ROOT / "resources" / "Vnt.rc").read_bytes()
                       .replace(b"FILEVERSION 1, 0, 0, 1", b"FILEVERSION 1, 0, 0, 0")
                       .replace(b'"FileVersion", "1.0.0.1"', b'"FileVersion", "1.0.0.0"'))
        result = release("--exe", cls.exe, "--dist", cls.earlier, "--rc", rc)
        if result.returncode != 0:
            raise RuntimeError(result.stderr)
        (cls.earlier / "notes.txt").write_text("the community's own file\n")

    def cases(self):
        c = self.certs
        big = self.temp / "big.ini"
        with big.open("wb") as file:
            file.write(b"shortcut_exe=a.exe\r\n")
            file.truncate(64 * MIB + 1)
        unreadable = self.file("unreadable.ini", SETTINGS)
        unreadable.chmod(0)
        unreadable_cert = self.file("unreadable-cert.pem", c.cert.read_bytes())
        unreadable_cert.chmod(0)
        unreadable_key = self.file("unreadable-key.pem", c.key.read_bytes())
        unreadable_key.chmod(0)
        fifo = self.temp / "pipe.ini"
        if not fifo.exists():
            os.mkfifo(fifo)
        pem = ["--sign-cert", c.cert, "--sign-key", c.key]
        wrong_env = {"SIGN_PASSWORD": "not-" + PASSWORD}
        rc = (ROOT / "resources" / "Vnt.rc").read_bytes().replace(b'"FileVersion", "1.0.0.1"',
                                                                  b'"FileVersion", "1.0.0.2"')
        # label: (arguments, environment, as nobody, where the output folder lies, message)
        return {
            "INI missing": (["--ini", self.temp / "no.ini"], None, False, None, "does not exist"),
            "INI a folder": (["--ini", self.temp / "certs"], None, False, None, "is a folder"),
            "INI a pipe": (["--ini", fifo], None, False, None, "is not a file"),
            "INI a device": (["--ini", "/dev/zero"], None, False, None, "is not a file"),
            "INI unreadable": (["--ini", unreadable], None, True, None,
                               "cannot be read: Permission denied"),
            "INI over 64 MiB": (["--ini", big], None, False, None, "is larger than 64 MiB"),
            "SIGN_CERT missing": (["--sign-cert", self.temp / "no.pem", "--sign-key", c.key],
                                  None, False, None, "SIGN_CERT"),
            "SIGN_CERT unreadable": (["--sign-cert", unreadable_cert, "--sign-key", c.key],
                                     None, True, None, "cannot be read: Permission denied"),
            "SIGN_CERT no certificate": (["--sign-cert", c.key, "--sign-key", c.key], None,
                                         False, None, "does not start with a PEM certificate"),
            "SIGN_KEY missing": (["--sign-cert", c.cert, "--sign-key", self.temp / "no.pem"],
                                 None, False, None, "SIGN_KEY"),
            "SIGN_KEY unreadable": (["--sign-cert", c.cert, "--sign-key", unreadable_key], None,
                                    True, None, "cannot be read: Permission denied"),
            "SIGN_KEY no key": (["--sign-cert", c.cert, "--sign-key", c.cert], None, False, None,
                                "is not a PEM private key"),
            "SIGN_KEY of another certificate": (["--sign-cert", c.cert, "--sign-key",
                                                 c.other_key], None, False, None,
                                                "does not match the first certificate"),
            "SIGN_KEY encrypted, wrong password": (
                ["--sign-cert", c.cert, "--sign-key", c.encrypted_key], wrong_env, False, None,
                "or its password is wrong"),
            "SIGN_KEY encrypted, no password": (
                ["--sign-cert", c.cert, "--sign-key", c.encrypted_key], None, False, None,
                "or its password is wrong"),
            "SIGN_CERT without SIGN_KEY": (["--sign-cert", c.cert], None, False, None,
                                           "SIGN_CERT and SIGN_KEY go together"),
            "SIGN_KEY without SIGN_CERT": (["--sign-key", c.key], None, False, None,
                                           "SIGN_CERT and SIGN_KEY go together"),
            "SIGN_PKCS12 and SIGN_CERT": (["--sign-pkcs12", c.pkcs12, *pem], None, False, None,
                                          "either SIGN_PKCS12 or SIGN_CERT"),
            "SIGN_PKCS12, wrong password from the environment": (
                ["--sign-pkcs12", c.pkcs12], wrong_env, False, None, "wrong password"),
            "SIGN_PKCS12, wrong password from a file": (
                ["--sign-pkcs12", c.pkcs12, "--password-file", c.wrong_password_file], None,
                False, None, "wrong password"),
            "SIGN_PKCS12, no password": (["--sign-pkcs12", c.pkcs12], None, False, None,
                                         "wrong password"),
            "SIGN_PKCS12 no PKCS#12 file": (["--sign-pkcs12", c.cert], wrong_env, False, None,
                                            "is not a PKCS#12 file"),
            "SIGN_PASSWORD_FILE missing": (["--sign-pkcs12", c.pkcs12, "--password-file",
                                            self.temp / "none"], None, False, None,
                                           "SIGN_PASSWORD_FILE"),
            "osslsigncode fails, with Vnt.exe half made": (
                [*pem, "--ini", self.file("good.ini", SETTINGS)], {"OSSLSIGNCODE": "false"},
                False, None, "osslsigncode could not sign Vnt.exe"),
            "SIGN_TIMESTAMP_URL that does not answer": (
                [*pem, "--timestamp-url", "http://127.0.0.1:9/"], None, False, None,
                "osslsigncode could not sign Vnt.exe"),
            "DIST a file": (pem, None, False, "file", "is not a folder"),
            "DIST inside a file": (pem, None, False, "inside a file", "a-file is not a folder"),
            "DIST not writable": (pem, None, True, "read-only", "cannot write into DIST"),
            "DIST in a folder that is not writable": (pem, None, True, "read-only parent",
                                                      "cannot write beside DIST"),
            "the version block disagrees with itself": (
                ["--rc", self.file("bad.rc", rc)], None, False, None, "FileVersion"),
            "NAME with a blank": (["--name", "nord wind"], None, False, None,
                                  "NAME 'nord wind': give a name of letters, digits, - and _"),
            "NAME with a slash": (["--name", "../nordwind"], None, False, None,
                                  "give a name of letters, digits, - and _"),
            "NAME with a letter outside ASCII": (["--name", "élite"], None, False, None,
                                                 "give a name of letters, digits, - and _"),
            "NAME empty": (["--name", ""], None, False, None,
                           "give a name of letters, digits, - and _"),
            "NAME kit, the kit's": (["--name", "Kit"], None, False, None,
                                    "NAME kit names the admin's kit (make kit)"),
            "the kit with an INI": (["--kit", "--ini", self.file("kit.ini", SETTINGS)], None,
                                    False, None, "make kit takes no INI or NAME"),
            "the kit without VntTry.exe": (["--kit", "--try-exe", self.temp / "no.exe"], None,
                                           False, None, "VntTry.exe"),
        }

    def output_folder(self, case_root, where):
        """The output folder of a case, and what `case_root` holds before the case runs."""
        dist = case_root / "dist"
        if where == "file":
            dist.write_text("not a folder\n")
            return dist
        if where == "inside a file":
            (case_root / "a-file").write_text("not a folder\n")
            return case_root / "a-file" / "dist"
        shutil.copytree(self.earlier, dist)
        for path in (dist, *dist.rglob("*")):
            path.chmod(0o755 if path.is_dir() else 0o644)
        if where == "read-only parent":
            case_root.chmod(0o755)
        if where == "read-only":
            dist.chmod(0o555)
        return dist

    def test_each_bad_input_is_refused_and_leaves_dist_as_it_was(self):
        for label, (args, env, as_nobody, where, message) in self.cases().items():
            with self.subTest(label):
                case_root = self.folder("bad")
                dist = self.output_folder(case_root, where)
                before = snapshot(case_root)
                result = release("--exe", self.exe, "--dist", dist, *args, env=env,
                                 as_nobody=as_nobody)
                self.assertRefused(result, message)
                self.assertNotIn("release: ", result.stdout)
                self.assertNoSecret(result.stderr)
                self.assertEqual(snapshot(case_root), before)


def mistaken(old, new):
    """The good settings with one line changed."""
    assert old in SETTINGS_TEXT
    return SETTINGS_TEXT.replace(old, new).encode("ascii")


# What a community gets wrong, by the grade of the try's finding: "refused" (players get no
# shortcut, a dead one or not the one meant), "box" (the program refuses it with its error
# box), "advice" (the shortcut works, surely not as meant everywhere); the message of the
# refusal names it.
MISTAKES = {
    "shortcut_name empty": (mistaken("shortcut_name=Release Test", "shortcut_name="), "refused",
                            "shortcut_name is empty"),
    "a root name the program does not know": (
        mistaken("reg_root_key=HKEY_LOCAL_MACHINE", "reg_root_key=HKLM"), "refused",
        "reg_root_key names no registry root"),
    "a setting's name with a typo": (
        mistaken("reg_open_key=", "reg_opne_key="), "refused",
        "reg_opne_key is no setting's name, so the program never reads this line"),
    "shortcut_exe empty": (mistaken("shortcut_exe=FLASHPOINTRESISTANCE.EXE", "shortcut_exe="),
                           "refused", "shortcut_exe is empty"),
    "an icon index the program refuses": (
        SETTINGS + b"shortcut_icon=ofp.ico\r\nshortcut_icon_index=12 \r\n", "box",
        "the run showed the error box: players get no shortcut: "
        "'12 ' n'est pas une valeur enti\u00e8re correcte."),
    "an empty file": (b"", "refused", "the file holds none of the settings"),
    "a value name with a blank at its end": (
        mistaken("reg_sub_key=MAIN", "reg_sub_key=MAIN "), "refused",
        'line 3 (reg_sub_key=MAIN ): the value name "MAIN " has a blank at its start or end'),
    "a key path pasted from the registry editor": (
        mistaken("reg_open_key=Software", "reg_open_key=Computer\\HKEY_LOCAL_MACHINE\\Software"),
        "refused",
        "line 2 (reg_open_key=Computer\\HKEY_LOCAL_MACHINE\\Software\\Codemasters\\Operation "
        "Flashpoint): the key path holds the registry editor's \"Computer\\\""),
    "shortcut_exe a full path": (
        mistaken("shortcut_exe=FLASHPOINTRESISTANCE.EXE", "shortcut_exe=C:\\OFP\\GAME.EXE"),
        "refused", "line 4 (shortcut_exe=C:\\OFP\\GAME.EXE): shortcut_exe is a full path"),
    "the default file's placeholder server": (
        mistaken("192.0.2.7", "192.0.2.10"), "advice",
        "line 6 (shortcut_parameters=-connect=192.0.2.10 -port=2302): shortcut_parameters still "
        "holds the default file's placeholder server 192.0.2.10"),
    "a key path of 64-bit regedit": (
        mistaken("reg_open_key=Software", "reg_open_key=SOFTWARE\\WOW6432Node"), "advice",
        "line 2 (reg_open_key=SOFTWARE\\WOW6432Node\\Codemasters\\Operation Flashpoint): the key "
        "path holds WOW6432Node\\, the name 64-bit regedit shows"),
    "an ANSI file with letters outside ASCII": (
        SETTINGS_TEXT.replace("Release Test", "Élite").encode("cp1252"), "advice",
        "line 5 (shortcut_name=Élite): the file is ANSI and holds letters outside ASCII"),
}


class TheTryDecides(ReleaseCase):
    """The settings file is released only when the real program, tried under Wine, saves its
    shortcut as meant: a box or a refused finding refuses it always, advice unless
    ALLOW_WARNINGS=1 lets it through."""

    def test_each_mistake_is_refused_or_let_through_by_its_grade(self):
        for label, (data, grade, message) in MISTAKES.items():
            for allowed in (False, True):
                with self.subTest(label, allow_warnings=allowed):
                    dist = self.folder("mistake") / "dist"
                    dist.mkdir()
                    (dist / "notes.txt").write_text("the community's own file\n")
                    before = snapshot(dist.parent)
                    result = release("--exe", self.exe, "--dist", dist,
                                     "--ini", self.file("mistake.ini", data),
                                     *(["--allow-warnings"] if allowed else []))
                    # The try's table shows what players would have got.
                    self.assertIn("registry value read", result.stdout)
                    if grade == "advice" and allowed:
                        self.assertReleased(result)
                        self.assertIn(f"release: advice let through (ALLOW_WARNINGS=1): "
                                      f"{message}", result.stdout)
                        files = unzip(dist / f"Vantrel-{self.version}.zip",
                                      self.folder("mistake-unzipped"))
                        self.assertEqual(files["Vnt.ini"], data)
                        continue
                    self.assertRefused(result, message, opening="release: INI ")
                    self.assertIn("(ALLOW_WARNINGS=1 lets advice through)" if grade == "advice"
                                  else "(ALLOW_WARNINGS=1 lets no refused finding through)",
                                  result.stderr)
                    self.assertEqual(snapshot(dist.parent), before)

    def test_a_run_that_ends_with_0_and_saves_nothing_is_refused(self):
        """A stand-in for Vnt.exe that shows nothing and ends with 0 (the bench's blank
        program): no box, no shortcut, so no release."""
        blank = BUILD / "bench" / "blank.exe"
        if not blank.is_file():
            self.skipTest(f"no {blank}")
        # Beside VntTry.exe, whose rules the try takes, as the build tree's Vnt.exe is.
        programs = self.folder("blank-program")
        shutil.copy(blank, programs / "Vnt.exe")
        shutil.copy(BUILD / "VntTry.exe", programs / "VntTry.exe")
        dist = self.folder("nothing-saved") / "dist"
        result = release("--exe", programs / "Vnt.exe", "--dist", dist,
                         "--ini", self.file("n.ini", SETTINGS))
        self.assertRefused(result, "the run saved no shortcut", opening="release: INI ")
        self.assertRegex(result.stdout, r"\nshortcut +none saved\n")
        self.assertFalse(dist.exists())

    def test_a_good_file_is_released_with_the_try_shown(self):
        dist = self.folder("good") / "dist"
        result = make("release", dist, f"INI={self.file('good.ini', SETTINGS)}")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("target                   C:\\Games\\Operation Flashpoint\\"
                      "FLASHPOINTRESISTANCE.EXE\n", result.stdout)
        self.assertNotIn("advice", result.stdout)
        self.assertNotIn("refused", result.stdout)
        files = unzip(dist / f"Vantrel-{self.version}.zip", self.folder("good-unzipped"))
        self.assertEqual(files["Vnt.ini"], SETTINGS)


class RenamesUndone(ReleaseCase):
    def test_a_failure_of_the_second_rename_leaves_dist_as_it_was(self):
        """The release's folder is renamed in first; then its zip's rename fails (a zip of
        that name appeared in the meantime, or the zip is missing from the staging folder),
        and the rename already made is undone."""
        sys.path.insert(0, str(ROOT / "scripts"))
        import release as script
        name = f"Vantrel-{self.version}"
        for label, appeared in (("a zip appeared", True), ("the zip's rename fails", False)):
            with self.subTest(label):
                case_root = self.folder("second-rename")
                dist, staging = case_root / "dist", case_root / "staging"
                dist.mkdir()
                (dist / "notes.txt").write_text("the community's own file\n")
                (staging / name).mkdir(parents=True)
                (staging / name / "Vnt.exe").write_bytes(b"this release's program")
                if appeared:
                    (staging / f"{name}.zip").write_bytes(b"this release's zip")
                    (dist / f"{name}.zip").write_bytes(b"a zip of the same version")
                before = snapshot(dist)
                with self.assertRaises(script.ReleaseError) as refusal:
                    script.move_into(staging, dist, [name, f"{name}.zip"])
                self.assertIn("already holds" if appeared else "cannot write into DIST",
                              str(refusal.exception))
                self.assertIsNone(refusal.exception.left)
                self.assertEqual(snapshot(dist), before)
                self.assertTrue((staging / name / "Vnt.exe").is_file())


class SignedExeUnderWine(WithCertificates):
    """The signature changes nothing of what the program does."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine = Wine(BUILD, name="release-wineprefix")
        cls.wine.start()

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()
        super().tearDownClass()

    def signed_exe(self):
        dist = self.folder("wine") / "dist"
        self.assertReleased(release("--exe", self.exe, "--dist", dist, "--sign-cert",
                                    self.certs.cert, "--sign-key", self.certs.key))
        exe = dist / f"Vantrel-{self.version}" / "Vnt.exe"
        self.assertSignedBy(exe, self.certs.cert)
        return exe

    def run_in_folder(self, name, exe):
        folder = self.wine.prefix / "drive_c" / name
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        shutil.copy(exe, folder / "Vnt.exe")
        return folder

    def run_vnt(self, folder):
        result = self.wine.wine(self.wine.windows_path(folder / "Vnt.exe"), timeout=90)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_the_signed_exe_writes_the_default_file_then_saves_the_shortcut(self):
        signed = self.run_in_folder("signed", self.signed_exe())
        unsigned = self.run_in_folder("unsigned", EXE)
        for folder in (signed, unsigned):
            self.run_vnt(folder)
        default = (signed / "Vnt.ini").read_bytes()
        self.assertEqual(default, (unsigned / "Vnt.ini").read_bytes())
        self.assertEqual(len(default.split(b"\r\n")), 33)  # 32 lines, each ended by CR LF

        game = self.wine.prefix / "drive_c" / "Game"
        game.mkdir(exist_ok=True)
        self.wine.reg_add("HKLM\\Software\\Codemasters\\Operation Flashpoint", "MAIN", "REG_SZ",
                          "C:\\Game")
        shutil.rmtree(self.wine.desktop(), ignore_errors=True)
        self.wine.desktop().mkdir(parents=True)
        (signed / "Vnt.ini").write_bytes(SETTINGS)
        self.run_vnt(signed)
        fields = read_shortcut(self.wine.desktop() / "Release Test.lnk")
        self.assertEqual(fields["Local path"], "C:\\Game\\FLASHPOINTRESISTANCE.EXE")
        self.assertEqual(fields["Command line arguments"], "-connect=192.0.2.7 -port=2302")



class TheDocs(unittest.TestCase):
    """Every relative link of README.md and docs/*.md names a file of the tree, and a heading of
    that page where it names one (as GitHub makes a heading's anchor)."""

    LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")

    @staticmethod
    def anchors(page):
        headings = re.findall(r"^#+ (.*)$", page.read_text(), re.MULTILINE)
        return {re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-") for heading in headings}

    def test_every_relative_link_resolves(self):
        pages = [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]
        self.assertGreater(len(pages), 1, "no pages in docs/")
        for page in pages:
            for target in self.LINK.findall(page.read_text()):
                if re.match(r"^[a-z]+:", target):
                    continue  # a web address
                with self.subTest(page=page.name, link=target):
                    path, _, anchor = target.partition("#")
                    linked = (page.parent / path).resolve() if path else page
                    self.assertTrue(linked.exists(), f"{page.name}: {target} names no file")
                    if anchor:
                        self.assertIn(anchor, self.anchors(linked),
                                      f"{page.name}: {target} names no heading")


if __name__ == "__main__":
    unittest.main()
