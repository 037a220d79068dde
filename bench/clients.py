"""The clients measured side by side, each started as a user starts it, with a private home of
its own and the same environment: the display, a desktop session bus, no GPU."""

import dataclasses
import os
import pathlib

HERE = pathlib.Path(__file__).resolve().parent

MINIBROWSER = pathlib.Path("/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser")
CHROMIUM = pathlib.Path("/usr/bin/chromium")

# The bench display has no GPU device; the web engine would otherwise look for one at start.
COMMON_ENV = {"WEBKIT_DISABLE_DMABUF_RENDERER": "1"}

# What a closed network needs: nothing fetched from the vendor's services behind the page's
# back, and no first-run screens in front of it.
CHROMIUM_FLAGS = ["--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--disable-gpu"]


@dataclasses.dataclass(frozen=True)
class Client:
    name: str
    # (home, url) -> argv; url None means "no page of a server" (first run, the floor).
    command: object


def minibrowser():
    return Client("MiniBrowser", lambda home, url: [MINIBROWSER, url])


def chromium_app():
    def command(home, url):
        # The profile lives in the client's home, so a known home is a known profile.
        flags = [f"--app={url}", f"--user-data-dir={home.root / 'chromium-profile'}", *CHROMIUM_FLAGS]
        # The browser refuses to run as root with its sandbox.
        return [CHROMIUM, *flags, *(["--no-sandbox"] if os.geteuid() == 0 else [])]
    return Client("Chromium --app", command)


def ivro_desktop(binary):
    def command(home, url):
        if url is not None:
            home.write_settings(url)
        return [binary]
    return Client("ivro-desktop", command)


def bare_window(binary):
    return Client("bare toolkit window", lambda home, url: [binary])


def rivals():
    """The clients users pick instead of ours that this machine has; MiniBrowser comes with
    the web engine the program itself needs, so it is always there."""
    found = [minibrowser()]
    if CHROMIUM.exists():
        found.append(chromium_app())
    return found
