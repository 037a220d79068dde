#!/usr/bin/env python3
"""Reads the built Windows executable back and checks its header and resources field by field.

    test_executable_resources.py EXECUTABLE SOURCE_DIR

Expected names and version come from manifest/app.json, the icon images from icons/icon.ico and
the manifest from packaging/windows/app.manifest, as the build takes them."""

import json
import pathlib
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

EXECUTABLE = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else None
SOURCE = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else None

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ENGLISH_US = 1033
ICON_SIZES = [16, 24, 32, 48, 64, 256]
# Windows' own libraries (icu.dll since Windows 10 1903); nothing from the build's tool chain.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll", "advapi32.dll",
               "msvcrt.dll", "icu.dll", "comctl32.dll", "shlwapi.dll", "oleaut32.dll"}


def resources(pe):
    """{(type, id): (language, bytes)} for every resource, one language each."""
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            languages = entry.directory.entries
            assert len(languages) == 1, f"resource {kind.id}/{entry.id} in {len(languages)} languages"
            data = languages[0].data.struct
            found[(kind.id, entry.id)] = (languages[0].id, pe.get_data(data.OffsetToData, data.Size))
    return found


def version_node(data, offset=0):
    """One node of a VS_VERSIONINFO tree: (key, value bytes, value type, children, length)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    value_start = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[value_start:value_start + value_bytes]
    children = []
    child = (value_start + value_bytes + 3) & ~3
    while child < offset + length:
        node = version_node(data, child)
        children.append(node)
        child = (child + node[4] + 3) & ~3
    return key, value, value_type, children, length


def utf16z(text):
    return (text + "\0").encode("utf-16-le")


class ExecutableResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(str(EXECUTABLE))
        cls.resources = resources(cls.pe)
        cls.manifest = json.loads((SOURCE / "manifest" / "app.json").read_text(encoding="utf-8"))
        cls.ico = (SOURCE / "icons" / "icon.ico").read_bytes()

    def test_header_is_a_64_bit_gui_program_for_windows_6_with_the_protections_on(self):
        header = self.pe.OPTIONAL_HEADER
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x8664)
        self.assertEqual(header.Magic, 0x20B, "PE32+")
        self.assertEqual(header.Subsystem, 2, "Windows GUI")
        self.assertEqual((header.MajorSubsystemVersion, header.MinorSubsystemVersion), (6, 0))
        for flag, name in [(0x0020, "high-entropy VA"), (0x0040, "dynamic base"), (0x0100, "NX compatible"),
                           (0x8000, "terminal-server aware")]:
            self.assertTrue(header.DllCharacteristics & flag, name)
        self.assertEqual(header.SizeOfStackReserve, 1024 * 1024)

    def test_only_system_libraries_are_imported_and_icu_is_the_systems(self):
        imported = {entry.dll.decode("ascii").lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(imported, SYSTEM_DLLS, imported - SYSTEM_DLLS)
        self.assertIn("icu.dll", imported)

    def test_resources_are_the_icon_group_its_six_images_the_version_and_the_manifest_in_english(self):
        self.assertEqual(sorted(self.resources), sorted(
            [(RT_ICON, n) for n in range(1, 7)] + [(RT_GROUP_ICON, 32512), (RT_VERSION, 1), (RT_MANIFEST, 1)]))
        self.assertEqual({language for language, _ in self.resources.values()}, {ENGLISH_US})

    def test_icon_group_lists_the_six_png_images_of_icon_ico_in_order(self):
        _, group = self.resources[(RT_GROUP_ICON, 32512)]
        self.assertEqual(struct.unpack_from("<HHH", group), (0, 1, 6))
        self.assertEqual(len(group), 6 + 6 * 14)
        count = struct.unpack_from("<H", self.ico, 4)[0]
        self.assertEqual(count, 6)
        for index, size in enumerate(ICON_SIZES):
            with self.subTest(size=size):
                width, height, colours, reserved, planes, bits, length, image_id = struct.unpack_from(
                    "<BBBBHHIH", group, 6 + 14 * index)
                written = 0 if size == 256 else size
                self.assertEqual((width, height, colours, reserved, planes, bits), (written, written, 0, 0, 1, 32))
                self.assertEqual(image_id, index + 1)
                ico_length, ico_offset = struct.unpack_from("<II", self.ico, 6 + 16 * index + 8)
                png = self.ico[ico_offset:ico_offset + ico_length]
                self.assertEqual(length, len(png))
                self.assertEqual(self.resources[(RT_ICON, image_id)][1], png)
                self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(struct.unpack_from(">IIBB", png, 16), (size, size, 8, 6), "8-bit RGBA")

    def test_version_block_fixed_part(self):
        key, value, value_type, _, _ = version_node(self.resources[(RT_VERSION, 1)][1])
        self.assertEqual((key, value_type), ("VS_VERSION_INFO", 0))
        major, minor, patch = (int(part) for part in self.manifest["version"].split("."))
        fields = struct.unpack("<13I", value)
        self.assertEqual(fields, (0xFEEF04BD, 0x00010000, major << 16 | minor, patch << 16, major << 16 | minor,
                                  patch << 16, 0x3F, 0, 0x00040004, 1, 0, 0, 0))

    def test_version_block_strings_in_order_and_translation(self):
        block = self.resources[(RT_VERSION, 1)][1]
        _, _, _, children, length = version_node(block)
        print(f"version block: {length} bytes")
        self.assertEqual(length, len(block))
        self.assertEqual([child[0] for child in children], ["StringFileInfo", "VarFileInfo"])
        tables = children[0][3]
        self.assertEqual([table[0] for table in tables], ["000004b0"])
        maker = self.manifest["identifier"].split(".")[1]
        version = self.manifest["version"]
        product = self.manifest["productName"]
        expected = [("CompanyName", maker), ("FileDescription", product), ("FileVersion", version),
                    ("ProductName", product), ("ProductVersion", version),
                    ("LegalCopyright", self.manifest["makerNotice"])]
        strings = tables[0][3]
        self.assertEqual([(key, value_type) for key, _, value_type, _, _ in strings], [(k, 1) for k, _ in expected])
        for (key, value, _, _, _), (_, text) in zip(strings, expected):
            with self.subTest(key=key):
                self.assertEqual(value, utf16z(text))
        variables = children[1][3]
        self.assertEqual([(key, value, value_type) for key, value, value_type, _, _ in variables],
                         [("Translation", struct.pack("<HH", 0x0000, 0x04B0), 0)])

    def test_manifest_is_the_common_controls_dependency_and_nothing_else(self):
        _, data = self.resources[(RT_MANIFEST, 1)]
        self.assertEqual(data, (SOURCE / "packaging" / "windows" / "app.manifest").read_bytes())
        self.assertFalse(data.lstrip().startswith(b"<?xml"), "no XML declaration")
        ns = "{urn:schemas-microsoft-com:asm.v1}"
        root = ElementTree.fromstring(data)
        self.assertEqual(root.tag, f"{ns}assembly")
        self.assertEqual(root.attrib, {"manifestVersion": "1.0"})
        self.assertEqual([element.tag for element in root.iter()],
                         [f"{ns}{name}" for name in ("assembly", "dependency", "dependentAssembly", "assemblyIdentity")])
        identity = root.find(f"{ns}dependency/{ns}dependentAssembly/{ns}assemblyIdentity")
        self.assertEqual(identity.attrib, {
            "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
            "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
