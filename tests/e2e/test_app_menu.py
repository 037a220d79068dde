"""The application menu bar of every window and what its entries do."""

import json
import pathlib
import unittest

from ivro_e2e import pixels, x11_windows
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import IvroMenu, MAIN_TITLE, ONBOARDING_TITLE, SETTINGS_TITLE


MANIFEST = json.loads((pathlib.Path(__file__).resolve().parents[2] / "manifest" / "app.json").read_text("utf-8"))
VERSION_MESSAGE = f"IVRO Desktop V{MANIFEST['version']}\n{MANIFEST['makerNotice']}"

SEPARATOR = "separator"
# Each menu of the bar with its entries in order: label and shortcut, or a separator.
EXPECTED_MENUS = [
    ("IVRO", [
        ("Cambiar servidor\u2026", ""),
        ("Recargar", ""),
        ("Abrir en el navegador", ""),
        SEPARATOR,
        ("Acerca de IVRO", ""),
        SEPARATOR,
        ("Salir", ""),
    ]),
    ("Editar", [
        ("Deshacer", "Ctrl+Z"),
        ("Rehacer", "Ctrl+Y"),
        SEPARATOR,
        ("Cortar", "Ctrl+X"),
        ("Copiar", "Ctrl+C"),
        ("Pegar", "Ctrl+V"),
        ("Seleccionar todo", "Ctrl+A"),
    ]),
]
MODIFIER_NAMES = {"Primary": "Ctrl", "Control": "Ctrl", "Shift": "Shift", "Alt": "Alt",
                  "Mod1": "Alt", "Super": "Super"}


def split_key_binding(binding):
    """The toolkit's "access key;key path;shortcut" as (access key, key path, shortcut), the
    shortcut written as the menu shows it (Ctrl+Z for <Primary>z); None without a binding."""
    if binding is None:
        return None
    access_key, path, accelerator = (binding.split(";") + ["", ""])[:3]
    modifiers = []
    while accelerator.startswith("<"):
        name, accelerator = accelerator[1:].split(">", 1)
        modifiers.append(MODIFIER_NAMES.get(name, name))
    shortcut = "+".join(modifiers + [accelerator.upper()]) if accelerator else ""
    return access_key, path, shortcut


def has_access_key(binding):
    """Whether the entry is reached by an underlined letter, alone or after its menu's."""
    parsed = split_key_binding(binding)
    return parsed is not None and parsed[:2] != ("", "")


def entry_summary(entry):
    if entry["role"] == SEPARATOR:
        return SEPARATOR
    if entry["role"] != "menu-item":
        return (entry["role"], entry["name"])
    binding = split_key_binding(entry["key_binding"])
    return (entry["name"], binding and binding[2])


class MenuBarTest(ProgramTestCase):
    def assert_menu_bar(self, window):
        """The window's menu bar, read from the accessibility tree as a screen reader reads
        it: shown, the two menus with their entries in order, and no access keys anywhere."""
        title = window["title"]
        bar = window["menu_bar"]
        self.assertIsNotNone(bar, f"window {title!r} has no menu bar")
        self.assertTrue(window["showing"] and bar["showing"],
                        f"the menu bar of window {title!r} is not on screen")
        menus = [(menu["role"], menu["name"], [entry_summary(e) for e in menu["entries"]])
                 for menu in bar["menus"]]
        self.assertEqual(menus, [("menu", name, entries) for name, entries in EXPECTED_MENUS],
                         f"menus of window {title!r}")
        items = bar["menus"] + [e for menu in bar["menus"] for e in menu["entries"]]
        with_access_keys = [(item["name"], item["key_binding"]) for item in items
                            if has_access_key(item["key_binding"])]
        self.assertEqual(with_access_keys, [], f"access keys in the menus of window {title!r}")

    def test_every_window_carries_the_two_menus(self):
        program = self.launch(accessible=True)
        onboarding = program.wait_for_onboarding_window()
        pixels.wait_until_drawn(self.display, onboarding)
        for window in program.wait_for_accessible_windows([ONBOARDING_TITLE]):
            self.assert_menu_bar(window)

        # A window opened later carries the same menu bar.
        self.choose_menu_item(program, onboarding, IvroMenu.CHANGE)
        settings = program.wait_for_settings_window()
        pixels.wait_until_drawn(self.display, settings)
        for window in program.wait_for_accessible_windows([ONBOARDING_TITLE, SETTINGS_TITLE]):
            self.assert_menu_bar(window)
        program.stop()

        self.home.write_settings(self.server.origin)
        program = self.launch(accessible=True)
        program.wait_for_main_window()
        self.server.wait_for_report("load")
        for window in program.wait_for_accessible_windows([MAIN_TITLE]):
            self.assert_menu_bar(window)


class MenuActionTest(ProgramTestCase):
    def launch_on_server(self):
        self.home.write_settings(self.server.origin)
        program = self.launch()
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        return program, main

    def test_about_shows_the_version_message_in_a_box_of_the_programs_own(self):
        self.home.write_settings(self.server.origin)
        program = self.launch(accessible=True)
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        pixels.wait_until_drawn(self.display, main)
        self.choose_menu_item(program, main, IvroMenu.ABOUT)
        box = self.wait_for_version_message(program, main)
        self.screenshot("about-in-main")
        self.activate(box)
        self.press("Return")
        wait_until(lambda: not program.accessibility.dialogs_of(program.pid), what="the message to close")

        # Every stand-in page puts a function of its own in place of window.alert that would
        # report the message: the program's alert never reaches the page. The page runs on,
        # and a message handed to its function would have been reported at once.
        before = len(self.server.reports_of("input"))
        self.activate(main)
        self.server.wait_for_field_focus()
        self.press("x")
        self.server.wait_for_report("input", after=before)
        self.assertEqual(self.server.reports_of("alert"), [])

        # Chosen from the settings window, the message still goes to the main window.
        self.choose_menu_item(program, main, IvroMenu.CHANGE)
        settings = program.wait_for_settings_window()
        pixels.wait_until_drawn(self.display, settings)
        self.choose_menu_item(program, settings, IvroMenu.ABOUT)
        self.wait_for_version_message(program, main)

    def wait_for_version_message(self, program, main):
        """The version message as a screen reader reads it, checked, and its window, a modal
        dialog of the main window."""
        dialogs = wait_until(lambda: program.accessibility.dialogs_of(program.pid), what="the version message")
        self.assertEqual(dialogs, [{"title": "Acerca de IVRO", "texts": [VERSION_MESSAGE], "buttons": ["Aceptar"],
                                    "fields": [], "checks": []}])
        box = program.wait_for_window(lambda w: w.title == "Acerca de IVRO", "the version message's window")
        self.assertEqual(x11_windows.transient_for(self.display, box.id), main.id)
        self.assertTrue(x11_windows.is_modal(self.display, box.id))
        return box

    def test_reload_loads_the_server_page_again(self):
        program, main = self.launch_on_server()
        self.choose_menu_item(program, main, IvroMenu.RELOAD)
        self.server.wait_for_page_requests(2, path="/")
        self.server.wait_for_report("load", after=1)

    def test_open_starts_the_default_browser_with_the_stored_address(self):
        program, main = self.launch_on_server()
        self.choose_menu_item(program, main, IvroMenu.OPEN)
        def launched():
            program.ensure_running("the default browser to start")
            return self.home.browser_launches()
        launches = wait_until(launched, what="the default browser to start")
        self.assertEqual(launches, [[self.server.origin]])

    def test_quit_ends_the_program_normally(self):
        program, main = self.launch_on_server()
        self.choose_menu_item(program, main, IvroMenu.QUIT)
        self.assertEqual(program.wait_exit(), 0)

    def test_edit_shortcuts_act_on_the_focused_field(self):
        program, main = self.launch_on_server()
        self.activate(main)
        self.server.wait_for_field_focus()
        steps = [
            (["h", "o", "l", "a"], "hola"),
            (["ctrl+a", "ctrl+c", "End", "ctrl+v"], "holahola"),
            (["ctrl+a", "ctrl+x"], ""),
            (["ctrl+v"], "holahola"),
            (["ctrl+z"], ""),
            (["ctrl+y"], "holahola"),
        ]
        for keys, expected in steps:
            with self.subTest(keys=keys):
                before = len(self.server.reports_of("input"))
                self.press(*keys)
                self.server.wait_for_report("input", lambda r, e=expected: r["value"] == e,
                                            after=before)


if __name__ == "__main__":
    unittest.main()
