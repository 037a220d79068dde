"""Downloads as a user meets them: a response the server sends as an attachment is saved in
the download folder under a plain name, never over another file and never anywhere else, and
the window whose page started it says so in a bar at its bottom."""

import pathlib
import unittest

from ivro_e2e.case import ProgramTestCase
from ivro_e2e import window_bars
from ivro_e2e.polling import stays_true, wait_until
from ivro_e2e.program import IvroMenu
from ivro_e2e.stand_in_server import DOWNLOADS_PAGE, PlannedDownload
from ivro_e2e.trap_pages import DOWNLOADS_PER_LOAD, TRAP_DOWNLOADS


def entries(folder):
    """Every name in the folder, hidden ones too; nothing when the folder is not there."""
    folder = pathlib.Path(folder)
    return sorted(p.name for p in folder.iterdir()) if folder.is_dir() else []


def files_under(root):
    """Every file below `root`, as paths relative to it."""
    return sorted(str(p.relative_to(root)) for p in pathlib.Path(root).rglob("*") if p.is_file())


MANY_DOWNLOADS_QUESTION = "Este sitio quiere descargar varios archivos"


class DownloadTestCase(ProgramTestCase):
    def start(self, *planned, user_dirs=None, page=DOWNLOADS_PAGE):
        """Launches the program on `page`, which starts the planned downloads, one per load
        unless it is another page. `user_dirs` is the desktop's user-dirs.dirs of this user,
        when there is one."""
        self.server.downloads.extend(planned)
        self.addCleanup(self.server.downloads.release)
        if user_dirs is not None:
            (self.home.config_home / "user-dirs.dirs").write_text(user_dirs, encoding="utf-8")
        self.home.write_settings(self.server.origin + page)
        program = self.launch(accessible=True)
        main = program.wait_for_main_window()
        return program, main

    def start_download(self, program, main, index):
        """Starts planned download `index`: the first load of the page starts the first one,
        each reload the next."""
        if index > 0:
            self.choose_menu_item(program, main, IvroMenu.RELOAD)
        self.server.wait_for_report("download-page", lambda r: r["index"] == index)

    def wait_for_bar(self, program, text):
        """The main window's download bar once it is on screen saying `text`."""
        def shown():
            program.ensure_running(f"the download bar to say {text!r}")
            windows = program.accessibility.download_bars_of(program.pid)
            bars = [w["bar"] for w in windows if w["bar"] and w["bar"]["showing"]]
            return bars[0] if len(bars) == 1 and bars[0]["texts"] == [text] else None
        return wait_until(shown, what=f"the download bar to say {text!r}")

    def press_bar_button(self, program, name):
        """Presses the button `name` of the download bar on screen, as a screen reader user
        does, and returns the bars as they are right after."""
        return program.accessibility.download_bars_of(program.pid, press=name)

    def wait_for_saved(self, program, name, folder_name="Descargas"):
        return self.wait_for_bar(program, f"Descargado \u00ab{name}\u00bb en {folder_name}")

    def body(self, index):
        return self.server.downloads.body(index)


class SavingTest(DownloadTestCase):
    def test_no_file_is_ever_replaced_and_each_download_gets_the_first_free_name(self):
        downloads = self.home.home / "Descargas"
        downloads.mkdir()
        (downloads / "informe.pdf").write_bytes(b"el informe que ya tenia el usuario\n")
        (downloads / "informe (2).pdf").write_bytes(b"otra copia del usuario\n")
        (self.home.home / "notes.txt").write_bytes(b"mis notas\n")
        before = {path: path.read_bytes() for path in
                  (downloads / "informe.pdf", downloads / "informe (2).pdf", self.home.home / "notes.txt")}
        # The same name from each way a page starts a download; then the name of a file in
        # the home folder, which a download must not reach.
        program, main = self.start(PlannedDownload("informe.pdf", "iframe"),
                                   PlannedDownload("informe.pdf", "link"),
                                   PlannedDownload("informe.pdf", "top"),
                                   PlannedDownload("notes.txt", "iframe"))
        saved_as = ["informe (1).pdf", "informe (3).pdf", "informe (4).pdf", "notes.txt"]
        for index, name in enumerate(saved_as):
            self.start_download(program, main, index)
            self.wait_for_saved(program, name)
            self.assertEqual((downloads / name).read_bytes(), self.body(index), name)
        self.screenshot("download-saved")

        for path, content in before.items():
            self.assertEqual(path.read_bytes(), content, f"{path} changed")
        self.assertEqual(entries(downloads),
                         sorted(saved_as + ["informe.pdf", "informe (2).pdf"]))
        self.assertEqual(entries(self.home.home), ["Descargas", "notes.txt"])

    def test_names_from_the_server_become_plain_visible_files_in_the_download_folder(self):
        cases = [("../../../evil.sh", "evil.sh"),
                 (".bash_aliases", "bash_aliases"),
                 ("..\\..\\evil.bat", "evil.bat"),
                 ("/etc/cron.d/tarea", "tarea"),
                 ("informe a\u00f1o \u00f1.txt", "informe a\u00f1o \u00f1.txt")]
        program, main = self.start(*(PlannedDownload(suggested) for suggested, _ in cases))
        for index, (_, name) in enumerate(cases):
            self.start_download(program, main, index)
            self.wait_for_saved(program, name)

        downloads = self.home.home / "Descargas"
        for index, (_, name) in enumerate(cases):
            self.assertEqual((downloads / name).read_bytes(), self.body(index), name)
        # Nothing anywhere else in this user's folders, nor in the folder that holds them.
        self.assertEqual(files_under(self.home.home), sorted(f"Descargas/{name}" for _, name in cases))
        saved = {name for _, name in cases}
        elsewhere = [path for path in self.home.root.rglob("*")
                     if path.name in saved | {"evil.sh", ".bash_aliases"} and path.parent != downloads]
        self.assertEqual(elsewhere, [])
        self.assertFalse((self.home.root.parent / "evil.sh").exists())


class DownloadFolderTest(DownloadTestCase):
    def assert_saved_in(self, user_dirs, folder_name):
        program, main = self.start(PlannedDownload("informe.pdf"), user_dirs=user_dirs)
        self.start_download(program, main, 0)
        self.wait_for_saved(program, "informe.pdf", folder_name)
        folder = self.home.home / folder_name
        self.assertEqual((folder / "informe.pdf").read_bytes(), self.body(0))
        self.assertEqual(files_under(self.home.home), [f"{folder_name}/informe.pdf"])
        return program, folder

    def test_without_a_configured_download_folder_downloads_go_to_descargas(self):
        self.assert_saved_in(None, "Descargas")

    def test_a_download_folder_configured_as_the_home_folder_is_not_used(self):
        self.assert_saved_in('XDG_DOWNLOAD_DIR="$HOME/"\n', "Descargas")

    def test_the_configured_download_folder_is_used_and_opened_from_the_bar(self):
        program, folder = self.assert_saved_in(
            '# Carpetas del usuario\nXDG_DESKTOP_DIR="$HOME/Escritorio"\n'
            'XDG_DOWNLOAD_DIR="$HOME/Bajadas"\n', "Bajadas")
        self.assertFalse((self.home.home / "Descargas").exists())

        self.press_bar_button(program, "Abrir carpeta")
        launches = wait_until(self.home.browser_launches, what="the folder to be opened")
        self.assertEqual(launches, [[str(folder)]])


class ProgressTest(DownloadTestCase):
    def test_the_bar_shows_a_running_download_and_its_name_stays_free_until_it_is_complete(self):
        program, main = self.start(PlannedDownload("grande.bin", "link", "held"))
        initial = self.server.wait_for_report("load")["viewport"]
        self.start_download(program, main, 0)

        bar = self.wait_for_bar(program, "Descargando \u00abgrande.bin\u00bb\u2026")
        self.assertEqual(bar["buttons"], [{"name": "Cerrar", "sensitive": True},
                                          {"name": "Abrir carpeta", "sensitive": True}])
        self.screenshot("download-running")
        downloads = self.home.home / "Descargas"
        self.assertEqual([name for name in entries(downloads) if not name.startswith(".")], [])
        # While the bar is there it takes room from the page, never from outside the window.
        shrunk = self.server.wait_for_report("resize", lambda r: r["viewport"][1] < initial[1])["viewport"]
        self.assertEqual(shrunk[0], initial[0])

        self.server.downloads.release()
        self.wait_for_saved(program, "grande.bin")
        self.assertEqual(entries(downloads), ["grande.bin"])
        self.assertEqual((downloads / "grande.bin").read_bytes(), self.body(0))

        # Closed, the bar gives the page all its room back.
        resizes = len(self.server.reports_of("resize"))
        windows = self.press_bar_button(program, "Cerrar")
        self.assertEqual([w["bar"]["showing"] for w in windows], [False])
        self.server.wait_for_report("resize", lambda r: r["viewport"] == initial, after=resizes)


class FailureTest(DownloadTestCase):
    def test_a_failed_download_leaves_no_file_behind_and_says_why(self):
        # A download that fails before the server names it goes by the name its address gives.
        cases = [(PlannedDownload("roto.pdf", "iframe", "cut"), "la transferencia se cortó antes del final"),
                 (PlannedDownload("rechazado.pdf", "top", "refused"), "el servidor respondió 500"),
                 (PlannedDownload("ventas 2024.pdf", "link", "dropped"), "sin conexión")]
        program, main = self.start(*(planned for planned, _ in cases))
        downloads = self.home.home / "Descargas"
        for index, (planned, reason) in enumerate(cases):
            self.start_download(program, main, index)
            bar = self.wait_for_bar(program, f"No se pudo descargar \u00ab{planned.name}\u00bb: {reason}")
            # Nothing was saved, so there is no folder to open.
            self.assertEqual([button["name"] for button in bar["buttons"]], ["Cerrar"], planned.name)
            self.assertEqual([name for name in entries(downloads) if not name.startswith(".")], [],
                             f"after {planned.name}")
        self.screenshot("download-failed")

    def test_quitting_during_a_download_leaves_no_partial_file(self):
        program, main = self.start(PlannedDownload("grande.bin", "iframe", "held"))
        self.start_download(program, main, 0)
        self.wait_for_bar(program, "Descargando \u00abgrande.bin\u00bb\u2026")
        downloads = self.home.home / "Descargas"
        self.assertNotEqual(entries(downloads), [], "the download is under way somewhere")

        self.choose_menu_item(program, main, IvroMenu.QUIT)
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(entries(downloads), [])


class AutomaticDownloadsTest(DownloadTestCase):
    """A page that starts downloads on its own, with no click of the user's: its first one is
    saved, and for the rest the user is asked once; her answer stands for the session."""

    def start_flood(self, loads):
        names = [f"archivo-{n}.bin" for n in range(DOWNLOADS_PER_LOAD * loads)]
        program, main = self.start(*(PlannedDownload(name) for name in names), page=TRAP_DOWNLOADS)
        self.server.wait_for_report("downloads-started")
        return program, main, self.home.home / "Descargas"

    def saved(self, folder):
        return [name for name in entries(folder) if not name.startswith(".")]

    def ask_about_the_rest(self, program, folder, button):
        bar = window_bars.wait_for_bar(program, window_bars.QUESTION_BAR, MANY_DOWNLOADS_QUESTION)
        self.assertEqual(window_bars.button_names(bar), ["Bloquear", "Cerrar", "Permitir"])
        self.assertEqual(len(wait_until(lambda: self.saved(folder), what="the page's first download")), 1)
        self.screenshot(f"many-downloads-{button}")
        window_bars.click_button(self.display, bar, button)

    def test_allowed_the_downloads_all_arrive_and_the_bar_counts_them(self):
        program, _, folder = self.start_flood(loads=1)
        self.ask_about_the_rest(program, folder, "Permitir")

        self.wait_for_bar(program, f"{DOWNLOADS_PER_LOAD} descargas: {DOWNLOADS_PER_LOAD} guardadas en Descargas")
        self.assertEqual(len(self.saved(folder)), DOWNLOADS_PER_LOAD)

    def test_blocked_the_page_gets_one_download_per_load_and_no_more_questions(self):
        program, main, folder = self.start_flood(loads=2)
        self.ask_about_the_rest(program, folder, "Bloquear")
        self.assertTrue(stays_true(lambda: len(self.saved(folder)) == 1, duration=2), self.saved(folder))

        # Loaded again by the user, the page has its one download again, and nothing more.
        starts = len(self.server.reports_of("downloads-started"))
        self.choose_menu_item(program, main, IvroMenu.RELOAD)
        self.server.wait_for_report("downloads-started", after=starts)
        wait_until(lambda: len(self.saved(folder)) == 2, what="the reloaded page's one download")
        self.assertTrue(stays_true(lambda: len(self.saved(folder)) == 2 and window_bars.shown_bar(program, window_bars.QUESTION_BAR) is None,
                                   duration=2), self.saved(folder))


if __name__ == "__main__":
    unittest.main()
