#!/usr/bin/env python3
"""Fails when a source file under src/ includes a header of a layer it must not depend on.

    check_layers.py SRC_DIR

The layers are build targets with one-way dependencies (README, "Architecture"); the build keeps
them apart only as far as the linker notices, so this check reads every include line."""

import pathlib
import re
import sys

# Each layer (a folder under src/) with the layers it may include, lowest first. A layer always
# may include itself. The generated identity header (ivro/identity.hpp) belongs to core/identity.
LAYERS = {
    "platform": [],
    "core/text": [],
    "core/url": ["core/text"],
    "core/identity": [],
    "core/address": ["core/url", "core/text", "core/identity"],
    "core/settings": ["core/text", "platform"],
    "core/assets": ["core/url", "core/text"],
    "core/permissions": [],
    "core/downloads": ["core/text", "platform"],
    "shell": ["core/assets", "core/permissions", "core/identity", "core/text", "core/url"],
    "app": ["shell", "core/settings", "core/address", "core/url", "core/text", "core/identity", "platform"],
    "embedded": ["core/assets"],
    "shell/gtk": ["shell", "core/assets", "core/identity", "core/text", "core/downloads", "embedded", "platform"],
    "shell/win32": ["shell", "core/assets", "core/identity", "core/text", "core/url", "core/downloads", "platform"],
    # The process entry reaches a backend only through the shell's interface (shell/run.hpp):
    # what a backend's folder holds is its own.
    "main": ["app", "shell", "embedded", "core/assets", "core/identity", "platform"],
    "tools": ["tools", "core/address", "core/url", "core/text"],
}
# Headers the build writes: the identity from the manifest, and what the Windows backend reads
# from the web view SDK's header.
GENERATED = {"ivro/identity.hpp": "core/identity", "webview2_interfaces.hpp": "shell/win32"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative_path):
    """The most specific layer whose folder holds the path (shell/gtk before shell)."""
    matches = [layer for layer in LAYERS if relative_path == layer or relative_path.startswith(layer + "/")]
    return max(matches, key=len) if matches else None


def problems(src):
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".hpp", ".in"):
            continue
        relative = path.relative_to(src).as_posix()
        layer = layer_of(relative)
        if layer is None:
            found.append(f"{relative}: in no layer; add its folder to LAYERS in {pathlib.Path(__file__).name}")
            continue
        allowed = {layer, *LAYERS[layer]}
        for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = GENERATED.get(header) or layer_of(header)
            if target is None and (path.parent / header).exists():
                continue  # a header beside the file, named without its folder
            if target not in allowed:
                found.append(f"{relative}: layer {layer} includes {header} (layer {target})")
    return found


def main():
    src = pathlib.Path(sys.argv[1]).resolve()
    found = problems(src)
    for line in found:
        print(line, file=sys.stderr)
    print(f"{len(found)} include(s) across layers that may not depend on each other")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
