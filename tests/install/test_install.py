"""`cmake --install` into a temporary DESTDIR under a prefix of its own: the files a desktop
needs land under that prefix and nowhere else, pass the desktop's validators, and say what
the manifest says."""

import pathlib
import tempfile
import unittest

import installed_tree as tree
from installed_tree import APP_ID, MANIFEST, SOURCE_DIR

# Not the default prefix, so that a path fixed at configure time would show.
PREFIX = "/opt/ivro-prueba"


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._destdir = tempfile.TemporaryDirectory(prefix="ivro-install-test-")
        cls.destdir = pathlib.Path(cls._destdir.name)
        cls.root = tree.install(cls.destdir, PREFIX)

    @classmethod
    def tearDownClass(cls):
        cls._destdir.cleanup()

    def test_installs_exactly_the_expected_files_under_the_prefix(self):
        self.assertEqual(tree.files_under(self.destdir),
                         [str(pathlib.PurePosixPath(PREFIX[1:]) / f) for f in tree.EXPECTED_FILES])

    def test_desktop_validators_find_nothing_to_remark(self):
        self.assertEqual(tree.validation_problems(self.root, self.root / tree.DESKTOP_ENTRY), [])

    def test_executable_is_runnable_and_points_nowhere_into_the_build(self):
        executable = self.root / "bin" / tree.EXECUTABLE
        self.assertTrue(executable.stat().st_mode & 0o111, "the executable bit is missing")
        dynamic = tree.run("readelf", "--dynamic", executable)
        self.assertEqual(dynamic.returncode, 0, dynamic.stderr)
        for tag in ("RPATH", "RUNPATH"):
            self.assertNotIn(f"({tag})", dynamic.stdout)

    def test_desktop_entry_says_what_the_manifest_says(self):
        entry = tree.read_desktop_entry(self.root / tree.DESKTOP_ENTRY)
        expected = {
            "Type": "Application",
            "Name": MANIFEST["productName"],
            "Comment": MANIFEST["listing"]["summary"],
            # A bare name, found on PATH, so that the entry holds under any prefix.
            "Exec": tree.EXECUTABLE,
            "Icon": APP_ID,
            "Terminal": "false",
        }
        for key, value in expected.items():
            with self.subTest(key=key):
                self.assertEqual(entry.get(key), value)
        self.assertTrue((self.root / "bin" / entry["Exec"]).is_file())

    def test_metainfo_says_what_the_manifest_says(self):
        component = tree.read_metainfo(self.root / tree.METAINFO)
        expected = {
            "id": APP_ID,
            "name": MANIFEST["productName"],
            "summary": MANIFEST["listing"]["summary"],
            "developer_name": MANIFEST["authors"],
            "project_license": "LicenseRef-proprietary",
            "metadata_license": "CC0-1.0",
            "launchable[@type='desktop-id']": f"{APP_ID}.desktop",
            "provides/binary": tree.EXECUTABLE,
        }
        self.assertEqual(component.get("type"), "desktop-application")
        for path, value in expected.items():
            with self.subTest(element=path):
                self.assertEqual(component.findtext(path), value)
        self.assertEqual([p.text for p in component.findall("description/p")],
                         MANIFEST["listing"]["description"])
        releases = [r.attrib for r in component.findall("releases/release")]
        self.assertEqual(releases, [{"version": MANIFEST["version"], "date": MANIFEST["releaseDate"]}])

    def test_theme_icons_are_the_repository_icons_filed_under_their_real_size(self):
        for installed, source in tree.THEME_ICONS.items():
            with self.subTest(icon=installed):
                path = self.root / installed
                self.assertEqual(path.read_bytes(), (SOURCE_DIR / source).read_bytes())
                size_folder = pathlib.PurePosixPath(installed).parts[3]
                if size_folder != "scalable":
                    width, height = tree.png_size(path)
                    self.assertEqual(f"{width}x{height}", size_folder)


if __name__ == "__main__":
    tree.main()
