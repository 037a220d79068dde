"""What the install tests share: the build to install from, the manifest, the files an
installation must hold, and readers for what lands there (desktop entry, metainfo, PNG size)."""

import argparse
import configparser
import json
import os
import pathlib
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE_DIR / "tests" / "e2e"))

MANIFEST = json.loads((SOURCE_DIR / "manifest" / "app.json").read_text(encoding="utf-8"))
APP_ID = MANIFEST["identifier"]
EXECUTABLE = "ivro-desktop"

# Each icon of the hicolor theme and the file of the repository it must be a copy of.
THEME_ICONS = {
    f"share/icons/hicolor/32x32/apps/{APP_ID}.png": "icons/32x32.png",
    f"share/icons/hicolor/128x128/apps/{APP_ID}.png": "icons/128x128.png",
    f"share/icons/hicolor/256x256/apps/{APP_ID}.png": "icons/128x128@2x.png",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg": "icons/icon.svg",
}
DESKTOP_ENTRY = f"share/applications/{APP_ID}.desktop"
METAINFO = f"share/metainfo/{APP_ID}.metainfo.xml"
# Every file an installation holds, relative to the prefix; nothing more may land anywhere.
EXPECTED_FILES = sorted([
    f"bin/{EXECUTABLE}",
    DESKTOP_ENTRY,
    METAINFO,
    f"share/doc/{MANIFEST['packageName']}/copyright",
    *THEME_ICONS,
])

# Set by main() from the command line that CTest gives.
BUILD_DIR = None
CMAKE = "cmake"
CPACK = "cpack"


def main():
    global BUILD_DIR, CMAKE, CPACK
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True, type=pathlib.Path)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--cpack", default="cpack")
    args, rest = parser.parse_known_args()
    BUILD_DIR, CMAKE, CPACK = args.build_dir, args.cmake, args.cpack
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


def run(*argv, env=None):
    """Runs a tool and returns its result; the caller decides what counts as failure."""
    return subprocess.run([str(a) for a in argv], capture_output=True, text=True, timeout=300,
                          env=env)


def install(destdir, prefix):
    """`cmake --install` of the build into DESTDIR with the given prefix; returns the
    folder the prefix became under DESTDIR."""
    result = run(CMAKE, "--install", BUILD_DIR, "--prefix", prefix,
                 env=dict(os.environ, DESTDIR=str(destdir)))
    if result.returncode != 0:
        raise AssertionError(f"cmake --install failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return pathlib.Path(destdir) / pathlib.PurePosixPath(prefix).relative_to("/")


def files_under(root):
    root = pathlib.Path(root)
    return sorted(str(p.relative_to(root)) for p in root.rglob("*") if not p.is_dir())


def read_desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(path, encoding="utf-8")
    return entry["Desktop Entry"]


def read_metainfo(path):
    return ElementTree.parse(path).getroot()


def png_size(path):
    """Width and height from the PNG header (signature, then the IHDR chunk)."""
    data = pathlib.Path(path).read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG image")
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def validation_problems(tree_root, desktop_entry):
    """What the desktop's own validators say about an installed tree: desktop-file-validate
    on the desktop entry and AppStream's check of the whole tree (metainfo, the desktop
    entry it launches). Empty when both pass without a remark."""
    problems = []
    desktop = run("desktop-file-validate", desktop_entry)
    if desktop.returncode != 0 or desktop.stdout.strip() or desktop.stderr.strip():
        problems.append(f"desktop-file-validate ({desktop.returncode}): "
                        f"{desktop.stdout}{desktop.stderr}")
    appstream = run("appstreamcli", "validate-tree", "--no-net", "--pedantic",
                    tree_root)
    remarks = [line for line in appstream.stdout.splitlines()
               if line.lstrip()[:2] in ("E:", "W:", "I:", "P:")]
    if appstream.returncode != 0 or remarks:
        problems.append(f"appstreamcli validate-tree ({appstream.returncode}): "
                        f"{appstream.stdout}{appstream.stderr}")
    return problems
