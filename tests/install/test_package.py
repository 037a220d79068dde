"""The Debian package that `cpack -G DEB` makes of the build, read with dpkg-deb: its control
fields, the libraries it asks for, the files it holds and what the validators say of them."""

import pathlib
import re
import subprocess
import tempfile
import unittest

import installed_tree as tree
from installed_tree import MANIFEST

# The libraries the program is built on, by their Debian 12 package; ICU's carries its version.
NAMED_DEPENDENCIES = [r"libgtk-3-0", r"libwebkit2gtk-4\.1-0", r"libjavascriptcoregtk-4\.1-0",
                      r"libicu\d+", r"libbrotli1", r"libglib2\.0-0", r"libstdc\+\+6", r"libc6"]


def dpkg_deb(*argv):
    result = tree.run("dpkg-deb", *argv)
    if result.returncode != 0:
        raise AssertionError(f"dpkg-deb {' '.join(map(str, argv))} failed: {result.stderr}")
    return result.stdout


def dependency_names(depends):
    """Package names of a Depends field: "a (>= 1), b | c" gives {a, b, c}."""
    return {re.match(r"\s*([^\s(]+)", alternative).group(1)
            for clause in depends.split(",") for alternative in clause.split("|")}


def owning_packages(soname):
    """The installed packages that ship a file named `soname`."""
    result = tree.run("dpkg-query", "--search", f"*/{soname}")
    owners = set()
    for line in result.stdout.splitlines():  # "pkg:arch, other:arch: /path/to/soname"
        if line.endswith("/" + soname):
            packages = line.rsplit(": ", 1)[0]
            owners.update(p.strip().split(":")[0] for p in packages.split(","))
    return owners


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._workdir = tempfile.TemporaryDirectory(prefix="ivro-package-test-")
        workdir = pathlib.Path(cls._workdir.name)
        made = tree.run(tree.CPACK, "--config", tree.BUILD_DIR / "CPackConfig.cmake", "-G", "DEB",
                        "-B", workdir)
        if made.returncode != 0:
            raise AssertionError(f"cpack failed ({made.returncode}):\n{made.stdout}{made.stderr}")
        packages = list(workdir.glob("*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"cpack made {packages}, not one package:\n{made.stdout}")
        cls.package = packages[0]
        cls.extracted = workdir / "extracted"
        dpkg_deb("--extract", cls.package, cls.extracted)
        cls.usr = cls.extracted / "usr"

    @classmethod
    def tearDownClass(cls):
        cls._workdir.cleanup()

    def field(self, name):
        return dpkg_deb("--field", self.package, name).strip()

    def test_control_fields_come_from_the_manifest(self):
        architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                      text=True, check=True).stdout.strip()
        expected = {
            "Package": MANIFEST["packageName"],
            "Version": MANIFEST["version"],
            "Architecture": architecture,
            "Maintainer": MANIFEST["authors"],
        }
        for name, value in expected.items():
            with self.subTest(field=name):
                self.assertEqual(self.field(name), value)
        description = self.field("Description").splitlines()
        self.assertEqual(description[0], MANIFEST["listing"]["summary"])
        for line in description[1:]:
            with self.subTest(line=line):
                self.assertLessEqual(len(line), 80)
                self.assertRegex(line, r"^ (\.|\S.*)$")
        self.assertEqual(self.package.name,
                         f"{MANIFEST['packageName']}_{MANIFEST['version']}_{architecture}.deb")

    def test_depends_on_the_package_of_every_library_the_executable_links(self):
        depends = dependency_names(self.field("Depends"))
        for pattern in NAMED_DEPENDENCIES:
            with self.subTest(library=pattern):
                self.assertTrue(any(re.fullmatch(pattern, name) for name in depends), depends)
        dynamic = tree.run("readelf", "--dynamic", self.usr / "bin" / tree.EXECUTABLE).stdout
        sonames = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
        self.assertIn("libwebkit2gtk-4.1.so.0", sonames)
        for soname in sonames:
            with self.subTest(soname=soname):
                owners = owning_packages(soname)
                self.assertTrue(owners, f"no installed package ships {soname}")
                self.assertTrue(owners & depends, f"{soname} comes with {owners}, not in {depends}")
        self.assertEqual([name for name in depends if name.endswith("-dev")], [])
        self.assertIn("hunspell-es", dependency_names(self.field("Recommends")))

    def test_holds_the_installed_files_under_usr_owned_by_root(self):
        listing = [line.split() for line in dpkg_deb("--contents", self.package).splitlines()]
        files = {entry[5]: (entry[0], entry[1]) for entry in listing if not entry[0].startswith("d")}
        self.assertEqual(sorted(files), [f"./usr/{f}" for f in tree.EXPECTED_FILES])
        for path, (mode, owner) in files.items():
            with self.subTest(path=path):
                executable = path == f"./usr/bin/{tree.EXECUTABLE}"
                self.assertEqual(mode, "-rwxr-xr-x" if executable else "-rw-r--r--")
                self.assertEqual(owner, "root/root")

    def test_desktop_validators_find_nothing_to_remark_in_the_package(self):
        self.assertEqual(tree.validation_problems(self.extracted, self.usr / tree.DESKTOP_ENTRY), [])

    def test_executable_is_stripped(self):
        sections = tree.run("readelf", "--section-headers", "--wide",
                            self.usr / "bin" / tree.EXECUTABLE).stdout
        self.assertIn(".text", sections)
        self.assertNotRegex(sections, r"\.debug_|\.symtab")


if __name__ == "__main__":
    tree.main()
