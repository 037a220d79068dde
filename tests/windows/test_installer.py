#!/usr/bin/env python3
"""The Windows installer and the portable zip: the installer's tables read back with msiinfo, then
the installer run under Wine as an administrator would, silently: install, start the installed
program, upgrade to a newer build, uninstall.

    test_installer.py MSI NEWER_MSI ZIP MESSAGE_BOX_READER WINE_PREFIX ICU_FOLDER

NEWER_MSI is the same program packaged under a higher version. Needs a display (CTest runs it
under xvfb-run). Wine has no icu.dll, the one system library the program needs beyond Wine's;
ICU_FOLDER holds a stand-in. The product is removed again whatever happens, so that the Wine
folder is left as it was found."""

import json
import os
import pathlib
import subprocess
import sys
import unittest
import zipfile

from failed_start import start_without_web_view

MSI, NEWER_MSI, ZIP, READER, PREFIX, ICU_FOLDER = sys.argv[1:7] if len(sys.argv) >= 7 else (None,) * 6
ROOT = pathlib.Path(__file__).resolve().parents[2]
MANIFEST = json.loads((ROOT / "manifest" / "app.json").read_text(encoding="utf-8"))
UPGRADE_CODE = "{29B63A80-FDC6-4EAE-BD08-647F0D3DBEA2}"
SHIPPED = {
    "ivro-desktop.exe",
    "WebView2Loader.dll",
    "licenses/WebView2Loader.txt",
    "licenses/WebView2Loader-NOTICE.txt",
    "licenses/brotli.txt",
    "licenses/mingw-w64.txt",
}
NO_WEB_VIEW = ("error al ejecutar IVRO Desktop: falta Microsoft Edge WebView2 Runtime; instálalo desde "
               "https://go.microsoft.com/fwlink/p/?LinkId=2124703 y vuelve a abrir IVRO")
TIMEOUT = 180


def table(msi, name):
    """The rows of one table of the installer, as dictionaries by column name."""
    text = subprocess.run(["msiinfo", "export", msi, name], capture_output=True, check=True, timeout=TIMEOUT)
    lines = text.stdout.decode("cp1252").splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


def properties(msi):
    return {row["Property"]: row["Value"] for row in table(msi, "Property")}


def wine_env():
    return dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEPATH=ICU_FOLDER)


def wine(*command):
    done = subprocess.run(["wine", *command], env=wine_env(), capture_output=True, timeout=TIMEOUT)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")  # Wine maps Z: to /


def msiexec(*arguments):
    status, _ = wine("msiexec", *arguments, "/qn")
    return status


def packed(product_code):
    """A product code as Windows Installer names its registration: each group's digits reversed,
    and in the last two groups each byte's."""
    digits = product_code.strip("{}").replace("-", "")
    return digits[7::-1] + digits[11:7:-1] + digits[15:11:-1] + "".join(
        digits[index + 1] + digits[index] for index in range(16, 32, 2))


def registration_value(key, name):
    """One REG_SZ value as reg.exe prints it, or None."""
    status, out = wine("reg", "query", key, "/v", name)
    if status != 0:
        return None
    for line in out.splitlines():
        fields = line.split(None, 2)
        if len(fields) == 3 and fields[0] == name:
            return fields[2]
    return None


def uninstall_key(product_code):
    """The product's entry in "Apps & features", as reg.exe prints it, or None."""
    status, out = wine("reg", "query", rf"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\{product_code}")
    return out if status == 0 else None


class InstallerTables(unittest.TestCase):
    def test_files_are_the_program_the_loader_and_the_licences(self):
        directories = {row["Directory"]: row for row in table(MSI, "Directory")}
        components = {row["Component"]: row["Directory_"] for row in table(MSI, "Component")}

        def path_of(row):
            folder = components[row["Component_"]]
            return row["FileName"] if folder == "INSTALLDIR" else f"{directories[folder]['DefaultDir']}/{row['FileName']}"

        self.assertEqual({path_of(row) for row in table(MSI, "File")}, SHIPPED)
        self.assertEqual(directories["INSTALLDIR"]["DefaultDir"], "IVRO Desktop")
        self.assertEqual(directories["INSTALLDIR"]["Directory_Parent"], "ProgramFiles64Folder")

    def test_start_menu_shortcut_carries_the_app_user_model_id(self):
        shortcuts = table(MSI, "Shortcut")
        self.assertEqual(len(shortcuts), 1)
        self.assertEqual(shortcuts[0]["Directory_"], "ProgramMenuFolder")
        self.assertEqual(shortcuts[0]["Name"], MANIFEST["productName"])
        files = {row["File"]: row["FileName"] for row in table(MSI, "File")}
        components = {row["Component"]: row["KeyPath"] for row in table(MSI, "Component")}
        self.assertEqual(files[components[shortcuts[0]["Component_"]]], "ivro-desktop.exe")
        shortcut_properties = table(MSI, "MsiShortcutProperty")
        self.assertEqual(
            [(row["Shortcut_"], row["PropertyKey"], row["PropVariantValue"]) for row in shortcut_properties],
            [(shortcuts[0]["Shortcut"], "System.AppUserModel.ID", MANIFEST["identifier"])])

    def test_upgrade_replaces_older_versions_of_the_same_product(self):
        rows = table(MSI, "Upgrade")
        self.assertEqual({row["UpgradeCode"] for row in rows}, {UPGRADE_CODE})
        detect_older = [row for row in rows if row["ActionProperty"] == "WIX_UPGRADE_DETECTED"]
        self.assertEqual([row["VersionMax"] for row in detect_older], [MANIFEST["version"]])
        sequence = {row["Action"]: int(row["Sequence"]) for row in table(MSI, "InstallExecuteSequence")}
        self.assertIn("RemoveExistingProducts", sequence)
        self.assertEqual(properties(NEWER_MSI)["UpgradeCode"].upper(), UPGRADE_CODE)

    def test_properties_name_the_product_its_maker_version_icon_and_a_machine_install(self):
        found = properties(MSI)
        expected = {
            "ProductName": MANIFEST["productName"],
            "Manufacturer": MANIFEST["authors"],
            "ProductVersion": MANIFEST["version"],
            "ALLUSERS": "1",
        }
        self.assertEqual({key: found.get(key) for key in expected}, expected)
        self.assertEqual([row["Name"] for row in table(MSI, "Icon")], [found["ARPPRODUCTICON"]])
        self.assertNotEqual(properties(NEWER_MSI)["ProductCode"], found["ProductCode"])

    def test_file_name_and_portable_zip_hold_the_same_files(self):
        stem = f"{MANIFEST['packageName']}-{MANIFEST['version']}-x64"
        self.assertEqual(pathlib.Path(MSI).name, f"{stem}.msi")
        self.assertEqual(pathlib.Path(ZIP).name, f"{stem}.zip")
        with zipfile.ZipFile(ZIP) as archive:
            names = {name.removeprefix(f"{stem}/") for name in archive.namelist() if not name.endswith("/")}
        self.assertEqual(names, SHIPPED)


class InstallUnderWine(unittest.TestCase):
    def setUp(self):
        status, out = wine("cmd", "/c", "echo", "%ProgramFiles%;%ProgramData%;%APPDATA%")
        self.assertEqual(status, 0)
        program_files, program_data, app_data = (self.unix(path) for path in out.strip().split(";"))
        self.folder = program_files / "IVRO Desktop"
        # The machine's Start menu on Windows; Wine resolves the folder to the user's instead.
        self.shortcuts = [folder / "Microsoft/Windows/Start Menu/Programs" / f"{MANIFEST['productName']}.lnk"
                          for folder in (program_data, app_data)]
        self.settings = app_data / MANIFEST["identifier"] / "settings.json"
        self.codes = [properties(msi)["ProductCode"] for msi in (MSI, NEWER_MSI)]
        self.assertFalse(self.folder.exists(), f"left over from elsewhere: {self.folder}")
        # The user's settings: those another test left, or a file of this test's own.
        self.made_settings = not self.settings.exists()
        if self.made_settings:
            self.settings.parent.mkdir(parents=True, exist_ok=True)
            self.settings.write_text('{\n  "server_url": "https://ivro.empresa.example"\n}', encoding="utf-8")
        self.settings_bytes = self.settings.read_bytes()

    def tearDown(self):
        for code in self.codes:
            if uninstall_key(code) is not None:
                msiexec("/x", code)
        if self.made_settings:
            self.settings.unlink()

    @staticmethod
    def unix(path):
        done = subprocess.run(["winepath", "-u", path], env=wine_env(), capture_output=True, timeout=TIMEOUT, check=True)
        return pathlib.Path(done.stdout.decode("utf-8").strip())

    def assert_program_fails_visibly_without_a_web_view(self):
        start = start_without_web_view(self.folder / "ivro-desktop.exe", READER, wine_env(), TIMEOUT)
        self.assertIsNotNone(start.box_lines, "no message box titled IVRO appeared")
        self.assertIn(NO_WEB_VIEW, start.box_lines)
        self.assertEqual(start.status, 101)
        self.assertIn(NO_WEB_VIEW, start.stderr_lines)

    def test_install_start_upgrade_and_uninstall(self):
        older, newer = self.codes
        self.assertEqual(msiexec("/i", windows_path(MSI)), 0)
        installed = {path.relative_to(self.folder).as_posix() for path in self.folder.rglob("*") if path.is_file()}
        self.assertEqual(installed, SHIPPED)
        self.assertEqual(sum(shortcut.is_file() for shortcut in self.shortcuts), 1, "no Start-menu shortcut")
        entry = uninstall_key(older)
        self.assertIsNotNone(entry, "no entry in Apps & features")
        self.assertRegex(entry, rf"DisplayVersion\s+REG_SZ\s+{MANIFEST['version']}")
        self.assertRegex(entry, rf"Publisher\s+REG_SZ\s+{MANIFEST['authors']}")
        # "Apps & features" shows the icon that the product's registration names.
        icon = registration_value(rf"HKLM\Software\Classes\Installer\Products\{packed(older)}", "ProductIcon")
        self.assertIsNotNone(icon, "the product names no icon")
        self.assertTrue(self.unix(icon).is_file(), f"the product's icon {icon} is missing")

        self.assert_program_fails_visibly_without_a_web_view()

        self.assertEqual(msiexec("/i", windows_path(NEWER_MSI)), 0)
        self.assertIsNone(uninstall_key(older), "the older version is still installed beside the newer")
        self.assertIsNotNone(uninstall_key(newer))
        self.assertTrue((self.folder / "ivro-desktop.exe").is_file())

        self.assertEqual(msiexec("/x", windows_path(NEWER_MSI)), 0)
        self.assertIsNone(uninstall_key(newer))
        self.assertFalse(self.folder.exists(), "the install folder is left behind")
        self.assertFalse(any(shortcut.exists() for shortcut in self.shortcuts), "the Start-menu shortcut is left behind")
        # The user's own settings are hers: uninstalling leaves them.
        self.assertEqual(self.settings.read_bytes(), self.settings_bytes)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
