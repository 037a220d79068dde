"""When the server cannot be shown (it is down, its name does not resolve, its certificate is
not valid, or the page's web process ended), the window shows the program's own page in
Spanish, and "Reintentar" or "Recargar" bring the server back once it is there."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest

from ivro_e2e import pixels
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import IvroMenu
from ivro_e2e.stand_in_server import StandInServer

NO_CONNECTION = "No se puede conectar con el servidor"
NOT_FOUND = "No se encuentra el servidor"
BAD_CERTIFICATE = "El certificado del servidor no es válido"
STOPPED = "La página se ha detenido"


def free_port():
    """A port on the loopback interface where nothing listens (until a test starts a server
    there)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class ServerAbsentTest(ProgramTestCase):
    def launch_on(self, address):
        self.home.write_settings(address)
        program = self.launch(accessible=True)
        return program, program.wait_for_main_window()

    def wait_for_failure_page(self, program, heading):
        """The main window's page as a screen reader reads it, once its heading is `heading`."""
        def shown():
            for window in program.accessibility.pages_of(program.pid):
                for page in window["pages"]:
                    if page["headings"] == [heading]:
                        return page
            return None
        return wait_until(shown, timeout=60, what=f"the page headed {heading!r}")

    def assert_page_offers(self, page, address, *texts):
        self.assertIn(address, page["texts"])
        for text in texts:
            self.assertIn(text, page["texts"])
        self.assertEqual([button.split()[0] for button in page["buttons"]], ["Reintentar"])

    def assert_drawn_dark(self, window, name):
        """The page is on screen, not only in the tree: the window settles on the page's dark
        background (the server's stand-in page and an empty web view are light)."""
        pixels.wait_until_drawn(self.display, window)
        mean, _ = pixels.window_statistics(self.display, window)
        self.assertLess(mean, 0.35)
        self.screenshot(name)

    def press_retry(self, main):
        # The page hands its one button the keyboard focus.
        self.activate(main)
        self.press("Return")

    def test_a_server_that_is_down_and_comes_back_is_loaded_by_reintentar(self):
        port = free_port()
        address = f"http://127.0.0.1:{port}/inicio"
        program, main = self.launch_on(address)
        page = self.wait_for_failure_page(program, NO_CONNECTION)
        self.assert_page_offers(page, address)
        self.assert_drawn_dark(main, "server-absent-no-connection")

        server = StandInServer(port=port).start()
        self.addCleanup(server.stop)
        self.press_retry(main)
        self.assertEqual(server.wait_for_report("load")["href"], address)

    def test_recargar_after_a_failed_load_loads_the_stored_address(self):
        port = free_port()
        address = f"http://127.0.0.1:{port}/inicio"
        program, main = self.launch_on(address)
        self.wait_for_failure_page(program, NO_CONNECTION)

        server = StandInServer(port=port).start()
        self.addCleanup(server.stop)
        self.choose_menu_item(program, main, IvroMenu.RELOAD)
        self.assertEqual(server.wait_for_report("load")["href"], address)

    def test_a_name_that_does_not_resolve(self):
        address = "http://servidor-inexistente.invalid/"
        program, main = self.launch_on(address)
        page = self.wait_for_failure_page(program, NOT_FOUND)
        self.assert_page_offers(page, address)
        self.assert_drawn_dark(main, "server-absent-not-found")

    def test_a_killed_web_process_shows_the_page_and_reintentar_recovers(self):
        address = self.server.origin + "/inicio"
        program, main = self.launch_on(address)
        self.server.wait_for_report("load")
        processes = wait_until(program.web_processes, what="the program's web process")
        for pid in processes:
            os.kill(pid, signal.SIGKILL)

        page = self.wait_for_failure_page(program, STOPPED)
        self.assert_page_offers(page, address)
        self.assert_drawn_dark(main, "server-absent-web-process-killed")
        self.press_retry(main)
        self.server.wait_for_report("load", after=1)
        self.assertTrue(program.running())

    def test_a_certificate_that_is_not_valid_is_never_accepted(self):
        folder = tempfile.mkdtemp(prefix="ivro-e2e-tls-")
        self.addCleanup(shutil.rmtree, folder, True)
        certificate, key = f"{folder}/cert.pem", f"{folder}/key.pem"
        # Self-signed, and for another name than the address the program is given.
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=ivro-prueba.example", "-keyout", key, "-out", certificate],
                       check=True, capture_output=True)
        server = StandInServer(tls=(certificate, key)).start()
        self.addCleanup(server.stop)

        address = server.origin + "/inicio"
        program, main = self.launch_on(address)
        page = self.wait_for_failure_page(program, BAD_CERTIFICATE)
        self.assert_page_offers(page, address, "El certificado de 127.0.0.1 no lo firma una autoridad "
                                               "de confianza y no es para este nombre de servidor.")
        self.assert_drawn_dark(main, "server-absent-bad-certificate")
        # No request ever went through that connection.
        self.assertEqual(server.page_requests(), [])


if __name__ == "__main__":
    unittest.main()
