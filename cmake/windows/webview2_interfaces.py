#!/usr/bin/env python3
"""Reads the WebView2 SDK's header and writes what mingw-w64 cannot take from it.

    webview2_interfaces.py WebView2.h WebView2EnvironmentOptions.h OUTPUT.hpp [INTERFACE...]

mingw's MIDL_INTERFACE drops the interface ids that other compilers attach to the types, so
the header's IID_ constants are tied back to their types here (InterfaceId, and InterfaceChain
for every id a type answers to). For each INTERFACE named, a base class NotImplemented<INTERFACE>
answers E_NOTIMPL to every method of the interface and of those it extends, so that an object
written against the header implements only what it uses, and the compiler still checks every
override against the header. The browser version the SDK was made for comes from the options
header, which the build cannot include (it needs a library mingw lacks)."""

import re
import sys

INTERFACE = re.compile(
    r'MIDL_INTERFACE\("[0-9a-fA-F-]+"\)\s*(\w+)\s*:\s*public\s+(\w+)\s*\{\s*public:(.*?)\n    \};', re.S)
METHOD = re.compile(r"virtual\s+(?:/\*.*?\*/\s*)?(\w+)\s+STDMETHODCALLTYPE\s+(\w+)\s*\((.*?)\)\s*=\s*0\s*;", re.S)
COMMENT = re.compile(r"/\*.*?\*/", re.S)
IID = re.compile(r"const IID IID_(\w+) =")
TARGET_VERSION = re.compile(r'#define CORE_WEBVIEW_TARGET_PRODUCT_VERSION (L"[0-9.]+")')


def read_interfaces(text):
    interfaces = {}
    for match in INTERFACE.finditer(text):
        name, base, body = match.groups()
        methods = []
        for method in METHOD.finditer(body):
            result, method_name, params = method.groups()
            params = " ".join(COMMENT.sub("", params).split())
            methods.append((result, method_name, "" if params == "void" else params))
        interfaces[name] = (base, methods)
    return interfaces


def chain(interfaces, name):
    while name in interfaces:
        yield name
        name = interfaces[name][0]


def argument_names(params):
    # Each parameter ends in its name; the stub names none, so unused parameters stay quiet.
    return ", ".join(re.sub(r"\s*\b\w+$", "", p.strip()) for p in params.split(",")) if params else ""


def main():
    header, options_header, output, *wanted = sys.argv[1:]
    with open(header, encoding="utf-8") as source:
        text = source.read()
    with open(options_header, encoding="utf-8") as source:
        target_version = TARGET_VERSION.search(source.read())
    if not target_version:
        sys.exit(f"webview2_interfaces.py: no CORE_WEBVIEW_TARGET_PRODUCT_VERSION in {options_header}")
    interfaces = read_interfaces(text)
    with_ids = set(IID.findall(text))
    lines = [
        "// Written by webview2_interfaces.py from the WebView2 SDK's header; not edited by hand.",
        "#pragma once",
        "",
        "#include <windows.h>",
        "// After windows.h, which it needs.",
        "#include <WebView2.h>",
        "",
        "namespace ivro::webview2 {",
        "",
        "// The oldest runtime the SDK's interfaces are known to work with.",
        f"inline constexpr const wchar_t* target_browser_version = {target_version.group(1)};",
        "",
        "template <class Interface>",
        "struct InterfaceId;",
        "template <class Interface>",
        "struct InterfaceChain;",
    ]
    for name in sorted(interfaces):
        if name not in with_ids:
            continue
        ids = ", ".join(f"&IID_{link}" for link in chain(interfaces, name) if link in with_ids)
        lines += [
            "template <>",
            f"struct InterfaceId<{name}> {{",
            f"  static const IID& get() {{ return IID_{name}; }}",
            "};",
            "template <>",
            f"struct InterfaceChain<{name}> {{",
            f"  static constexpr const IID* ids[] = {{{ids}}};",
            "};",
        ]
    lines += ["", "template <class Interface>", "class NotImplemented;"]
    for name in wanted:
        if name not in interfaces:
            sys.exit(f"webview2_interfaces.py: {name} is not in {header}")
        lines += ["template <>", f"class NotImplemented<{name}> : public {name} {{", " public:",
                  f"  using Implemented = {name};"]
        seen = set()
        for link in chain(interfaces, name):
            for result, method, params in interfaces[link][1]:
                if method in seen:
                    continue
                seen.add(method)
                lines.append(f"  {result} STDMETHODCALLTYPE {method}({argument_names(params)}) override "
                             "{ return E_NOTIMPL; }")
        lines.append("};")
    lines += ["", "}  // namespace ivro::webview2", ""]
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
